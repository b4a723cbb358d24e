#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tarvik::stream {

/// The whole file, or nothing when it cannot be opened or read.
std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::filesystem::path& path);

/// Replaces a file safely: the bytes go to a temporary file in the same folder,
/// are flushed to disk, and only then renamed over `path`. On failure the old
/// file is untouched, the temporary is removed, and `error` (if given) says why.
bool WriteFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                         std::string* error = nullptr);

} // namespace tarvik::stream
