#pragma once

// Reading the program's settings file (TARVIK.INI) the way the old profile
// functions read it: line by line, a key's last line in its section winning,
// "nil" for what is missing. The writer is shell/core/SettingsWriter.h.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik::platform {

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

/// A value read as a boolean: true when, trailing blanks and tabs ignored and
/// upper-cased, it is "1", "TRUE" or "ON".
bool SettingBool(std::string_view value);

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

} // namespace tarvik::platform
