#pragma once

// Where the subsystems join the program. Each subsystem's windows library
// offers its start-up step and its command handlers; the functions below call
// them, one line each, so that the frame itself never changes for them. Link
// the library to tarvik_app in app/CMakeLists.txt.

#include <optional>

#include "shell/core/SettingsFile.h"

namespace tarvik::shell {

class FrameServices;
class FrameWindow;

/// First start without TARVIK.INI: the first-time setup (writes the file and
/// returns what the user entered). Nothing when no setup is available; the
/// program then starts with the first-time defaults and writes nothing.
std::optional<StationSettings> RunFirstTimeSetup(FrameServices& frame);

/// Start-up steps that fill the shell-wide state after the settings are read
/// (world map and its tables, study defaults, the welcome announcement).
void RunSubsystemStartup(FrameServices& frame);

/// Command handlers, the logbook window factory and the desktop store.
void InstallSubsystemCommands(FrameWindow& frame);

/// Once the frame runs: with no satellite in the database, the offer of
/// element sets (Internet, file, later); and the notice about an old set
/// whenever one is, or becomes, the active satellite.
void ScheduleStartNotices(FrameServices& frame);

} // namespace tarvik::shell
