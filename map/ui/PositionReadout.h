#pragma once

// The position readout of a map window: while the right button is held
// (projections 1 to 3) or a station is being picked, a raised box at the top
// shows the latitude, longitude and locator under the cursor and its
// distance and azimuth from the map's current station. The location map
// shows the same box.

#include <QPoint>
#include <QRect>

class QFont;
class QPainter;

namespace tarvik::shell {
class FrameServices;
}

namespace tarvik::map {
struct DecimalPosition;
struct MapGeometry;
} // namespace tarvik::map

namespace tarvik::map::ui {

class MapWindow;

inline constexpr int kReadoutWidth = 348;
inline constexpr int kReadoutHeight = 40;

/// Where the box goes in a client area of this width with this panel.
QRect ReadoutBox(int clientWidth, int panelWidth, double scale = 1.0);

/// Draws the readout of a client point of a map drawn with `geometry`, seen
/// from `station` (decimal degrees, north and east positive), in a client
/// area `clientWidth` pixels wide; nothing when the point is off the map.
/// The tracking maps and the location map share it.
void DrawReadout(QPainter& painter, const MapGeometry& geometry, QPoint client, const DecimalPosition& station,
                 int clientWidth, double scale, const QFont& font);

/// Draws the readout of the client point into the window's painter, from
/// the map's current station; nothing when the point is off the map.
void DrawPositionReadout(MapWindow& window, QPoint client, QPainter* painter);

/// Makes DrawPositionReadout the map windows' readout.
void InstallPositionReadout(shell::FrameServices& frame);

} // namespace tarvik::map::ui
