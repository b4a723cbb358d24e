#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvik::shell {

/// Name of the new settings file while it is being written; it is renamed
/// over TARVIK.INI only once it is complete and checked.
inline constexpr std::string_view kNewSettingsFileName = "TARVIK.NEW";

/// One key and the value to write for it (Windows characters).
using SettingsKeyValue = std::pair<std::string, std::string>;

/// The key line the writer puts into the main section: key as the caller
/// spells it, "= ", value.
std::string MainKeyLine(std::string_view key, std::string_view value);
/// The key line of the logbook section: key, ": ", a blank, value.
std::string LogbookKeyLine(std::string_view key, std::string_view value);

/// The file's text with one key of "[Tarvik for Windows]" set. Every line of
/// the section whose key matches (without regard to case; comments and empty
/// lines never match) becomes the new line; when none matches, the new line
/// goes at the end of the section, right before the next section's header.
/// Every other line stays as it was. A text without the section header gets
/// the header and the line appended. Lines end in CR LF.
std::string SetMainKey(std::string_view fileText, std::string_view key, std::string_view value);

/// Several keys, one after another, as if each were written alone.
std::string SetMainKeys(std::string_view fileText, const std::vector<SettingsKeyValue>& keys);

/// The same for "[Logbook for Windows]" with ":" ending the key; a text
/// without that section gets its header and the line at the end.
std::string SetLogbookKey(std::string_view fileText, std::string_view key, std::string_view value);

/// How a rewrite of the settings file went.
struct SettingsWriteResult {
    bool ok = false;
    /// What went wrong, for the message to the user; empty when ok.
    std::string error;
};

/// Replaces the settings file with `text` without ever leaving it half
/// written: the text goes whole to "TARVIK.NEW" in the same folder, is flushed
/// to disk and read back, and only then renamed over the file in one step. On
/// any failure the old file is left as it was and TARVIK.NEW is removed.
SettingsWriteResult ReplaceSettingsFile(const std::filesystem::path& settingsPath, std::string_view text);

/// Reads the settings file, sets the keys of the main section and replaces
/// the file. A file that cannot be read is not written over.
SettingsWriteResult WriteSettingsKeys(const std::filesystem::path& settingsPath,
                                      const std::vector<SettingsKeyValue>& keys);
SettingsWriteResult WriteSettingsKey(const std::filesystem::path& settingsPath, std::string_view key,
                                     std::string_view value);

/// The logbook key writer (the logbook dialog ignores its result).
SettingsWriteResult WriteLogbookKey(const std::filesystem::path& settingsPath, std::string_view key,
                                    std::string_view value);

// ---- value forms ----

/// A number with a fixed count of decimals, as the settings file writes it
/// ("40.12", "-14.35", "120", "1.0"); never "-0.00".
std::string FormatSettingNumber(double value, int decimals);
/// "TRUE" or "FALSE".
std::string FormatSettingBool(bool value);

} // namespace tarvik::shell
