#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <span>

namespace tarvik::platform {

/// The file version of a version resource: most significant 32 bits
/// (major, minor), then least significant (release, build).
struct FileVersion {
    std::uint32_t ms = 0;
    std::uint32_t ls = 0;
    friend auto operator<=>(const FileVersion&, const FileVersion&) = default;
};

/// The file version of the first fixed version block (signature 0xFEEF04BD)
/// in the bytes, as a version resource carries it. Nothing when none is there.
std::optional<FileVersion> FindFileVersion(std::span<const std::uint8_t> bytes);

/// The version of a file, read through the expansion library so that a
/// compressed distribution file reports the version of what it expands to.
std::optional<FileVersion> ReadFileVersion(const std::filesystem::path& path);

/// DOS packed date (high word) and time (low word) of a moment in local time,
/// seconds in two-second steps. Dates before 1980 give 1980-01-01 00:00.
std::uint32_t PackDosDateTime(std::time_t moment);

/// Modification time of a file as a packed DOS date and time; nothing when
/// the file cannot be found.
std::optional<std::uint32_t> PackedFileDateTime(const std::filesystem::path& path);

/// True when a running process has this file as its program or has it mapped
/// (the nearest thing to a module in use).
bool IsFileInUse(const std::filesystem::path& path);

} // namespace tarvik::platform
