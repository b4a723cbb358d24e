#pragma once

#include <filesystem>
#include <functional>
#include <vector>

#include "shell/core/SettingsFile.h"
#include "shell/core/StationSetup.h"

class QWidget;

namespace tarvik::shell {
class FrameServices;
}

namespace tarvik::shell::settings {

/// What the map windows do when the home station changed; without one they
/// are only repainted.
using StationChangedHook = std::function<void(FrameServices&)>;

/// Installs the settings commands: 214 "&Modify  TARVIK.INI", 236 "C&hange
/// station elements...", 266 "So&und settings...", and makes the program's
/// voice announcer (State().voice) when there is none.
void InstallSettingsCommands(FrameServices& frame, StationChangedHook stationChanged = {});

/// The welcome announcement of start-up: the first call makes the program's
/// voice announcer (State().voice) and plays welcome.wav when "WelcomePhrase"
/// of TARVIK.INI in the data directory is not 0 (1 when the file or the key
/// is missing); later calls, and calls once the announcer exists, do nothing.
void PlayWelcomeAtStartup(FrameServices& frame);

/// Start-up when TARVIK.INI could not be read. Only when the file does not
/// exist, the first-time setup writes it, shows the welcome dialog
/// "FIRSTTIMEDLG" and then the station setup, and returns what was entered.
/// A file that exists but cannot be read is reported and never written over;
/// the result is then the defaults the program runs on. The welcome
/// announcement comes first.
StationSettings RunFirstTimeSetup(FrameServices& frame);

/// Sets the time zone and daylight saving switch to those of this machine
/// (the first-time setup proposes them).
void ProposeSystemTimeZone(orbit::StationInfo& station);

/// Both steps for a caller that has not read the settings: the welcome, then
/// State().station from TARVIK.INI, or from RunFirstTimeSetup when it cannot
/// be read.
void RunSettingsStartup(FrameServices& frame);

/// Command 236: the station setup dialog on the frame's settings; after OK
/// the map windows redraw completely (stationChanged, or a repaint).
void RunStationSetup(FrameServices& frame, const StationChangedHook& stationChanged = {});
/// Command 266: the sound options dialog.
void RunSoundOptions(FrameServices& frame);
/// Command 214: TARVIK.INI as a plain text document.
void OpenSettingsForEditing(FrameServices& frame);

/// Runs the station setup dialog on `settings` (the dialog, its city list,
/// and on OK the thirteen keys written to settingsPath). Returns true when OK
/// was pressed; settings then holds the new values even if the file could not
/// be written, which is reported. showHelp opens the help topic (may be empty).
/// The cities come from the data folder's CITY.DAT, or when it has none from
/// the first shipped copy in shippedFolders (read only).
bool ExecStationSetup(QWidget* parent, StationSettings& settings, const StationSetupTexts& initial,
                      const std::filesystem::path& dataDirectory, const std::function<void()>& showHelp,
                      const std::vector<std::filesystem::path>& shippedFolders = {});

/// Repaints every map window.
void RepaintMapWindows(FrameServices& frame);

/// The messages of this part of the program.
inline constexpr const char* kCityProblemText = "Problem reading CITY.DAT city database file";

} // namespace tarvik::shell::settings
