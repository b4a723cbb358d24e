#pragma once

// What every map window shares for the whole run: the coastlines, the sine
// tables and the current tracking-station set; plus the seams through which the map text panel,
// the set-date and tracking-station dialogs and the position readout plug
// into the window. The frame's ShellState holds it (mapResources).

#include <QPoint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "map/StationSet.h"
#include "map/TrigTable.h"
#include "map/WorldMap.h"

class QPainter;

namespace tarvik::orbit {
class VoiceAnnouncer;
}

namespace tarvik::shell {
class FrameServices;
}

namespace tarvik::map::ui {

class MapWindow;

/// The text panel of a map window (left strip), its time-zone bands and any
/// other per-window drawing a later part adds. One per window.
class MapWindowPanel {
public:
    virtual ~MapWindowPanel() = default;
    /// Every tick, after the primary satellite's next-pass steps. `forced`:
    /// draw every line (after a repaint, a button press).
    virtual void Update(MapWindow& window, bool forced) = 0;
    /// Paints the panel strip (already filled with "Text background").
    virtual void Paint(MapWindow& window, QPainter& painter) = 0;
    /// Into the map image after a full redraw (projections 1 and 2 with the
    /// time-zone preference; the panel decides).
    virtual void DrawTimeZones(MapWindow& window, QPainter& mapImage, bool forced) = 0;
};

/// The station-control line at the foot of a map window's text panel.
struct PanelStatus {
    std::string text; ///< one line (UTF-8); empty: none
    bool failure = false; ///< drawn in red
};

struct MapResources {
    WorldMap world;
    TrigTable trig;
    /// The same functions computed exactly: the map image (land, coasts,
    /// outline, graticule) is drawn with it while smoothCoastlines is on.
    TrigTable exactTrig = TrigTable::Exact();
    /// "Smooth coastlines": a display preference kept outside the 159-byte
    /// block, in TARVIK.INI ("SmoothCoastlines" of [Tarvik for Windows]); on
    /// unless the key says 0.
    bool smoothCoastlines = true;
    /// "Antialiased drawing": coasts, outline, grid, footprints, traces,
    /// markers and the terminator drawn with smooth edges (positions, clicks
    /// and the table-driven drawing keep their pixels); TARVIK.INI
    /// "AntialiasedDrawing", on unless the key says 0.
    bool antialiased = true;
    /// "Night shading": the night side of the map darkened, with a lighter
    /// band of twilight, drawn again once a minute; TARVIK.INI
    /// "NightShading", off unless the key says 1.
    bool nightShading = false;
    /// "Ground track ahead": the next 1 to 3 revolutions of the primary
    /// satellite (of every satellite on a map of a few) drawn dashed in its
    /// trace colour with a tick every ten minutes, computed once a minute;
    /// 0 draws none. TARVIK.INI "GroundTrackAhead", 0 unless the key says.
    int trackAhead = 0;
    /// Makes the panel of a new window; none: the panel strip stays plain.
    std::function<std::unique_ptr<MapWindowPanel>()> makePanel;
    /// "&Set new date..." (232) and "Add t&racking station..." (264) of a window.
    std::function<void(MapWindow&)> setDate;
    std::function<void(MapWindow&)> addTrackingStation;
    /// The position readout while the right button is held (projections 1-3)
    /// or a station is being picked: called with the client cursor position,
    /// and with `end` when the button is released.
    std::function<void(MapWindow&, QPoint client, QPainter* painter)> drawReadout;
    /// A status line at the foot of the text panel (station control: what is
    /// tracked, or a device that failed), cut to the panel's width.
    std::function<PanelStatus(const MapWindow&)> panelStatus;
    /// The current tracking-station set: its stations follow the home
    /// station on every new window. None (the start without a saved set):
    /// a new window shows the home station of the station settings alone.
    std::optional<StationSet> defaultStations;
};

/// The TARVIK.INI key of the smooth-coastlines switch ("1" or "0").
inline constexpr const char* kSmoothCoastlinesKey = "SmoothCoastlines";

/// The TARVIK.INI keys of the antialiasing and night-shading switches.
inline constexpr const char* kAntialiasedDrawingKey = "AntialiasedDrawing";
inline constexpr const char* kNightShadingKey = "NightShading";
/// The TARVIK.INI key of the revolutions of the ground track ahead ("0".."3").
inline constexpr const char* kTrackAheadKey = "GroundTrackAhead";

/// The switch as TARVIK.INI in the data directory keeps it; on when the file
/// or the key is missing.
bool ReadSmoothCoastlines(const std::filesystem::path& dataDirectory);
/// A map drawing switch of TARVIK.INI ("1" or "0"); `missing` when the file
/// or the key is missing.
bool ReadMapSwitch(const std::filesystem::path& dataDirectory, const char* key, bool missing);
/// The revolutions of the ground track ahead as TARVIK.INI keeps them, 0 to 3
/// (0 when the file or the key is missing, the nearest of 0 and 3 beyond).
int ReadTrackAhead(const std::filesystem::path& dataDirectory);

/// Loads WORLD.DAT from the data directory and builds the tables. A missing
/// WORLD.DAT gives maps without land. The windows speak through the frame's
/// announcer (ShellState::voice).
std::shared_ptr<MapResources> MakeMapResources(shell::FrameServices& frame);

/// The frame's resources, made on first use.
MapResources& MapResourcesOf(shell::FrameServices& frame);

} // namespace tarvik::map::ui
