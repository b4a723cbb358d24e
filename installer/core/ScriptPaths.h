#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tarvik::installer {

/// Longest composed file path, and longest INI value or program-item path.
inline constexpr std::size_t kFilePathLimit = 79;
inline constexpr std::size_t kValuePathLimit = 128;

/// Base kinds of script paths.
inline constexpr int kBaseTarget = 0;
inline constexpr int kBaseWindows = 1;
inline constexpr int kBaseSystem = 2;
inline constexpr int kBaseTargetRoot = 3;
inline constexpr int kBaseNone = 4;
inline constexpr int kBaseSource = 99;

/// The DOS directories a base kind stands for.
struct PathBases {
    std::string target;  ///< chosen target directory
    std::string windows; ///< Windows directory
    std::string system;  ///< Windows System directory
    std::string source;  ///< where the script was found, or the path typed at a disk prompt
};

/// The base directory text of a kind: the target's first three characters for
/// the root of the target drive, nothing for kind 4 (and unknown kinds).
std::string BaseDirectory(int kind, const PathBases& bases);

/// Base directory with its trailing backslashes replaced by one, then the
/// subdirectory and a backslash when given, then the name. Kind 4 puts
/// nothing in front, so kind 4 with empty texts gives an empty path.
std::string ComposePath(int kind, const PathBases& bases, std::string_view subdirectory, std::string_view name);

/// As ComposePath, but nothing when the result is longer than `limit`: a path
/// is refused rather than cut.
std::optional<std::string> ComposePathWithin(std::size_t limit, int kind, const PathBases& bases,
                                             std::string_view subdirectory, std::string_view name);

/// The text without its trailing backslashes.
std::string StripTrailingBackslashes(std::string_view text);

/// The directory part of a script path: up to and including its last backslash
/// (empty when there is none).
std::string DirectoryOfScriptPath(std::string_view path);

} // namespace tarvik::installer
