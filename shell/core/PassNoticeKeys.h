#pragma once

// The preferences of the desktop notices and the pass command in TARVIK.INI
// ("[Tarvik for Windows]"): keys of their own beside the station's, written
// only when the user changes them, so that a file that never had them keeps
// its lines as they were.

#include <string_view>
#include <vector>

#include "orbit/PassNotice.h"
#include "shell/core/SettingsWriter.h"

namespace tarvik::shell {

inline constexpr std::string_view kNoticeAosSoonKey = "NoticeAosSoon";     ///< "1" or "0" (default 0)
inline constexpr std::string_view kNoticeAosKey = "NoticeAos";             ///< "1" or "0" (default 0)
inline constexpr std::string_view kPassCommandKey = "PassCommand";         ///< program and arguments; empty: none
inline constexpr std::string_view kPassCommandLimitKey = "PassCommandTimeLimit"; ///< seconds (default 60)

/// The preferences of a settings file's text. A missing key gives its
/// default; a time limit outside 1..86400 seconds gives the default.
orbit::PassNoticeSettings ReadPassNoticeSettings(std::string_view settingsText);

/// The key lines to write for a change from `before` to `after`: only the
/// keys whose value changed.
std::vector<SettingsKeyValue> ChangedPassNoticeKeys(const orbit::PassNoticeSettings& before,
                                                    const orbit::PassNoticeSettings& after);

} // namespace tarvik::shell
