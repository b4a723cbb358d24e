#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik::platform {

/// A profile (INI) file with the old private-profile rules: sections and keys
/// are found without regard to case, a missing section is appended at the end,
/// a missing key at the end of its section, and everything else (comments,
/// blank lines, other sections, line order) stays as it was. Lines end in
/// CR LF as the old system wrote them; texts are kept as their bytes.
class ProfileFile {
public:
    /// Reads the file; a file that does not exist gives an empty profile.
    /// Nothing when it exists but cannot be read.
    static std::optional<ProfileFile> Load(const std::filesystem::path& path);
    static ProfileFile Parse(std::string_view text);

    std::optional<std::string> Get(std::string_view section, std::string_view key) const;
    void Set(std::string_view section, std::string_view key, std::string_view value);
    /// The keys of a section in file order, each once (as first spelt).
    std::vector<std::string> Keys(std::string_view section) const;
    /// Removes every line of the key in the section; false when there was none.
    bool Remove(std::string_view section, std::string_view key);

    std::string Text() const;

    /// Writes through a temporary file renamed over the old one.
    bool Save(const std::filesystem::path& path, std::string* error = nullptr) const;

private:
    std::vector<std::string> m_lines;
    std::string m_eol = "\r\n";
};

/// Which of the texts cannot be written into a profile file without making
/// lines of their own ("section", "key" or "value") and why: a line break or
/// other control character anywhere (a tab is allowed in a value), a section
/// that is empty or holds ']', a key that is empty, holds '=' or begins with
/// '[' or ';'. Nothing when all three can be written.
struct ProfileTextProblem {
    std::string field;
    std::string reason;
};
std::optional<ProfileTextProblem> CheckProfileTexts(std::string_view section, std::string_view key,
                                                    std::string_view value);

/// Writes one value the way WritePrivateProfileString did: creates the file,
/// the section and the key when missing. False with `error` set on failure,
/// and for texts CheckProfileTexts refuses (nothing is written then).
bool WriteProfileValue(const std::filesystem::path& path, std::string_view section, std::string_view key,
                       std::string_view value, std::string* error = nullptr);

/// The value, or `fallback` when the file, section or key is missing.
std::string ReadProfileValue(const std::filesystem::path& path, std::string_view section, std::string_view key,
                             std::string_view fallback);

} // namespace tarvik::platform
