#include "orbit/SatelliteList.h"

#include "orbit/Sgp4Companion.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <cerrno>
#include <system_error>

#include "orbit/Sun.h"
#include "stream/ByteReader.h"
#include "stream/ByteWriter.h"
#include "stream/FileIO.h"
#include "stream/ObjectStream.h"

namespace tarvik::orbit {

namespace {

// The list header stores count, limit and delta as signed 16-bit numbers, so 32767 is the largest
// value each can hold.
constexpr int kMaxStoredInt = std::numeric_limits<std::int16_t>::max();

// Names compare byte by byte as unsigned characters, shorter first on a tie.
bool NameLess(std::string_view a, std::string_view b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Plain char may be signed, and then byte 0xC4 would be -60 and sort before the letters;
        // as unsigned it is 196 and sorts after them.
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[i]);
        if (ca != cb)
            return ca < cb;
    }
    return a.size() < b.size();
}

} // namespace

// The delta must be positive because the growth loops add it until the capacity suffices; with 0
// they would never end.
SatelliteList::SatelliteList(int capacity, int delta)
    : m_capacity(std::max(capacity, 0)), m_delta(delta > 0 ? delta : kDefaultDelta)
{
}

std::optional<std::size_t> SatelliteList::Find(std::string_view name) const
{
    const auto it = std::lower_bound(m_records.begin(), m_records.end(), name,
                                     [](const SatelliteRecord& r, std::string_view key) { return NameLess(r.name, key); });
    // The search yields the first record not less than the name, which may be a different
    // satellite, so equality still has to be checked.
    if (it == m_records.end() || it->name != name)
        return std::nullopt;
    return static_cast<std::size_t>(it - m_records.begin());
}

InsertOutcome SatelliteList::Insert(SatelliteRecord record)
{
    const auto it = std::lower_bound(m_records.begin(), m_records.end(), record.name,
                                     [](const SatelliteRecord& r, const std::string& key) { return NameLess(r.name, key); });
    if (it != m_records.end() && it->name == record.name) {
        // Only a strictly later epoch replaces the stored record; with equal epochs the one
        // already in the list stays.
        if (it->elements.epoch >= record.elements.epoch)
            return InsertOutcome::Discarded;
        *it = std::move(record);
        return InsertOutcome::Replaced;
    }
    if (static_cast<int>(m_records.size()) >= m_capacity) {
        // The capacity is a number kept for the stored header and never refuses a record. With 10
        // records, capacity 10 and delta 5 it becomes 15. The vector is untouched here, so the
        // insert position found above remains valid.
        while (m_capacity <= static_cast<int>(m_records.size()))
            m_capacity += m_delta;
    }
    m_records.insert(it, std::move(record));
    return InsertOutcome::Inserted;
}

// Adds a batch with one sort and one merge instead of shifting the vector for every record. The
// names must be absent from the list and differ from each other: epochs are not compared here, and
// a repeated name would leave two entries.
void SatelliteList::InsertNewNames(std::vector<SatelliteRecord> records)
{
    if (records.empty())
        return;
    const auto less = [](const SatelliteRecord& a, const SatelliteRecord& b) { return NameLess(a.name, b.name); };
    std::sort(records.begin(), records.end(), less);
    const std::size_t finalSize = m_records.size() + records.size();
    // Single inserts grow the capacity by delta whenever the list is full.
    while (m_capacity < static_cast<long long>(finalSize))
        m_capacity += m_delta;
    // Marks the border between the two sorted runs for the merge, so it must be taken before the
    // append. It is an index because reserve may move the records and invalidate iterators.
    const std::size_t oldSize = m_records.size();
    m_records.reserve(finalSize);
    std::move(records.begin(), records.end(), std::back_inserter(m_records));
    std::inplace_merge(m_records.begin(), m_records.begin() + static_cast<std::ptrdiff_t>(oldSize), m_records.end(),
                       less);
}

// The index must be below the list's size. Later records move down by one, so indexes found
// earlier may no longer fit.
void SatelliteList::RemoveAt(std::size_t index)
{
    m_records.erase(m_records.begin() + static_cast<std::ptrdiff_t>(index));
}

bool SatelliteList::Remove(std::string_view name)
{
    const auto index = Find(name);
    if (!index)
        return false;
    RemoveAt(*index);
    return true;
}

std::optional<std::size_t> FindSatellite(const SatelliteList& list, std::string_view name)
{
    return list.Find(name);
}

std::vector<std::uint8_t> WriteSatelliteList(const SatelliteList& list)
{
    stream::ByteWriter writer;
    writer.WriteU16(SatelliteList::kTypeTag);
    // A count that does not fit is an error, as a reader needs it to find the end of the records.
    // Limit and delta only steer growth, so they are cut to 32767 instead.
    if (list.size() > static_cast<std::size_t>(kMaxStoredInt))
        throw stream::StreamError(writer.offset(), "satellite list count", "too many entries to store");
    stream::ListHeader header;
    header.count = static_cast<std::int16_t>(list.size());
    header.limit = static_cast<std::int16_t>(std::min(list.capacity(), kMaxStoredInt));
    header.delta = static_cast<std::int16_t>(std::min(list.delta(), kMaxStoredInt));
    stream::WriteListHeader(writer, header);
    for (const SatelliteRecord& record : list)
        WriteSatelliteRecord(writer, record);
    writer.WriteU8(0); // duplicates not allowed
    return writer.Take();
}

stream::Result<SatelliteList> ReadSatelliteList(std::span<const std::uint8_t> bytes)
{
    try {
        stream::ByteReader reader(bytes);
        stream::ExpectTag(reader, SatelliteList::kTypeTag, "satellite list tag");
        // An empty slot (type number 0) is the smallest item: two bytes.
        const stream::ListHeader header = stream::ReadListHeader(reader, "satellite list count", 2);
        // The constructor corrects a negative limit or a delta that is not positive.
        SatelliteList list(header.limit, header.delta);
        for (int i = 0; i < header.count; ++i) {
            // Kept so that a wrong type number is reported at the place where it begins, not after
            // it.
            const std::size_t start = reader.offset();
            const std::uint16_t tag = reader.ReadU16("satellite record tag");
            // An empty slot uses up one of the counted items but adds no record, so the list can
            // end up shorter than the header's count.
            if (tag == stream::kNullObject)
                continue;
            if (tag != SatelliteRecord::kTypeTag)
                reader.FailAt(start, "satellite record tag",
                              "type number " + std::to_string(tag) + ", expected " +
                                  std::to_string(SatelliteRecord::kTypeTag));
            // Going through Insert restores the name order whatever the order in the file, and of
            // records with the same name the one with the latest epoch remains.
            list.Insert(ReadSatelliteRecordBody(reader));
        }
        // The flag must be present, but its value has no effect. The origin becomes GoodFile only
        // once everything up to here has been read.
        reader.ReadU8("duplicates flag");
        list.setOrigin(ListOrigin::GoodFile);
        return list;
    } catch (const stream::StreamError& error) {
        return error;
    }
}

namespace {

SaveResult WriteListFile(const SatelliteList& list, const std::filesystem::path& path)
{
    SaveResult result;
    std::vector<std::uint8_t> bytes;
    try {
        // The whole list is encoded before the disk is touched, so a record that cannot be stored
        // leaves the existing file as it was.
        bytes = WriteSatelliteList(list);
    } catch (const stream::StreamError& error) {
        result.ok = false;
        result.error = path.filename().string() + ": " + error.what();
        return result;
    }
    std::string error;
    if (!stream::WriteFileAtomically(path, bytes, &error)) {
        result.ok = false;
        result.error = error;
        return result;
    }
    result.written = true;
    return result;
}

std::string DamagedCopyName(int number)
{
    if (number == 0)
        return kSatelliteDamagedFile;
    // There is room for two digits, so the number must stay below 100: 7 gives SATELLIT.B07 and 42
    // gives SATELLIT.B42.
    const char digits[] = {static_cast<char>('0' + number / 10), static_cast<char>('0' + number % 10), 0};
    return std::string("SATELLIT.B") + digits;
}

constexpr int kMaxDamagedCopies = 100; // SATELLIT.BAD and SATELLIT.B01 to SATELLIT.B99

// Before a damaged SATELLIT.DAT is first written over, its bytes go to
// SATELLIT.BAD, or to the first free numbered copy when earlier damaged files
// are kept there: no damaged copy is ever written over.
bool KeepDamagedFile(const std::filesystem::path& folder, SaveResult& result)
{
    const std::filesystem::path path = folder / kSatelliteFile;
    std::error_code ec;
    // The link itself is examined, not its target, so a link that leads nowhere still counts as
    // present; its read then fails and the save is refused.
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec)))
        return true;
    const auto bytes = stream::ReadWholeFile(path);
    if (!bytes) {
        result.ok = false;
        result.error = std::string(kSatelliteFile) + " cannot be read; it has been left as it is";
        return false;
    }
    if (ReadSatelliteList(*bytes).ok())
        return true;
    std::string error;
    for (int number = 0; number < kMaxDamagedCopies; ++number) {
        const std::string name = DamagedCopyName(number);
        if (stream::WriteNewFile(folder / name, *bytes, &error)) {
            result.keptDamagedFile = true;
            result.damagedCopy = name;
            return true;
        }
        // Only a name already taken leads on to the next number; another failure ends the search.
        // The check relies on errno from WriteNewFile, so no call may come between them.
        if (errno != EEXIST)
            break;
    }
    result.ok = false;
    result.error = "cannot keep the damaged " + std::string(kSatelliteFile) + ": " + error;
    return false;
}

} // namespace

std::string DamagedFileKeptMessage(const SaveResult& result)
{
    const std::string copy = result.damagedCopy.empty() ? kSatelliteDamagedFile : result.damagedCopy;
    return "SATELLIT.DAT was damaged and could not be read. It has been kept as " + copy +
           " and a new satellite database has been written.";
}

DatabaseLock AcquireDatabaseLock(const std::filesystem::path& folder, std::chrono::milliseconds wait)
{
    DatabaseLock result;
    stream::FileLock::Failure failure = stream::FileLock::Failure::Error;
    std::string why;
    result.lock = stream::FileLock::Acquire(folder / kSatelliteLockFile, wait, &failure, &why);
    if (!result.lock) {
        result.busy = failure == stream::FileLock::Failure::Busy;
        result.message = result.busy ? std::string(kDatabaseInUseMessage) : why;
    }
    return result;
}

std::optional<stream::FileLock> LockSatelliteDatabase(const std::filesystem::path& folder, std::string* error,
                                                      std::chrono::milliseconds wait)
{
    DatabaseLock result = AcquireDatabaseLock(folder, wait);
    if (!result.lock && error)
        *error = result.message;
    return std::move(result.lock);
}

// Returns a list in every case, even for a missing or damaged file; origin and load error tell the
// caller what happened.
SatelliteList LoadSatelliteList(int currentYear, const std::filesystem::path& folder)
{
    SatelliteList list;
    const std::filesystem::path path = folder / kSatelliteFile;
    if (const auto bytes = stream::ReadWholeFile(path)) {
        auto read = ReadSatelliteList(*bytes);
        if (read.ok()) {
            list = std::move(read).value();
            // Before the sun entry may be saved, which writes the companion too.
            LoadSgp4Companion(list, folder);
        } else {
            list.setOrigin(ListOrigin::DamagedFile);
            list.setLoadError(read.error().what());
        }
    } else {
        // Copied at once, because the file system calls that follow may change errno.
        const int readError = errno;
        std::error_code ec;
        if (std::filesystem::exists(std::filesystem::symlink_status(path, ec))) {
            // There, but not readable: not damaged, and never to be written over.
            list.setOrigin(ListOrigin::UnreadableFile);
            list.setLoadError(std::string(kSatelliteFile) + " cannot be read (" +
                              std::generic_category().message(readError) + ")");
        }
    }
    // The result is dropped on purpose of the load going on: if the save fails, the returned list
    // still has its sun entry and the next load tries again.
    EnsureSunEntry(list, currentYear, folder);
    return list;
}

SaveResult EnsureSunEntry(SatelliteList& list, int currentYear, const std::filesystem::path& folder)
{
    SaveResult result;
    if (list.Find(SatelliteRecord::kSunName))
        return result;
    const bool loaded = list.origin() == ListOrigin::GoodFile;
    // The backup is made from the list in memory, so it has to precede the insert to hold the
    // entries as they were loaded.
    if (loaded)
        result = BackupSatelliteList(list, folder);
    list.Insert(MakeSunRecord(currentYear));
    // Without its backup the file is not written over; the sun is still in
    // the list for this operation.
    if (loaded && result.ok)
        result = SaveSatelliteList(list, folder);
    return result;
}

SaveResult BackupSatelliteList(const SatelliteList& list, const std::filesystem::path& folder)
{
    // Skipping the backup counts as success: the default result is ok with nothing written.
    if (list.origin() != ListOrigin::GoodFile)
        return {};
    return WriteListFile(list, folder / kSatelliteBackupFile);
}

SaveResult SaveSatelliteList(SatelliteList& list, const std::filesystem::path& folder)
{
    SaveResult result;
    if (list.origin() == ListOrigin::UnreadableFile) {
        result.ok = false;
        result.error = list.loadError() + "; it has been left as it is";
        return result;
    }
    if (list.origin() != ListOrigin::GoodFile && !KeepDamagedFile(folder, result))
        return result;
    // WriteListFile returns a fresh result, so the details of the kept copy are carried across it
    // and reach the caller even when the write fails.
    const bool kept = result.keptDamagedFile;
    const std::string copy = result.damagedCopy;
    result = WriteListFile(list, folder / kSatelliteFile);
    result.keptDamagedFile = kept;
    result.damagedCopy = copy;
    if (result.ok) {
        // From now on the file matches the list, so later saves skip the damaged-file check and
        // backups become possible. Doing this before a successful write would let the next save
        // bypass that check.
        list.setOrigin(ListOrigin::GoodFile);
        list.setLoadError({});
        // A companion that cannot be written leaves its satellites on the J2
        // model; SATELLIT.DAT itself is saved.
        SaveSgp4Companion(list, folder);
    }
    return result;
}

} // namespace tarvik::orbit
