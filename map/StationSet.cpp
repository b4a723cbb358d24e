#include "map/StationSet.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "orbit/Geodesy.h"
#include "stream/FileIO.h"
#include "stream/ObjectStream.h"

namespace tarvik::map {

namespace {

constexpr std::size_t kMinSetBytes = 2 + 6 + 1 + 1 + StationSet::kNameCapacity;
constexpr std::size_t kMaxCount = std::numeric_limits<std::int16_t>::max();

std::string CutName(std::string_view name, std::size_t capacity)
{
    return std::string(name.substr(0, capacity));
}

std::int16_t GrownLimit(std::int16_t limit, std::int16_t delta, std::size_t needed)
{
    if (needed <= static_cast<std::size_t>(std::max<std::int16_t>(limit, 0)))
        return limit;
    const std::size_t step = delta > 0 ? std::size_t(delta) : 1;
    std::size_t grown = std::size_t(std::max<std::int16_t>(limit, 0));
    while (grown < needed)
        grown += step;
    return static_cast<std::int16_t>(std::min(grown, kMaxCount));
}

template <class T, class Less>
void CheckSorted(stream::ByteReader& reader, std::size_t start, const std::vector<T>& items, Less less,
                 std::string_view field)
{
    for (std::size_t i = 1; i < items.size(); ++i)
        if (!less(items[i - 1], items[i]))
            reader.FailAt(start, field, "entries not in sorted order or duplicated at entry " + std::to_string(i + 1));
}

template <class T>
stream::Result<T> ParseWhole(std::span<const std::uint8_t> bytes, std::string_view what)
{
    try {
        stream::ByteReader reader(bytes);
        T value = T::Read(reader);
        if (!reader.AtEnd())
            reader.Fail(what, "unexpected bytes after the end");
        return value;
    } catch (const stream::StreamError& error) {
        return error;
    }
}

template <class T>
bool WriteWhole(const std::filesystem::path& path, const T& value, std::string* error)
{
    stream::ByteWriter writer;
    try {
        value.Write(writer);
    } catch (const stream::StreamError& e) {
        if (error)
            *error = e.what();
        return false;
    }
    return stream::WriteFileAtomically(path, writer.bytes(), error);
}

} // namespace

double DegreesMinutesToDecimal(double degreesMinutes)
{
    return orbit::DegreesMinutesToDegrees(degreesMinutes);
}

double DecimalToDegreesMinutes(double degrees)
{
    return orbit::DegreesToDegreesMinutes(degrees);
}

// --- StationItem ---------------------------------------------------------

StationItem StationItem::Read(stream::ByteReader& reader)
{
    stream::ExpectTag(reader, kTypeTag, "StationItem");
    StationItem item;
    item.name = reader.ReadShortString(kNameCapacity, "StationItem.name");
    item.latitude = reader.ReadReal48("StationItem.latitude");
    item.longitude = reader.ReadReal48("StationItem.longitude");
    item.height = reader.ReadReal48("StationItem.height");
    return item;
}

void StationItem::Write(stream::ByteWriter& writer) const
{
    writer.WriteU16(kTypeTag);
    writer.WriteShortString(name, kNameCapacity, "StationItem.name");
    writer.WriteReal48(latitude, "StationItem.latitude");
    writer.WriteReal48(longitude, "StationItem.longitude");
    writer.WriteReal48(height, "StationItem.height");
}

// --- StationSet -------------------------------------------------------------

StationSet::StationSet(std::string name, std::int16_t limit, std::int16_t delta)
    : m_name(CutName(name, kNameCapacity)), m_limit(limit), m_delta(delta)
{
}

void StationSet::SetName(std::string name)
{
    m_name = CutName(name, kNameCapacity);
}

const StationItem* StationSet::Find(std::string_view name) const
{
    const std::string key = CutName(name, StationItem::kNameCapacity);
    const auto it = std::lower_bound(m_items.begin(), m_items.end(), key,
                                     [](const StationItem& item, const std::string& k) { return item.name < k; });
    return it != m_items.end() && it->name == key ? &*it : nullptr;
}

bool StationSet::Insert(StationItem item)
{
    item.name = CutName(item.name, StationItem::kNameCapacity);
    if (m_items.size() >= kMaxCount)
        return false;
    const auto it = std::lower_bound(m_items.begin(), m_items.end(), item.name,
                                     [](const StationItem& a, const std::string& k) { return a.name < k; });
    if (it != m_items.end() && it->name == item.name)
        return false;
    m_items.insert(it, std::move(item));
    m_limit = GrownLimit(m_limit, m_delta, m_items.size());
    return true;
}

bool StationSet::Erase(std::string_view name)
{
    const StationItem* found = Find(name);
    if (!found)
        return false;
    m_items.erase(m_items.begin() + (found - m_items.data()));
    return true;
}

StationSet StationSet::Read(stream::ByteReader& reader)
{
    stream::ExpectTag(reader, kTypeTag, "StationSet");
    const std::size_t start = reader.offset();
    const auto header = stream::ReadListHeader(reader, "StationSet.count", StationItem::kStoredSize);
    StationSet set;
    set.m_limit = header.limit;
    set.m_delta = header.delta;
    set.m_items.reserve(std::size_t(header.count));
    for (int i = 0; i < header.count; ++i)
        set.m_items.push_back(StationItem::Read(reader));
    CheckSorted(reader, start, set.m_items, [](const StationItem& a, const StationItem& b) { return a.name < b.name; },
                "StationSet.items");
    reader.ReadU8("StationSet.duplicates");
    set.m_name = reader.ReadShortString(kNameCapacity, "StationSet.name");
    return set;
}

void StationSet::Write(stream::ByteWriter& writer) const
{
    writer.WriteU16(kTypeTag);
    const auto count = static_cast<std::int16_t>(m_items.size());
    stream::WriteListHeader(writer, {count, std::max(m_limit, count), m_delta});
    for (const auto& item : m_items)
        item.Write(writer);
    writer.WriteU8(0); // duplicates not allowed
    writer.WriteShortString(m_name, kNameCapacity, "StationSet.name");
}

// --- StationSetList -----------------------------------------------------------

StationSet* StationSetList::Find(std::string_view name)
{
    for (auto& set : m_sets)
        if (set.name() == name)
            return &set;
    return nullptr;
}

const StationSet* StationSetList::Find(std::string_view name) const
{
    return const_cast<StationSetList&>(*this).Find(name);
}

bool StationSetList::Insert(StationSet set)
{
    if (m_sets.size() >= kMaxCount)
        return false;
    const auto it = std::lower_bound(m_sets.begin(), m_sets.end(), set.name(),
                                     [](const StationSet& a, const std::string& k) { return a.name() < k; });
    if (it != m_sets.end() && it->name() == set.name())
        return false;
    m_sets.insert(it, std::move(set));
    m_limit = GrownLimit(m_limit, m_delta, m_sets.size());
    return true;
}

bool StationSetList::Erase(std::string_view name)
{
    const auto it = std::find_if(m_sets.begin(), m_sets.end(), [&](const StationSet& s) { return s.name() == name; });
    if (it == m_sets.end())
        return false;
    m_sets.erase(it);
    return true;
}

StationSetList StationSetList::Read(stream::ByteReader& reader)
{
    stream::ExpectTag(reader, kTypeTag, "StationSetList");
    const std::size_t start = reader.offset();
    const auto header = stream::ReadListHeader(reader, "StationSetList.count", kMinSetBytes);
    StationSetList list(header.limit, header.delta);
    list.m_sets.reserve(std::size_t(header.count));
    for (int i = 0; i < header.count; ++i)
        list.m_sets.push_back(StationSet::Read(reader));
    CheckSorted(reader, start, list.m_sets,
                [](const StationSet& a, const StationSet& b) { return a.name() < b.name(); }, "StationSetList.sets");
    reader.ReadU8("StationSetList.duplicates");
    return list;
}

void StationSetList::Write(stream::ByteWriter& writer) const
{
    writer.WriteU16(kTypeTag);
    const auto count = static_cast<std::int16_t>(m_sets.size());
    stream::WriteListHeader(writer, {count, std::max(m_limit, count), m_delta});
    for (const auto& set : m_sets)
        set.Write(writer);
    writer.WriteU8(0);
}

// --- files ------------------------------------------------------------------------

stream::Result<StationSet> ParseStationSet(std::span<const std::uint8_t> bytes)
{
    return ParseWhole<StationSet>(bytes, "StationSet");
}

stream::Result<StationSet> ReadStationSetFile(const std::filesystem::path& path)
{
    const auto bytes = stream::ReadWholeFile(path);
    if (!bytes)
        return stream::StreamError(0, path.filename().string(), "cannot be opened");
    return ParseStationSet(*bytes);
}

bool WriteStationSetFile(const std::filesystem::path& path, const StationSet& set, std::string* error)
{
    return WriteWhole(path, set, error);
}

stream::Result<StationSetList> ReadStationSetListFile(const std::filesystem::path& path)
{
    const auto bytes = stream::ReadWholeFile(path);
    if (!bytes)
        return stream::StreamError(0, path.filename().string(), "cannot be opened");
    return ParseWhole<StationSetList>(*bytes, "StationSetList");
}

bool WriteStationSetListFile(const std::filesystem::path& path, const StationSetList& list, std::string* error)
{
    return WriteWhole(path, list, error);
}

} // namespace tarvik::map
