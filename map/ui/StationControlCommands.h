#pragma once

#include "orbit/StationInfo.h"

namespace tarvik::shell {
class FrameServices;
}

namespace tarvik::map::ui {

class MapWindow;
class StationController;

/// "Statio&n control..." (280) on the active map window or text tracker, and
/// "S&ky plot" (281) of the active map's primary satellite, else the active
/// satellite, for the current station.
void InstallStationControlCommands(shell::FrameServices& frame);

/// The program's station controller, made on first use.
StationController& StationControllerOf(shell::FrameServices& frame);

/// The station a map window computes for: its current tracking station (the
/// home station's time zone kept), or the home station; for a text tracker
/// always the home station.
orbit::StationInfo CurrentStationOf(const MapWindow& window);

/// Opens the station control dialog for a window.
void ShowStationControlDialog(shell::FrameServices& frame, MapWindow& window);

} // namespace tarvik::map::ui
