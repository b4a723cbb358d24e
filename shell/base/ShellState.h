#pragma once

// The shell-wide state: one instance, owned by the frame for the whole run and
// handed out through FrameServices::State(). Subsystems that need a piece of
// shell-wide state add it here with one line each, as plain data or as a
// shared_ptr to a type of their own (a forward declaration is enough for a
// shared_ptr), and fill it in their start-up step; the frame does not need to
// change for it.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "map/DisplayPreferences.h"
#include "orbit/ActiveSatellite.h"
#include "shell/core/SettingsFile.h"

namespace tarvik::orbit::ui {
struct SelectionWindowHooks;
}
namespace tarvik::map::ui {
struct MapResources;
class StationController;
}
namespace tarvik::orbit {
class VoiceAnnouncer;
class PassNotices;
}
namespace tarvik::studies {
struct StudySettings;
}
namespace tarvik::logbook::ui {
struct LogbookHooks;
}

namespace tarvik::shell {

class DesktopRegistry;

struct ShellState {
    /// Station and QSO defaults as read from TARVIK.INI (StationSettings of
    /// shell/core/SettingsFile.h).
    StationSettings station;
    bool saveSettingsOnExit = true;
    /// Map and tracking display settings; also the trace switches
    /// (thickTrace, smallTrace) and the toolbar size (bigButtons) that the
    /// menu check marks follow.
    map::DisplayPreferences displayPreferences;
    /// The eight announcement switches; every byte 1 (257) means "on".
    std::array<std::uint16_t, 8> announcements{257, 257, 257, 257, 257, 257, 257, 257};
    /// Copy of the satellite new windows and dialogs work on; none when the
    /// database was empty or unreadable.
    orbit::ActiveSatellite activeSatellite;
    /// The orbit model of maps, trackers and schedules ("OrbitModel" in
    /// TARVIK.INI): J2, or SGP4/SDP4 where a satellite has its SGP4 terms.
    orbit::OrbitModelKind orbitModel = orbit::OrbitModelKind::J2;
    /// Number of "Calls-" result files made by callbook searches.
    int temporaryFileCounter = 0;
    /// False when a callbook file is missing; grays 201, 202, 230, 211, 215.
    bool callbookPresent = true;
    /// Folders with the program's own copies of the world map and the city
    /// database, read (never written) when the data folder has none.
    std::vector<std::filesystem::path> shippedDataFolders;

    // ---- Items added by other subsystems (one line each) ----
    std::shared_ptr<orbit::ui::SelectionWindowHooks> selectionWindowHooks; ///< orbit/ui/SelectionWindowHooks.h
    std::shared_ptr<map::ui::MapResources> mapResources; ///< map/ui/MapResources.h
    std::shared_ptr<orbit::VoiceAnnouncer> voice; ///< orbit/Voice.h; set by InstallSettingsCommands (settings/)
    std::shared_ptr<orbit::PassNotices> passNotices; ///< orbit/PassNotice.h; set by InstallSettingsCommands (settings/)
    std::shared_ptr<studies::StudySettings> studySettings; ///< studies/StudySettings.h; the current study settings
    std::shared_ptr<map::ui::StationController> stationController; ///< map/ui/StationController.h
    std::shared_ptr<DesktopRegistry> desktop; ///< shell/base/DesktopRegistry.h
    std::shared_ptr<logbook::ui::LogbookHooks> logbookHooks; ///< logbook/ui/LogbookHooks.h
};

} // namespace tarvik::shell
