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
/// (".NAME.XXXXXX", its own for each writer and locked while it writes), are
/// flushed to disk, and only then renamed over `path`; then the folder itself
/// is flushed, so that the new name survives a power loss. Temporary files of
/// the same name that an earlier, killed writer left behind are removed first;
/// those of a writer that is still at work are left alone. On failure the old
/// file is untouched, the temporary is removed, and `error` (if given) says why.
bool WriteFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                         std::string* error = nullptr);

/// Writes a file that must not exist yet, the same safe way; fails (EEXIST)
/// without touching anything when `path` exists.
bool WriteNewFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                  std::string* error = nullptr);

/// Replaces a file safely and keeps the old one as `backup`, so that `path`
/// names a complete file at every moment: the new bytes are written and
/// flushed under a temporary name; the old file gets a second name beside the
/// backup (a hard link, or a flushed copy where the file system has no links),
/// which then replaces the backup in one rename; then the new file is renamed
/// over `path` and the folder is flushed. A killed writer leaves the old file
/// under its name. The new file keeps the old one's permissions. When `path`
/// does not exist there is nothing to keep and the backup stays as it is; when
/// `backup` is `path` itself no backup is made. On failure `path` is untouched,
/// the temporaries are removed and `error` says why (the backup may then
/// already hold the old file).
bool ReplaceFileKeepingBackup(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                              const std::filesystem::path& backup, std::string* error = nullptr);

/// Removes the temporary files (".NAME.XXXXXX", or ".NAME.<tag>XXXXXX" for a
/// writer that tags its temporaries) that a writer of `path` killed while
/// writing left in its folder. A temporary whose writer is still alive holds
/// its lock and is never removed.
void RemoveLeftoverTemporaries(const std::filesystem::path& path, const std::string& tag = {});

/// Flushes the folder that holds `path`, so that a name just given to a file
/// there survives a power loss.
bool SyncFolderOf(const std::filesystem::path& path);

/// A file-size limit makes a write fail with EFBIG instead of killing the
/// program: called once at start by every program that writes files.
void IgnoreFileSizeSignal();

/// The steps of reading and writing where a test can make the system fail.
enum class FileStep { Read, Create, Write, Sync, Rename, SyncFolder, Link };

/// Test seam: when set, it is asked before each step; a non-zero answer is the
/// errno with which that step then fails.
using FileFaultHook = std::function<int(FileStep step, const std::filesystem::path& path)>;
void SetFileFaultHook(FileFaultHook hook);

} // namespace tarvik::stream
