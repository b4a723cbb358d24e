#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "shell/core/SettingsFile.h"

namespace tarvik::shell {

/// The 28 lines the first-time setup writes, each ended by CR LF.
std::string FirstTimeSettingsText();

/// The values the first-time setup holds in memory while the station setup
/// dialog asks for the real ones: location "qth", position, height and time
/// zone 0, no daylight saving, "5 9" reports, "N" QSL flags, "LOGBOOK.LOG",
/// and the extra DX info box unchecked.
StationSettings FirstTimeDefaults();

/// The values the program runs on when TARVIK.INI exists but cannot be read:
/// what the first-time file would give.
StationSettings FallbackSettings();

enum class SettingsFileState { Missing, Unreadable, Readable };

/// Missing only when nothing of that name exists; a file (or anything else)
/// that exists but cannot be read is Unreadable and must not be written over.
SettingsFileState ProbeSettingsFile(const std::filesystem::path& path);

/// The settings at start-up, before any dialog.
struct StartupSettings {
    enum class Outcome {
        Read,          ///< the file was read
        Created,       ///< it was missing; the first-time file was written
        CreateFailed,  ///< it was missing and could not be created
        Unreadable,    ///< it exists but cannot be read; nothing was written
    };
    Outcome outcome = Outcome::Read;
    StationSettings settings;
    std::string error; ///< for CreateFailed and Unreadable: why, in a few words
};

/// Reads TARVIK.INI, or, only when there is no such file, writes the
/// first-time file and returns FirstTimeDefaults() for the setup dialogs.
StartupSettings LoadStartupSettings(const std::filesystem::path& settingsPath);

/// The start-up welcome check: "WelcomePhrase" of TARVIK.INI read as an
/// integer (leading digits; anything else 0); 1 when the key or the file is
/// missing. True when not 0.
bool WelcomePhraseOn(const std::filesystem::path& settingsPath);

/// The integer value of a profile entry: optional blanks, sign, digits.
int ProfileInteger(std::string_view value);

} // namespace tarvik::shell
