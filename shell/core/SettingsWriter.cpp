#include "shell/core/SettingsWriter.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

#include "shell/core/SettingsFile.h"
#include "stream/FileIO.h"
#include "stream/Text.h"

namespace tarvik::shell {

namespace {

constexpr std::string_view kEol = "\r\n";

std::string JoinLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& line : lines) {
        text += line;
        text += kEol;
    }
    return text;
}

/// The rewrite of one section: header line, key end and the new line.
std::string SetKey(std::string_view fileText, std::string_view section, char keyEnd, std::string_view key,
                   const std::string& newLine)
{
    const std::vector<std::string> lines = SplitSettingsLines(fileText);
    const std::string wanted = stream::Upper(key);
    std::vector<std::string> out;
    out.reserve(lines.size() + 2);

    std::size_t i = 0;
    // 1. Everything up to and including the header.
    while (i < lines.size() && lines[i] != section)
        out.push_back(lines[i++]);
    if (i == lines.size()) {
        // No such section: header and line at the end, so the key can be read back.
        out.emplace_back(section);
        out.push_back(newLine);
        return JoinLines(out);
    }
    out.push_back(lines[i++]);

    // 2. The section: matching key lines replaced.
    bool found = false;
    for (; i < lines.size() && !IsSectionStart(lines[i]); ++i) {
        const std::string& line = lines[i];
        if (!IsCommentOrEmpty(line) && LineKey(line, keyEnd) == wanted) {
            out.push_back(newLine);
            found = true;
        } else {
            out.push_back(line);
        }
    }
    // 3. A key not found ends the section.
    if (!found)
        out.push_back(newLine);
    // 4. The rest unchanged.
    for (; i < lines.size(); ++i)
        out.push_back(lines[i]);
    return JoinLines(out);
}

std::string ErrnoText(int error)
{
    return std::generic_category().message(error);
}

/// Writes the whole text to path and flushes it to disk.
bool WriteWholeFile(const std::filesystem::path& path, std::string_view text, std::string& error)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot create " + path.filename().string() + ": " + ErrnoText(errno);
        return false;
    }
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = "cannot write " + path.filename().string() + ": " + ErrnoText(errno);
            ::close(fd);
            return false;
        }
        done += std::size_t(n);
    }
    if (::fsync(fd) != 0) {
        error = "cannot write " + path.filename().string() + " to disk: " + ErrnoText(errno);
        ::close(fd);
        return false;
    }
    if (::close(fd) != 0) {
        error = "cannot close " + path.filename().string() + ": " + ErrnoText(errno);
        return false;
    }
    return true;
}

void SyncFolder(const std::filesystem::path& folder)
{
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

std::string MainKeyLine(std::string_view key, std::string_view value)
{
    return std::string(key) + "= " + std::string(value);
}

std::string LogbookKeyLine(std::string_view key, std::string_view value)
{
    return std::string(key) + ":  " + std::string(value);
}

std::string SetMainKey(std::string_view fileText, std::string_view key, std::string_view value)
{
    return SetKey(fileText, kMainSection, kMainKeyEnd, key, MainKeyLine(key, value));
}

std::string SetMainKeys(std::string_view fileText, const std::vector<SettingsKeyValue>& keys)
{
    std::string text(fileText);
    for (const auto& [key, value] : keys)
        text = SetMainKey(text, key, value);
    return text;
}

std::string SetLogbookKey(std::string_view fileText, std::string_view key, std::string_view value)
{
    return SetKey(fileText, kLogbookSection, kLogbookKeyEnd, key, LogbookKeyLine(key, value));
}

SettingsWriteResult ReplaceSettingsFile(const std::filesystem::path& settingsPath, std::string_view text)
{
    const std::filesystem::path folder = settingsPath.parent_path();
    const std::filesystem::path newPath = folder / std::string(kNewSettingsFileName);
    SettingsWriteResult result;
    std::error_code ec;

    const auto fail = [&](std::string why) {
        std::filesystem::remove(newPath, ec);
        result.ok = false;
        result.error = std::move(why);
        return result;
    };

    if (!WriteWholeFile(newPath, text, result.error))
        return fail(result.error);
    // Check what reached the disk before giving up the old file.
    const auto back = stream::ReadWholeFile(newPath);
    if (!back || back->size() != text.size() || std::memcmp(back->data(), text.data(), text.size()) != 0)
        return fail(std::string(kNewSettingsFileName) + " could not be read back as written");
    std::filesystem::rename(newPath, settingsPath, ec);
    if (ec)
        return fail("cannot rename " + std::string(kNewSettingsFileName) + " to " +
                    settingsPath.filename().string() + ": " + ec.message());
    SyncFolder(folder);
    result.ok = true;
    result.error.clear();
    return result;
}

SettingsWriteResult WriteSettingsKeys(const std::filesystem::path& settingsPath,
                                      const std::vector<SettingsKeyValue>& keys)
{
    const auto text = ReadSettingsText(settingsPath);
    if (!text)
        return {false, settingsPath.filename().string() + " cannot be read"};
    return ReplaceSettingsFile(settingsPath, SetMainKeys(*text, keys));
}

SettingsWriteResult WriteSettingsKey(const std::filesystem::path& settingsPath, std::string_view key,
                                     std::string_view value)
{
    return WriteSettingsKeys(settingsPath, {{std::string(key), std::string(value)}});
}

SettingsWriteResult WriteLogbookKey(const std::filesystem::path& settingsPath, std::string_view key,
                                    std::string_view value)
{
    const auto text = ReadSettingsText(settingsPath);
    if (!text)
        return {false, settingsPath.filename().string() + " cannot be read"};
    return ReplaceSettingsFile(settingsPath, SetLogbookKey(*text, key, value));
}

std::string FormatSettingNumber(double value, int decimals)
{
    if (!std::isfinite(value))
        value = 0;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string text = buffer;
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos)
        text.erase(0, 1);
    return text;
}

std::string FormatSettingBool(bool value)
{
    return value ? "TRUE" : "FALSE";
}

} // namespace tarvik::shell
