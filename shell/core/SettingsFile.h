#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "orbit/StationInfo.h"

namespace tarvik::shell {

/// The settings file in the data directory.
inline constexpr std::string_view kSettingsFileName = "TARVIK.INI";
/// Header line of the station section, the only section read.
inline constexpr std::string_view kMainSection = "[Tarvik for Windows]";
/// Header line of the logbook section (written by the logbook dialog, never read).
inline constexpr std::string_view kLogbookSection = "[Logbook for Windows]";
/// What a key that is not in the file reads as.
inline constexpr std::string_view kMissingValue = "nil";

/// Key end of a line in the main section and in the logbook section.
inline constexpr char kMainKeyEnd = '=';
inline constexpr char kLogbookKeyEnd = ':';

// ---- Line level, shared with the key writer ----

/// The lines of the file, ended by CR LF, LF or CR.
std::vector<std::string> SplitSettingsLines(std::string_view text);

/// A line that starts a section: its first character is "[".
bool IsSectionStart(std::string_view line);

/// An empty line or one that begins with ";".
bool IsCommentOrEmpty(std::string_view line);

/// The key of a key line: its first character (whatever it is) followed by
/// every further character up to, not including, the first `keyEnd` or blank,
/// in upper case. So " Lat= 1" has the key " LAT" and matches no "Lat".
std::string LineKey(std::string_view line, char keyEnd = kMainKeyEnd);

/// The value of a key line: the rest after the key once every `keyEnd` and
/// blank behind the key is skipped, unchanged otherwise.
std::string LineValue(std::string_view line, char keyEnd = kMainKeyEnd);

// ---- Reading ----

/// Reads one key of the section `section` from the file's text: the value of
/// the last key line in the section whose key matches (without regard to
/// case), or "nil" when there is none or the file has no such section.
std::string ReadSettingValue(std::string_view fileText, std::string_view key,
                             std::string_view section = kMainSection, char keyEnd = kMainKeyEnd);

/// A value read as a number: leading blanks skipped, trailing blanks and tabs
/// ignored; text that is not a complete number (and "nil") reads as 0.
double SettingNumber(std::string_view value);

/// A value read as a boolean: true when, trailing blanks and tabs ignored and
/// upper-cased, it is "1", "TRUE" or "ON".
bool SettingBool(std::string_view value);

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

/// What keeps a settings file's bytes from being read as settings: nothing for
/// text in the Windows character set (a UTF-8 byte-order mark is allowed),
/// else a few words for the user ("it is UTF-16 text, not text in the Windows
/// character set").
std::optional<std::string> SettingsTextProblem(std::string_view bytes);

/// Reads TARVIK.INI (or another file) from disk, without a UTF-8 byte-order
/// mark; nothing when it cannot be opened or read, or when it is not text in
/// the Windows character set (SettingsTextProblem), in which case the program
/// reports it and leaves the file alone.
std::optional<std::string> ReadSettingsText(const std::filesystem::path& path);
std::optional<StationSettings> ReadStationSettings(const std::filesystem::path& path);

} // namespace tarvik::shell
