#pragma once

// A logbook on disk: the lock every writer of a logbook holds for its whole
// load-change-save, the reading of the logbook with its companion, and the
// save that keeps the name on a complete file at every moment.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "logbook/LogCompanion.h"
#include "stream/FileLock.h"

namespace tarvik::logbook {

/// The lock file of a logbook: its name with the last three characters
/// replaced by "LCK" ("LOGBOOK.LCK"; a logbook whose name already ends so
/// gets ".LCK" added).
std::string LogbookLockName(const std::string& path);

/// How long a writer waits for another one to finish before it gives up.
inline constexpr std::chrono::milliseconds kLogbookLockWait{3000};

/// What a second writer is told when the lock stays taken.
std::string LogbookInUseMessage(const std::string& path);

/// The exclusive lock on a logbook for one load-change-save, waiting up to
/// `wait` for another writer. Nothing when the logbook stays in use (error
/// says LogbookInUseMessage) or the lock file cannot be made (error says why).
std::optional<stream::FileLock> LockLogbook(const std::string& path, std::string* error,
                                            std::chrono::milliseconds wait = kLogbookLockWait,
                                            stream::FileLock::Failure* failure = nullptr);

/// What lies beside a logbook whose name is missing and may hold its QSOs:
/// its backup, the temporary files of a writer that was stopped, an older
/// program's ".NAME.new". Empty when the logbook exists or nothing is there.
std::vector<std::string> LeftBehind(const std::string& path);

/// "LOGBOOK.LOG does not exist, but LOGBOOK.BAK does ..." for LeftBehind.
std::string MissingLogbookMessage(const std::string& path, const std::vector<std::string>& found);

struct LoadedLogbook {
    std::string text;     ///< lines joined by "\n" (empty for a new logbook)
    bool exists = false;  ///< the file was there
    LogCompanion companion;
    /// Why the companion could not be read in full; its file was then kept
    /// as a copy (named in the first note) before anything writes over it.
    std::vector<std::string> companionDamage;
};

/// Reads a logbook and its companion for a change. Nothing, with error set,
/// when the logbook cannot be read or is not a text file, or when its name is missing but
/// LeftBehind finds files that may hold it: a new, empty logbook is never
/// started over them.
std::optional<LoadedLogbook> LoadLogbook(const std::string& path, std::string* error);

/// The companion of a logbook file (empty when there is none); damage as in
/// LoadedLogbook, the damaged file kept as a copy.
LogCompanion LoadCompanion(const std::string& path, std::vector<std::string>* damage = nullptr);

/// Saves a logbook's text (lines joined by "\n") with CR LF line ends, and its
/// companion (when given, and when it has records or a file already exists)
/// beside it, brought up to date with the text first (LogCompanion::Follow). The companion is written first, then the logbook: the new text
/// goes complete to a temporary file, the old file is kept as the backup, and
/// the new file is renamed over the name, so that the logbook's name has a
/// complete file behind it at every moment (stream::ReplaceFileKeepingBackup).
/// The caller holds the lock. On failure the logbook is untouched and `error`
/// says why.
bool SaveLogbook(const std::string& path, std::string_view text, LogCompanion* companion = nullptr,
                 std::string* error = nullptr);

} // namespace tarvik::logbook
