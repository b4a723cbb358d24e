#pragma once

#include "map/MapGeometry.h"

namespace tarvik::shell {
class FrameServices;
}

namespace tarvik::map::ui {

class MapWindow;

/// Installs the frame commands of the tracking maps: 218 to 222 (a map of
/// projection 1 to 5 for the active satellite) and 260 (add the active
/// satellite to the current map). The zoom, date and station commands are
/// the map window's own.
void InstallMapCommands(shell::FrameServices& frame);

/// Opens a map window of a projection for the active satellite; null when
/// there is no active satellite.
MapWindow* OpenMapWindow(shell::FrameServices& frame, ProjectionKind projection);

} // namespace tarvik::map::ui
