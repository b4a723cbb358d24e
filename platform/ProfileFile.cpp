#include "platform/ProfileFile.h"

#include <cstdio>
#include <cstring>
#include <system_error>

#include "platform/DosPaths.h"
#include "stream/FileIO.h"
#include "stream/Text.h"

namespace tarvik::platform {

namespace {

/// The section name of a "[name]" line.
std::optional<std::string_view> SectionOf(std::string_view line)
{
    const auto trimmed = stream::Trim(line);
    if (trimmed.size() < 2 || trimmed.front() != '[')
        return std::nullopt;
    const auto close = trimmed.find(']');
    if (close == std::string_view::npos)
        return std::nullopt;
    return stream::Trim(trimmed.substr(1, close - 1));
}

/// The key of a "key=value" line (nothing for comments and other lines).
std::optional<std::string_view> KeyOf(std::string_view line)
{
    const auto trimmed = stream::Trim(line);
    if (trimmed.empty() || trimmed.front() == ';')
        return std::nullopt;
    const auto equals = trimmed.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    return stream::Trim(trimmed.substr(0, equals));
}

} // namespace

ProfileFile ProfileFile::Parse(std::string_view text)
{
    ProfileFile profile;
    // Bare LF is kept only when the text has line breaks and none of them is CR LF. A single CR LF
    // makes the whole file CR LF when it is written, and a text without line breaks keeps the CR
    // LF default.
    if (!text.empty() && text.find("\r\n") == std::string_view::npos && text.find('\n') != std::string_view::npos)
        profile.m_eol = "\n";
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        profile.m_lines.emplace_back(line);
        // A final line break adds no empty line: in "a=1\nb=2\n" the last break is at 7, start
        // becomes 8, the size of the text, and the loop ends with two lines.
        start = end + 1;
    }
    return profile;
}

std::optional<ProfileFile> ProfileFile::Load(const std::filesystem::path& path)
{
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return ProfileFile{};
    const auto bytes = stream::ReadWholeFile(path);
    if (!bytes)
        return std::nullopt;
    return Parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

std::optional<std::string> ProfileFile::Get(std::string_view section, std::string_view key) const
{
    bool inSection = false;
    for (const auto& line : m_lines) {
        if (const auto name = SectionOf(line)) {
            inSection = dos::EqualNoCase(*name, section);
            continue;
        }
        if (!inSection)
            continue;
        if (const auto k = KeyOf(line); k && dos::EqualNoCase(*k, key)) {
            const auto equals = line.find('=');
            return std::string(stream::Trim(std::string_view(line).substr(equals + 1)));
        }
    }
    return std::nullopt;
}

void ProfileFile::Set(std::string_view section, std::string_view key, std::string_view value)
{
    const std::string entry = std::string(key) + "=" + std::string(value);
    std::optional<std::size_t> lastOfSection; // last non-blank line of the matching section
    bool inSection = false;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const auto& line = m_lines[i];
        if (const auto name = SectionOf(line)) {
            if (inSection)
                break;
            inSection = dos::EqualNoCase(*name, section);
            if (inSection)
                lastOfSection = i;
            continue;
        }
        if (!inSection)
            continue;
        if (const auto k = KeyOf(line); k && dos::EqualNoCase(*k, key)) {
            m_lines[i] = entry;
            return;
        }
        if (!stream::Trim(line).empty())
            lastOfSection = i;
    }
    if (lastOfSection) {
        m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(*lastOfSection + 1), entry);
        return;
    }
    while (!m_lines.empty() && stream::Trim(m_lines.back()).empty())
        m_lines.pop_back();
    if (!m_lines.empty())
        m_lines.emplace_back();
    m_lines.push_back("[" + std::string(section) + "]");
    m_lines.push_back(entry);
}

std::vector<std::string> ProfileFile::Keys(std::string_view section) const
{
    std::vector<std::string> keys;
    bool inSection = false;
    for (const auto& line : m_lines) {
        if (const auto name = SectionOf(line)) {
            inSection = dos::EqualNoCase(*name, section);
            continue;
        }
        if (!inSection)
            continue;
        if (const auto k = KeyOf(line)) {
            bool seen = false;
            for (const auto& known : keys)
                seen = seen || dos::EqualNoCase(known, *k);
            if (!seen)
                keys.emplace_back(*k);
        }
    }
    return keys;
}

bool ProfileFile::Remove(std::string_view section, std::string_view key)
{
    bool removed = false;
    bool inSection = false;
    for (std::size_t i = 0; i < m_lines.size();) {
        const auto& line = m_lines[i];
        if (const auto name = SectionOf(line)) {
            inSection = dos::EqualNoCase(*name, section);
        } else if (inSection) {
            if (const auto k = KeyOf(line); k && dos::EqualNoCase(*k, key)) {
                m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(i));
                removed = true;
                continue;
            }
        }
        ++i;
    }
    return removed;
}

std::string ProfileFile::Text() const
{
    std::string text;
    for (const auto& line : m_lines)
        text += line + m_eol;
    return text;
}

bool ProfileFile::Save(const std::filesystem::path& path, std::string* error) const
{
    const std::string text = Text();
    return stream::WriteFileAtomically(
        path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), error);
}

namespace {

std::optional<std::string> ControlCharacter(std::string_view text, bool tabAllowed)
{
    for (const char c : text) {
        // Without the unsigned cast, cp1252 letters from 0x80 up could be negative where char is
        // signed and would count as control characters.
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && !(tabAllowed && c == '\t')) || byte == 0x7F) {
            char code[8];
            std::snprintf(code, sizeof code, "%02X", byte);
            return std::string("holds the control character 0x") + code +
                   (c == '\r' || c == '\n' ? " (a line break)" : "");
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<ProfileTextProblem> CheckProfileTexts(std::string_view section, std::string_view key,
                                                    std::string_view value)
{
    if (stream::Trim(section).empty())
        return ProfileTextProblem{"section", "is empty"};
    if (auto control = ControlCharacter(section, false))
        return ProfileTextProblem{"section", *control};
    if (section.find(']') != std::string_view::npos)
        return ProfileTextProblem{"section", "holds ']'"};
    const auto trimmedKey = stream::Trim(key);
    if (trimmedKey.empty())
        return ProfileTextProblem{"key", "is empty"};
    if (auto control = ControlCharacter(key, false))
        return ProfileTextProblem{"key", *control};
    if (key.find('=') != std::string_view::npos)
        return ProfileTextProblem{"key", "holds '='"};
    if (trimmedKey.front() == '[' || trimmedKey.front() == ';')
        return ProfileTextProblem{"key", std::string("begins with '") + trimmedKey.front() + "'"};
    if (auto control = ControlCharacter(value, true))
        return ProfileTextProblem{"value", *control};
    return std::nullopt;
}

bool WriteProfileValue(const std::filesystem::path& path, std::string_view section, std::string_view key,
                       std::string_view value, std::string* error)
{
    if (const auto problem = CheckProfileTexts(section, key, value)) {
        if (error)
            *error = "the " + problem->field + " " + problem->reason;
        return false;
    }
    auto profile = ProfileFile::Load(path);
    // Load gives nothing only for a file that exists but cannot be read. Going on with an empty
    // profile here would replace its contents with the one new entry.
    if (!profile) {
        if (error)
            *error = "cannot read " + path.string() + ": " + std::strerror(errno);
        return false;
    }
    profile->Set(section, key, value);
    return profile->Save(path, error);
}

std::string ReadProfileValue(const std::filesystem::path& path, std::string_view section, std::string_view key,
                             std::string_view fallback)
{
    const auto profile = ProfileFile::Load(path);
    if (!profile)
        return std::string(fallback);
    // A key that is present with an empty value gives the empty string, not the fallback.
    return profile->Get(section, key).value_or(std::string(fallback));
}

} // namespace tarvik::platform
