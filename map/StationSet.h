#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "stream/ByteReader.h"
#include "stream/ByteWriter.h"
#include "stream/Result.h"

namespace tarvik::map {

/// Degrees-and-minutes (40.4512 = 40 degrees 45.12 minutes) to decimal degrees:
/// Int(x) + (x - Int(x)) / 0.6, Int truncating toward zero. The minutes are not
/// checked: 40.75 gives 41.25.
double DegreesMinutesToDecimal(double degreesMinutes);
/// The reverse: Int(d) + (d - Int(d)) * 0.6.
double DecimalToDegreesMinutes(double degrees);

/// One named place: a city of the city database or a tracking station.
/// Latitude and longitude in degrees-and-minutes form, north and east positive;
/// height in metres.
struct StationItem {
    static constexpr std::uint16_t kTypeTag = 164;
    static constexpr std::size_t kNameCapacity = 30;
    /// Stored size including the type word.
    static constexpr std::size_t kStoredSize = 2 + 1 + kNameCapacity + 3 * 6;

    std::string name; ///< Windows characters, at most 30
    double latitude = 0;
    double longitude = 0;
    double height = 0;

    /// Reads the type word and the fields.
    static StationItem Read(stream::ByteReader& reader);
    void Write(stream::ByteWriter& writer) const;

    friend bool operator==(const StationItem&, const StationItem&) = default;
};

/// A named collection of StationItem kept sorted by name (byte-wise,
/// case-sensitive), one item per name. `limit` and `delta` are the stored
/// capacity and growth step; they are kept so that a set reads and writes back
/// unchanged, and the capacity grows by `delta` when an insert needs it.
class StationSet {
public:
    static constexpr std::uint16_t kTypeTag = 165;
    static constexpr std::size_t kNameCapacity = 30;

    StationSet() = default;
    explicit StationSet(std::string name, std::int16_t limit = 10, std::int16_t delta = 10);

    const std::string& name() const { return m_name; }
    void SetName(std::string name);
    std::int16_t limit() const { return m_limit; }
    std::int16_t delta() const { return m_delta; }

    const std::vector<StationItem>& items() const { return m_items; }
    std::size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }

    /// The item of exactly this name (cut to 30 characters first), or nullptr.
    const StationItem* Find(std::string_view name) const;

    /// Inserts at the sorted place; the name is cut to 30 characters. A name
    /// already present is not inserted again: returns false. Also false when
    /// the stored count would overflow.
    bool Insert(StationItem item);
    /// Removes the item of this name; false when there is none.
    bool Erase(std::string_view name);
    void Clear() { m_items.clear(); }

    /// Reads the type word and the set. Items out of order or duplicated are an
    /// error: the collection could not have been written that way.
    static StationSet Read(stream::ByteReader& reader);
    void Write(stream::ByteWriter& writer) const;

    friend bool operator==(const StationSet&, const StationSet&) = default;

private:
    std::string m_name;
    std::int16_t m_limit = 10;
    std::int16_t m_delta = 10;
    std::vector<StationItem> m_items;
};

/// The named tracking-station sets, sorted by set name, one set per name.
class StationSetList {
public:
    static constexpr std::uint16_t kTypeTag = 166;

    StationSetList() = default;
    StationSetList(std::int16_t limit, std::int16_t delta) : m_limit(limit), m_delta(delta) {}

    std::int16_t limit() const { return m_limit; }
    std::int16_t delta() const { return m_delta; }
    const std::vector<StationSet>& sets() const { return m_sets; }
    std::size_t size() const { return m_sets.size(); }

    StationSet* Find(std::string_view name);
    const StationSet* Find(std::string_view name) const;
    /// False when a set of that name exists already.
    bool Insert(StationSet set);
    bool Erase(std::string_view name);

    static StationSetList Read(stream::ByteReader& reader);
    void Write(stream::ByteWriter& writer) const;

    friend bool operator==(const StationSetList&, const StationSetList&) = default;

private:
    std::int16_t m_limit = 4;
    std::int16_t m_delta = 4;
    std::vector<StationSet> m_sets;
};

/// The city database file and the tracking-station set file.
inline constexpr std::string_view kCityFileName = "CITY.DAT";
inline constexpr std::string_view kStationSetFileName = "TRK-STN.DAT";

/// Reads a whole file holding one StationSet. A missing file, a damaged one or
/// bytes after the set are errors.
stream::Result<StationSet> ReadStationSetFile(const std::filesystem::path& path);
stream::Result<StationSet> ParseStationSet(std::span<const std::uint8_t> bytes);
/// Replaces the file safely (temporary file and rename); false and `error` on failure.
bool WriteStationSetFile(const std::filesystem::path& path, const StationSet& set, std::string* error = nullptr);

stream::Result<StationSetList> ReadStationSetListFile(const std::filesystem::path& path);
bool WriteStationSetListFile(const std::filesystem::path& path, const StationSetList& list,
                             std::string* error = nullptr);

} // namespace tarvik::map
