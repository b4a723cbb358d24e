#include "platform/SettingsText.h"

#include "stream/FileIO.h"
#include "stream/Text.h"
#include "stream/TextLines.h"

namespace tarvik::platform {

std::vector<std::string> SplitSettingsLines(std::string_view text)
{
    std::vector<std::string> lines;
    for (const auto line : stream::SplitTextLines(text))
        lines.emplace_back(line);
    return lines;
}

bool IsSectionStart(std::string_view line) { return !line.empty() && line.front() == '['; }

bool IsCommentOrEmpty(std::string_view line) { return line.empty() || line.front() == ';'; }


std::string LineKey(std::string_view line, char keyEnd)
{
    if (line.empty())
        return {};
    std::size_t end = 1;
    while (end < line.size() && line[end] != keyEnd && line[end] != ' ')
        ++end;
    return stream::Upper(line.substr(0, end));
}

std::string LineValue(std::string_view line, char keyEnd)
{
    if (line.empty())
        return {};
    std::size_t i = 1;
    while (i < line.size() && line[i] != keyEnd && line[i] != ' ')
        ++i;
    while (i < line.size() && (line[i] == keyEnd || line[i] == ' '))
        ++i;
    return std::string(line.substr(i));
}

std::string ReadSettingValue(std::string_view fileText, std::string_view key,
                             std::string_view section, char keyEnd)
{
    const std::string wanted = stream::Upper(key);
    std::string result(kMissingValue);
    const auto lines = stream::SplitTextLines(fileText);
    std::size_t i = 0;
    while (i < lines.size() && lines[i] != section)
        ++i;
    if (i == lines.size())
        return result;
    for (++i; i < lines.size() && !IsSectionStart(lines[i]); ++i) {
        const std::string_view line = lines[i];
        if (IsCommentOrEmpty(line))
            continue;
        if (LineKey(line, keyEnd) == wanted)
            result = LineValue(line, keyEnd);
    }
    return result;
}

bool SettingBool(std::string_view value)
{
    const std::string upper = stream::Upper(stream::TrimRight(value));
    return upper == "1" || upper == "TRUE" || upper == "ON";
}

std::optional<std::string> SettingsTextProblem(std::string_view bytes)
{
    switch (stream::ClassifyText(bytes)) {
    case stream::TextKind::SingleByte:
        return std::nullopt;
    case stream::TextKind::Utf16:
        return "it is UTF-16 text, not text in the Windows character set";
    case stream::TextKind::Binary:
        return "it holds NUL bytes and is not a text file";
    }
    return std::nullopt;
}

std::optional<std::string> ReadSettingsText(const std::filesystem::path& path)
{
    const auto bytes = stream::ReadWholeFile(path);
    if (!bytes)
        return std::nullopt;
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    if (SettingsTextProblem(text))
        return std::nullopt;
    return std::string(stream::SkipUtf8Bom(text));
}

} // namespace tarvik::platform
