#pragma once

#include <QPainter>
#include <cstdint>
#include <functional>

#include "map/MapWindowRecord.h"
#include "stream/ByteReader.h"

namespace tarvik::shell {
class FrameServices;
}

namespace tarvik::map::ui {

class MapWindow;
struct MapResources;

/// Desktop type numbers of the two windows.
inline constexpr std::uint16_t kMapWindowType = 153;
inline constexpr std::uint16_t kTextTrackerType = 163;

/// The map window's desktop record and the drawing other parts put into its
/// map image. Fields the window does not use (the land and grid flags, the
/// projection's working values, the point buffers, the reserved fields, the
/// text line, station slots beyond the count) are kept as read, so that a
/// restored window writes back what it was given.
class MapWindowRecordAccess {
public:
    /// The window's record as Store writes it.
    static MapWindowRecord Store(const MapWindow& window);

    /// A window restored from its record: a map window, or a text tracker
    /// when the projection number is 6. The window is not yet shown.
    static MapWindow* Load(shell::FrameServices& frame, MapResources& resources, const MapWindowRecord& record);

    /// Draws into the map image (the time-zone bands of a new hour) and has
    /// the satellites drawn over it again at the next tick.
    static void DrawIntoMapImage(MapWindow& window, const std::function<void(QPainter&)>& draw);

private:
    static void Apply(MapWindow& window, const MapWindowRecord& record);
};

/// Reads a window's own fields (after its common window record) and makes
/// the window; stream::StreamError on a damaged record.
MapWindow* LoadMapWindowRecord(shell::FrameServices& frame, stream::ByteReader& reader);

/// Registers the map window and the text tracker with the frame's desktop
/// file, and the current tracking-station set that it keeps.
void RegisterMapDesktopTypes(shell::FrameServices& frame);

} // namespace tarvik::map::ui
