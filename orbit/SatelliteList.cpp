#include "orbit/SatelliteList.h"

#include "orbit/Sgp4Companion.h"

#include <algorithm>
#include <limits>
#include <system_error>

#include "orbit/Sun.h"
#include "stream/ByteReader.h"
#include "stream/ByteWriter.h"
#include "stream/FileIO.h"
#include "stream/ObjectStream.h"

namespace tarvik::orbit {

namespace {

constexpr int kMaxStoredInt = std::numeric_limits<std::int16_t>::max();

// Names compare byte by byte as unsigned characters, shorter first on a tie.
bool NameLess(std::string_view a, std::string_view b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[i]);
        if (ca != cb)
            return ca < cb;
    }
    return a.size() < b.size();
}

} // namespace

SatelliteList::SatelliteList(int capacity, int delta)
    : m_capacity(std::max(capacity, 0)), m_delta(delta > 0 ? delta : kDefaultDelta)
{
}

std::optional<std::size_t> SatelliteList::Find(std::string_view name) const
{
    const auto it = std::lower_bound(m_records.begin(), m_records.end(), name,
                                     [](const SatelliteRecord& r, std::string_view key) { return NameLess(r.name, key); });
    if (it == m_records.end() || it->name != name)
        return std::nullopt;
    return static_cast<std::size_t>(it - m_records.begin());
}

InsertOutcome SatelliteList::Insert(SatelliteRecord record)
{
    const auto it = std::lower_bound(m_records.begin(), m_records.end(), record.name,
                                     [](const SatelliteRecord& r, const std::string& key) { return NameLess(r.name, key); });
    if (it != m_records.end() && it->name == record.name) {
        if (it->elements.epoch >= record.elements.epoch)
            return InsertOutcome::Discarded;
        *it = std::move(record);
        return InsertOutcome::Replaced;
    }
    if (static_cast<int>(m_records.size()) >= m_capacity) {
        while (m_capacity <= static_cast<int>(m_records.size()))
            m_capacity += m_delta;
    }
    m_records.insert(it, std::move(record));
    return InsertOutcome::Inserted;
}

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
        SatelliteList list(header.limit, header.delta);
        for (int i = 0; i < header.count; ++i) {
            const std::size_t start = reader.offset();
            const std::uint16_t tag = reader.ReadU16("satellite record tag");
            if (tag == stream::kNullObject)
                continue;
            if (tag != SatelliteRecord::kTypeTag)
                reader.FailAt(start, "satellite record tag",
                              "type number " + std::to_string(tag) + ", expected " +
                                  std::to_string(SatelliteRecord::kTypeTag));
            list.Insert(ReadSatelliteRecordBody(reader));
        }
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

// Before a damaged SATELLIT.DAT is first written over, its bytes go to
// SATELLIT.BAD. A file that cannot even be read is renamed instead.
bool KeepDamagedFile(const std::filesystem::path& folder, SaveResult& result)
{
    const std::filesystem::path path = folder / kSatelliteFile;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return true;
    const auto bytes = stream::ReadWholeFile(path);
    if (bytes && ReadSatelliteList(*bytes).ok())
        return true;
    const std::filesystem::path damaged = folder / kSatelliteDamagedFile;
    std::string error;
    if (bytes) {
        if (!stream::WriteFileAtomically(damaged, *bytes, &error)) {
            result.ok = false;
            result.error = "cannot keep the damaged " + std::string(kSatelliteFile) + ": " + error;
            return false;
        }
    } else {
        std::filesystem::rename(path, damaged, ec);
        if (ec) {
            result.ok = false;
            result.error = "cannot keep the damaged " + std::string(kSatelliteFile) + ": " + ec.message();
            return false;
        }
    }
    result.keptDamagedFile = true;
    return true;
}

} // namespace

SatelliteList LoadSatelliteList(int currentYear, const std::filesystem::path& folder)
{
    SatelliteList list;
    if (const auto bytes = stream::ReadWholeFile(folder / kSatelliteFile)) {
        auto read = ReadSatelliteList(*bytes);
        if (read.ok()) {
            list = std::move(read).value();
            // Before the sun entry may be saved, which writes the companion too.
            LoadSgp4Companion(list, folder);
        } else {
            list.setOrigin(ListOrigin::DamagedFile);
            list.setLoadError(read.error().what());
        }
    }
    EnsureSunEntry(list, currentYear, folder);
    return list;
}

SaveResult EnsureSunEntry(SatelliteList& list, int currentYear, const std::filesystem::path& folder)
{
    SaveResult result;
    if (list.Find(SatelliteRecord::kSunName))
        return result;
    const bool loaded = list.origin() == ListOrigin::GoodFile;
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
    if (list.origin() != ListOrigin::GoodFile)
        return {};
    return WriteListFile(list, folder / kSatelliteBackupFile);
}

SaveResult SaveSatelliteList(SatelliteList& list, const std::filesystem::path& folder)
{
    SaveResult result;
    if (list.origin() != ListOrigin::GoodFile && !KeepDamagedFile(folder, result))
        return result;
    const bool kept = result.keptDamagedFile;
    result = WriteListFile(list, folder / kSatelliteFile);
    result.keptDamagedFile = kept;
    if (result.ok) {
        list.setOrigin(ListOrigin::GoodFile);
        list.setLoadError({});
        // A companion that cannot be written leaves its satellites on the J2
        // model; SATELLIT.DAT itself is saved.
        SaveSgp4Companion(list, folder);
    }
    return result;
}

} // namespace tarvik::orbit
