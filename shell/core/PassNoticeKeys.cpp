#include "shell/core/PassNoticeKeys.h"

#include <cmath>
#include <string>

#include "shell/core/SettingsFile.h"
#include "stream/Text.h"

namespace tarvik::shell {

namespace {

bool Switch(std::string_view text, std::string_view key)
{
    const std::string value = ReadSettingValue(text, key);
    return value != kMissingValue && SettingBool(value);
}

} // namespace

orbit::PassNoticeSettings ReadPassNoticeSettings(std::string_view text)
{
    orbit::PassNoticeSettings p;
    p.noticeAosSoon = Switch(text, kNoticeAosSoonKey);
    p.noticeAos = Switch(text, kNoticeAosKey);
    const std::string command = std::string(stream::TrimRight(ReadSettingValue(text, kPassCommandKey)));
    if (command != kMissingValue)
        p.command = command;
    const std::string limit = ReadSettingValue(text, kPassCommandLimitKey);
    if (limit != kMissingValue) {
        const double seconds = SettingNumber(limit);
        if (seconds >= 1 && seconds <= orbit::kMaxPassCommandLimit)
            p.commandLimitSeconds = int(std::lround(seconds));
    }
    return p;
}

std::vector<SettingsKeyValue> ChangedPassNoticeKeys(const orbit::PassNoticeSettings& before,
                                                    const orbit::PassNoticeSettings& after)
{
    std::vector<SettingsKeyValue> keys;
    if (before.noticeAosSoon != after.noticeAosSoon)
        keys.emplace_back(kNoticeAosSoonKey, after.noticeAosSoon ? "1" : "0");
    if (before.noticeAos != after.noticeAos)
        keys.emplace_back(kNoticeAosKey, after.noticeAos ? "1" : "0");
    if (before.command != after.command)
        keys.emplace_back(kPassCommandKey, after.command);
    if (before.commandLimitSeconds != after.commandLimitSeconds)
        keys.emplace_back(kPassCommandLimitKey, std::to_string(after.commandLimitSeconds));
    return keys;
}

} // namespace tarvik::shell
