#include "shell/core/FirstTimeSetup.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "shell/core/SettingsWriter.h"
#include "stream/FileIO.h"

namespace tarvik::shell {

namespace {

constexpr const char* kFirstTimeLines[] = {
    "[Tarvik for Windows]",
    ";ex. 40.12N is written as  40.12",
    ";ex. 40.12S is written as -40.12",
    ";ex. 14.36E is written as  14.35",
    ";ex. 14.35W is written as -14.35",
    "Location= qth",
    "Lat= 0",
    "Long= 0",
    "Height= 0",
    "",
    ";time relative to GMT",
    "TimeZone= 0",
    "DayLiteSavings= FALSE",
    "",
    ";Log default values",
    "RSTin= 5 9",
    "RSTout= 5 9",
    "QSLin= N",
    "QSLout= N",
    "Notes= ",
    "",
    "FileName1= LOGBOOK.LOG",
    "",
    "; If you want a FASTER response when adding a call to the log, DISABLE this option",
    "DXCountryInfo= TRUE",
    "",
    "WelcomePhrase= 1",
    "",
};

/// Why an existing settings file cannot be read, in a few words.
std::string UnreadableReason(const std::filesystem::path& path)
{
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        return "it is a folder, not a file";
    errno = 0;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file) {
        std::fclose(file);
        if (const auto bytes = stream::ReadWholeFile(path)) {
            const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
            if (auto problem = SettingsTextProblem(text))
                return *problem;
        }
        return "reading it failed";
    }
    return errno != 0 ? std::generic_category().message(errno) : "it cannot be opened";
}

} // namespace

std::string FirstTimeSettingsText()
{
    std::string text;
    for (const char* line : kFirstTimeLines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

StationSettings FirstTimeDefaults()
{
    StationSettings s;
    s.station.location = "qth";
    s.station.SetPosition(0, 0);
    s.station.heightM = 0;
    s.station.timeZoneHours = 0;
    s.station.daylightSaving = false;
    s.qso = QsoDefaults{};
    s.qso.dxCountryInfo = false;
    return s;
}

StationSettings FallbackSettings()
{
    return StationSettingsFromText(FirstTimeSettingsText());
}

SettingsFileState ProbeSettingsFile(const std::filesystem::path& path)
{
    std::error_code ec;
    const auto status = std::filesystem::symlink_status(path, ec);
    if (ec || status.type() == std::filesystem::file_type::not_found) {
        if (!ec || ec == std::errc::no_such_file_or_directory)
            return SettingsFileState::Missing;
        return SettingsFileState::Unreadable;
    }
    if (!std::filesystem::is_regular_file(path, ec))
        return SettingsFileState::Unreadable;
    return ReadSettingsText(path) ? SettingsFileState::Readable : SettingsFileState::Unreadable;
}

StartupSettings LoadStartupSettings(const std::filesystem::path& settingsPath)
{
    StartupSettings result;
    switch (ProbeSettingsFile(settingsPath)) {
    case SettingsFileState::Missing: {
        const auto written = ReplaceSettingsFile(settingsPath, FirstTimeSettingsText());
        result.outcome = written.ok ? StartupSettings::Outcome::Created : StartupSettings::Outcome::CreateFailed;
        result.error = written.error;
        result.settings = written.ok ? FirstTimeDefaults() : FallbackSettings();
        return result;
    }
    case SettingsFileState::Unreadable:
        result.outcome = StartupSettings::Outcome::Unreadable;
        result.error = UnreadableReason(settingsPath);
        result.settings = FallbackSettings();
        return result;
    case SettingsFileState::Readable:
        break;
    }
    const auto text = ReadSettingsText(settingsPath);
    if (!text) { // vanished or became unreadable in between
        result.outcome = StartupSettings::Outcome::Unreadable;
        result.error = UnreadableReason(settingsPath);
        result.settings = FallbackSettings();
        return result;
    }
    result.settings = StationSettingsFromText(*text);
    return result;
}

int ProfileInteger(std::string_view value)
{
    std::size_t i = 0;
    while (i < value.size() && (value[i] == ' ' || value[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < value.size() && (value[i] == '-' || value[i] == '+'))
        negative = value[i++] == '-';
    long long n = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i)
        if (n < 100000000)
            n = n * 10 + (value[i] - '0');
    return int(negative ? -n : n);
}

bool WelcomePhraseOn(const std::filesystem::path& settingsPath)
{
    const auto text = ReadSettingsText(settingsPath);
    if (!text)
        return true;
    const std::string value = ReadSettingValue(*text, "WelcomePhrase");
    if (value == kMissingValue)
        return true;
    return ProfileInteger(value) != 0;
}

} // namespace tarvik::shell
