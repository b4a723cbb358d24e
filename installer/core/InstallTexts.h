#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tarvik::installer {

/// The installer's string table (texts 1 to 8). "\r" breaks a line.
std::string_view InstallText(int number);

/// The installer's own name, used when the script names no application.
inline constexpr std::string_view kInstallerName = "QUELLOR";

/// The damaged-disk message: caption with the stream code, fixed text.
std::string DamagedDiskCaption(int code);
std::string_view DamagedDiskText();

/// The Program Manager texts.
std::string_view ShellUnresponsiveText();
std::string ShellRejectedText(std::string_view command);

/// What the restart actions say instead of restarting anything.
std::string_view RestartAdvisedText();

/// printf-style replacement of the first "%s", "%li", "%lu", "%u" or "%i".
std::string FormatText(std::string_view text, std::string_view value);
std::string FormatText(std::string_view text, std::int64_t value);

/// Text 1 with the application name (the installer's own when that is null).
std::string InstallCaption(std::string_view applicationName);

} // namespace tarvik::installer
