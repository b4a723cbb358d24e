#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tarvik::platform {

namespace dos {

/// Windows character set (cp1252) to UTF-8 and back. Characters that cp1252
/// cannot hold become '?'.
std::string Cp1252ToUtf8(std::string_view text);
std::string Utf8ToCp1252(std::string_view text);

/// The code point of the UTF-8 sequence that starts at `at`, moving `at` past
/// it. An invalid, overlong or cut sequence gives nothing and moves `at` by
/// one byte only, so that the byte after a broken lead starts the next
/// character.
std::optional<char32_t> DecodeUtf8(std::string_view text, std::size_t& at);
/// The cp1252 byte of a code point, or nothing when cp1252 has none.
std::optional<char> Cp1252Of(char32_t c);

/// Upper case of the ASCII letters only, as the old system compared names.
std::string AsciiUpper(std::string_view text);
bool EqualNoCase(std::string_view a, std::string_view b);

/// The fully expanded form of a DOS path: '/' read as '\', the drive letter in
/// upper case, doubled backslashes merged, "." and ".." resolved, and a missing
/// root backslash after "X:" added; a trailing backslash is kept. Nothing when there is no drive letter or
/// ".." climbs above the root.
std::optional<std::string> ExpandDosPath(std::string_view path);

} // namespace dos

/// Nothing when `path`, followed part by part as the system follows it
/// (symbolic links included), stays inside `root` (itself followed); else why
/// not, naming the path and the link that leads out. Parts that do not exist
/// yet are taken as they are.
std::optional<std::string> FindLinkOutside(const std::filesystem::path& root, const std::filesystem::path& path);

/// Creates the missing folders of `path` below `root` one at a time, never
/// through a symbolic link: a link or a file on the way is an error. `root`
/// itself is created as it is. Empty when the folder is there, else why not.
std::string CreateFoldersWithin(const std::filesystem::path& root, const std::filesystem::path& path);

/// Where a DOS path lies on this machine, or why it may not be used.
struct MappedPath {
    std::filesystem::path path;
    std::string error; ///< empty when `path` is good
    bool ok() const { return error.empty(); }
};

/// DOS drives mapped onto folders the way Wine does it: drive X: is the folder
/// "drive_x" under a root folder unless mapped elsewhere, and the Windows and
/// System directories are DOS paths on those drives (by default "C:\WINDOWS"
/// and "C:\WINDOWS\SYSTEM"). No DOS path can name anything outside its drive's
/// folder: ".." and paths without a drive letter are refused.
class DriveMap {
public:
    explicit DriveMap(std::filesystem::path root);

    /// $XDG_DATA_HOME/quellor, or ~/.local/share/quellor.
    static std::filesystem::path DefaultRoot();

    const std::filesystem::path& root() const { return m_root; }
    void MapDrive(char letter, const std::filesystem::path& folder);
    bool IsMapped(char letter) const;
    std::filesystem::path DriveFolder(char letter) const;

    const std::string& windowsDirectory() const { return m_windows; }
    const std::string& systemDirectory() const { return m_system; }
    /// Both must be full DOS paths ("C:\WINDOWS"); false otherwise.
    bool SetWindowsDirectory(std::string_view dosPath);
    bool SetSystemDirectory(std::string_view dosPath);

    /// The folder or file a DOS path (cp1252) names. Each part of the path is
    /// matched without case against what already exists, so "C:\TARVIK" finds
    /// an existing "tarvik" folder. A path that symbolic links lead outside
    /// its drive's folder is refused, and so is a drive folder under the root
    /// that is itself a link (a drive mapped explicitly may be one).
    MappedPath Resolve(std::string_view dosPath) const;

    /// Creates the missing folders of a local folder inside a drive's folder
    /// (as Resolve gives it) without following links. Empty, or why not.
    std::string CreateFolders(const std::filesystem::path& local) const;

    /// Like Resolve, but a bare name or relative path without a drive is taken
    /// in the Windows directory, as the profile functions did.
    MappedPath ResolveProfile(std::string_view dosPath) const;

    /// The DOS path of a local file or folder that lies inside a mapped drive.
    std::optional<std::string> ToDos(const std::filesystem::path& local) const;

    /// A drive letter that is not mapped explicitly, A: first, C: last.
    char FreeLetter() const;

private:
    std::filesystem::path m_root;
    std::map<char, std::filesystem::path> m_mapped;
    std::string m_windows = "C:\\WINDOWS";
    std::string m_system = "C:\\WINDOWS\\SYSTEM";
};

} // namespace tarvik::platform
