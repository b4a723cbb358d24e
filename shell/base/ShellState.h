#pragma once

// The shell-wide state: one instance, owned by the frame for the whole run and
// handed out through FrameServices::State(). Subsystems that need a piece of
// shell-wide state add it here with one line each, as plain data or as a
// shared_ptr to a type of their own (a forward declaration is enough for a
// shared_ptr), and fill it in their start-up step; the frame does not need to
// change for it.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "orbit/SatelliteRecord.h"
#include "orbit/StationInfo.h"

namespace tarvik::shell {

/// Defaults for new logbook entries and the logbook switches of TARVIK.INI.
struct QsoDefaults {
    std::string rstIn = "5 9";
    std::string rstOut = "5 9";
    std::string qslIn = "N";
    std::string qslOut = "N";
    std::string notes;
    std::string logbookFile = "LOGBOOK.LOG"; ///< "FileName1"
    bool dxCountryInfo = true;               ///< "DXCountryInfo"
};

/// The station as read from TARVIK.INI.
struct StationSettings {
    orbit::StationInfo info;
    QsoDefaults qso;
};

struct ShellState {
    StationSettings station;
    bool saveSettingsOnExit = true;
    /// Trace switches and toolbar size; the menu check marks follow them.
    bool thickTrace = false;
    bool smallTrace = true;
    bool bigButtons = true;
    /// The eight announcement switches; every byte 1 (257) means "on".
    std::array<std::uint16_t, 8> announcements{257, 257, 257, 257, 257, 257, 257, 257};
    /// Copy of the satellite new windows and dialogs work on; none when the
    /// database was empty or unreadable.
    std::optional<orbit::SatelliteRecord> activeSatellite;
    /// Number of "Calls-" result files made by callbook searches.
    int temporaryFileCounter = 0;
    /// False when a callbook file is missing; grays 201, 202, 230, 211, 215.
    bool callbookPresent = true;

    // ---- Items added by other subsystems (one line each) ----
};

} // namespace tarvik::shell
