#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "orbit/SatelliteRecord.h"
#include "stream/FileLock.h"
#include "stream/Result.h"

namespace tarvik::orbit {

/// File names of the satellite database, opened in the data folder.
inline constexpr const char* kSatelliteFile = "SATELLIT.DAT";
inline constexpr const char* kSatelliteBackupFile = "SATELLIT.BAK";
/// Where a damaged SATELLIT.DAT is kept before it is first written over; when
/// that name is taken by an earlier damaged copy, SATELLIT.B01 to SATELLIT.B99.
inline constexpr const char* kSatelliteDamagedFile = "SATELLIT.BAD";
/// The lock file that every writer of SATELLIT.DAT (the program and
/// tarvik-cli) holds an exclusive lock on for its whole load-change-save.
inline constexpr const char* kSatelliteLockFile = "SATELLIT.LCK";

/// Where a loaded list came from.
enum class ListOrigin {
    NoFile,      ///< SATELLIT.DAT missing or not openable (or the list was built in memory)
    DamagedFile, ///< SATELLIT.DAT opened but did not hold a satellite list
    UnreadableFile, ///< SATELLIT.DAT is there but cannot be read (permissions, a folder, EIO): never written over
    GoodFile,    ///< read from a good SATELLIT.DAT
};

/// What the insert rule did.
enum class InsertOutcome {
    Inserted,  ///< no entry of that name: added at its sorted position
    Replaced,  ///< the stored entry was older and has been replaced
    Discarded, ///< the stored entry's epoch is the same or newer: list unchanged
};

/// All known satellites, sorted by name (bytes compared as unsigned characters,
/// case-sensitive), at most one entry per name. The capacity follows the stored
/// form's limit and delta: 10 at first, grown by 10 when full, never lowered.
class SatelliteList {
public:
    static constexpr std::uint16_t kTypeTag = 151;
    static constexpr int kInitialCapacity = 10;
    static constexpr int kDefaultDelta = 10;
    /// The stored form of an empty list: tag, count, limit, delta, duplicates byte.
    static constexpr std::size_t kEmptyStoredSize = 9;

    SatelliteList() = default;
    SatelliteList(int capacity, int delta);

    std::size_t size() const { return m_records.size(); }
    bool empty() const { return m_records.empty(); }
    const SatelliteRecord& operator[](std::size_t index) const { return m_records[index]; }
    SatelliteRecord& operator[](std::size_t index) { return m_records[index]; }
    auto begin() const { return m_records.begin(); }
    auto end() const { return m_records.end(); }

    int capacity() const { return m_capacity; }
    int delta() const { return m_delta; }

    /// Bisection on the name; nothing when there is no such entry.
    std::optional<std::size_t> Find(std::string_view name) const;

    /// The insert rule: a new name is added in order; for a known name the new
    /// record replaces the stored one only when its epoch is later.
    InsertOutcome Insert(SatelliteRecord record);

    /// Adds records whose names are all new to the list and to each other, as
    /// that many single inserts would (same order, same capacity), but in
    /// n log n time for a long batch.
    void InsertNewNames(std::vector<SatelliteRecord> records);

    void RemoveAt(std::size_t index);
    /// Removes the entry of that name; false when there is none.
    bool Remove(std::string_view name);

    ListOrigin origin() const { return m_origin; }
    void setOrigin(ListOrigin origin) { m_origin = origin; }
    /// Why SATELLIT.DAT was not read, when origin() is DamagedFile or UnreadableFile.
    const std::string& loadError() const { return m_loadError; }
    void setLoadError(std::string message) { m_loadError = std::move(message); }

private:
    std::vector<SatelliteRecord> m_records;
    int m_capacity = kInitialCapacity;
    int m_delta = kDefaultDelta;
    ListOrigin m_origin = ListOrigin::NoFile;
    std::string m_loadError;
};

/// Key search by name: the index, or nothing.
std::optional<std::size_t> FindSatellite(const SatelliteList& list, std::string_view name);

/// The stored form (type number 151, count, limit, delta, the entries, the
/// duplicates byte 0). Throws stream::StreamError when a value cannot be stored.
std::vector<std::uint8_t> WriteSatelliteList(const SatelliteList& list);

/// Reads the stored form. A wrong tag, a cut file or a count the data cannot
/// hold is an error naming offset and field. Entries go in through the insert
/// rule, so a list out of order or with a name twice still comes out sorted and
/// unique. Bytes after the duplicates byte are ignored.
stream::Result<SatelliteList> ReadSatelliteList(std::span<const std::uint8_t> bytes);

// ---------------------------------------------------------------------------
// The database in a folder. The program passes "." (its data directory is the
// current directory); tests pass a folder of their own. `currentYear` is the
// four-digit year of today's date, used when the sun entry has to be made.

/// The outcome of writing SATELLIT.DAT or SATELLIT.BAK.
struct SaveResult {
    bool ok = true;
    bool written = false;      ///< a file was written
    std::string error;         ///< why not, when !ok
    /// True exactly when this save first wrote over a damaged SATELLIT.DAT and
    /// kept that file (as `damagedCopy`): the caller tells the user once.
    bool keptDamagedFile = false;
    std::string damagedCopy; ///< SATELLIT.BAD, or a numbered SATELLIT.Bnn when that was taken
};

/// The message that goes with SaveResult::keptDamagedFile when the copy is SATELLIT.BAD.
inline constexpr const char* kDamagedFileKeptMessage =
    "SATELLIT.DAT was damaged and could not be read. It has been kept as SATELLIT.BAD and a new "
    "satellite database has been written.";

/// The message for a kept damaged file, naming the copy that was written.
std::string DamagedFileKeptMessage(const SaveResult& result);

/// What a second writer is told when the lock stays taken.
inline constexpr const char* kDatabaseInUseMessage =
    "The satellite database SATELLIT.DAT is in use by another program. Nothing has been changed; "
    "try again when the other program has finished.";

/// How long a writer waits for another one to finish before it gives up.
inline constexpr std::chrono::milliseconds kDatabaseLockWait{3000};

/// The exclusive lock on the database for one load-change-save, or why there
/// is none.
struct DatabaseLock {
    std::optional<stream::FileLock> lock;
    /// Another writer kept the lock for the whole wait (message:
    /// kDatabaseInUseMessage); otherwise the lock file could not be made.
    bool busy = false;
    /// What the user is told when there is no lock; empty with one.
    std::string message;
};

/// The exclusive lock on the database in `folder`, waiting `wait` for another
/// writer to finish.
DatabaseLock AcquireDatabaseLock(const std::filesystem::path& folder,
                                 std::chrono::milliseconds wait = kDatabaseLockWait);

/// The same, with only the message: nothing when another writer keeps it for
/// `wait` (error: kDatabaseInUseMessage) or the lock file cannot be made
/// (error says why).
std::optional<stream::FileLock> LockSatelliteDatabase(const std::filesystem::path& folder, std::string* error,
                                                      std::chrono::milliseconds wait = kDatabaseLockWait);

/// Reads SATELLIT.DAT into a list and makes sure it holds the sun entry. A
/// missing, damaged or unreadable file gives a list holding only the sun, and
/// nothing is written. Always returns a list.
SatelliteList LoadSatelliteList(int currentYear, const std::filesystem::path& folder = ".");

/// When the list lacks " sun": inserts MakeSunRecord(currentYear); when the list
/// was read from a good SATELLIT.DAT, writes the backup before and saves after
/// (not when the backup failed). Returns the result of the backup or save
/// (nothing written: ok, !written).
SaveResult EnsureSunEntry(SatelliteList& list, int currentYear, const std::filesystem::path& folder = ".");

/// Writes the whole list to SATELLIT.BAK, but only when it was read from a good
/// SATELLIT.DAT: a list from a missing or damaged file never replaces the last
/// good backup (ok, !written).
SaveResult BackupSatelliteList(const SatelliteList& list, const std::filesystem::path& folder = ".");

/// Writes the whole list to SATELLIT.DAT through a temporary file renamed over
/// it when complete. Over a damaged file the old bytes are first kept as
/// SATELLIT.BAD (or the next free numbered copy). A file that could not be
/// read is never written over (not ok, with the reason). A list saved
/// successfully counts as read from a good file.
SaveResult SaveSatelliteList(SatelliteList& list, const std::filesystem::path& folder = ".");

} // namespace tarvik::orbit
