#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/core/SettingsFile.h"
#include "shell/core/SettingsWriter.h"

namespace tarvik::shell {

/// The contents of the station setup dialog, as the user sees and types them
/// (Windows characters).
struct StationSetupTexts {
    std::string location;
    std::string latitude;  ///< degrees.minutes, 2 decimals
    std::string longitude; ///< degrees.minutes, 2 decimals
    std::string height;    ///< metres, no decimals
    std::string timeZone;  ///< hours, 1 decimal
    bool daylightSaving = false;
    std::string rstIn, rstOut, qslIn, qslOut, notes, logbookFile;
    bool dxCountryInfo = false;
};

/// The dialog's fields filled from memory.
StationSetupTexts StationSetupTextsFrom(const StationSettings& settings);

/// A number typed into the dialog: blanks around it allowed, nothing else.
std::optional<double> ParseDialogNumber(std::string_view text);

/// What OK does with the fields.
struct StationSetupResult {
    StationSettings settings;             ///< the new values in memory
    std::vector<SettingsKeyValue> keys;   ///< the thirteen keys, in writing order
};

/// Takes the fields over: position, height and time zone only where they
/// read as a number (a field that does not keeps its previous value), the
/// texts as they are (location cut to 91 characters, the others to 254).
StationSetupResult ApplyStationSetup(const StationSettings& previous, const StationSetupTexts& texts);

} // namespace tarvik::shell
