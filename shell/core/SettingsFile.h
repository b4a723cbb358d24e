#pragma once

// The station settings the program reads from TARVIK.INI at start, over the
// settings file reader of platform/SettingsText.h (whose names the shell uses
// as its own).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "orbit/StationInfo.h"
#include "platform/SettingsText.h"

namespace tarvik::shell {

using platform::IsCommentOrEmpty;
using platform::IsSectionStart;
using platform::kLogbookKeyEnd;
using platform::kLogbookSection;
using platform::kMainKeyEnd;
using platform::kMainSection;
using platform::kMissingValue;
using platform::kSettingsFileName;
using platform::LineKey;
using platform::LineValue;
using platform::ReadSettingsText;
using platform::ReadSettingValue;
using platform::SettingBool;
using platform::SettingsTextProblem;
using platform::SplitSettingsLines;

/// A value read as a number: leading blanks skipped, trailing blanks and tabs
/// ignored; text that is not a complete number (and "nil") reads as 0.
double SettingNumber(std::string_view value);

/// D.MM (40.12 = 40 degrees 12 minutes) to decimal degrees; the sign is carried
/// by both parts (-40.12 gives -40.2). No check that the minutes are below 60.
double DegreesMinutesToDegrees(double dmm);
/// Decimal degrees to D.MM.
double DegreesToDegreesMinutes(double degrees);

/// Defaults for new logbook entries.
struct QsoDefaults {
    std::string rstIn = "5 9";
    std::string rstOut = "5 9";
    std::string qslIn = "N";
    std::string qslOut = "N";
    std::string notes;
    std::string logbookFile = "LOGBOOK.LOG";
    bool dxCountryInfo = true;
};

/// Everything the program reads from the settings file at start.
struct StationSettings {
    orbit::StationInfo station; ///< location, position (degrees), height, time zone
    QsoDefaults qso;
};

/// Field lengths kept in memory.
inline constexpr std::size_t kLocationCapacity = 91;
inline constexpr std::size_t kSettingTextCapacity = 255;

/// Reads the start-up keys ("Location", "Lat", "Long", "Height", "TimeZone",
/// "DayLiteSavings", "RSTin", "RSTout", "QSLin", "QSLout", "Notes",
/// "FileName1", "DXCountryInfo") from the file's text. Keys that are missing
/// read as "nil" like the program always did (a missing "Location" becomes the
/// text "nil", a missing number 0).
StationSettings StationSettingsFromText(std::string_view fileText);

/// Reads the start-up keys of TARVIK.INI (or another file) from disk;
/// nothing when ReadSettingsText gives nothing.
std::optional<StationSettings> ReadStationSettings(const std::filesystem::path& path);

} // namespace tarvik::shell
