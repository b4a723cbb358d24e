#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tarvik::stream {

/// The whole file, or nothing when it cannot be opened or read.
std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::filesystem::path& path);

/// Replaces a file safely: the bytes go to a temporary file in the same folder
/// (".NAME.XXXXXX"), are flushed to disk, and only then renamed over `path`;
/// then the folder itself is flushed, so that the new name survives a power
/// loss. Temporary files of the same name that an earlier, killed writer left
/// behind are removed first. On failure the old file is untouched, the
/// temporary is removed, and `error` (if given) says why.
bool WriteFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                         std::string* error = nullptr);

/// Writes a file that must not exist yet, the same safe way; fails (EEXIST)
/// without touching anything when `path` exists.
bool WriteNewFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                  std::string* error = nullptr);

/// Removes the temporary files (".NAME.XXXXXX", or ".NAME.<tag>XXXXXX" for a
/// writer that tags its temporaries) that a writer of `path` killed while
/// writing left in its folder.
void RemoveLeftoverTemporaries(const std::filesystem::path& path, const std::string& tag = {});

/// Flushes the folder that holds `path`, so that a name just given to a file
/// there survives a power loss.
bool SyncFolderOf(const std::filesystem::path& path);

/// A file-size limit makes a write fail with EFBIG instead of killing the
/// program: called once at start by every program that writes files.
void IgnoreFileSizeSignal();

/// The steps of reading and writing where a test can make the system fail.
enum class FileStep { Read, Create, Write, Sync, Rename, SyncFolder };

/// Test seam: when set, it is asked before each step; a non-zero answer is the
/// errno with which that step then fails.
using FileFaultHook = std::function<int(FileStep step, const std::filesystem::path& path)>;
void SetFileFaultHook(FileFaultHook hook);

} // namespace tarvik::stream
