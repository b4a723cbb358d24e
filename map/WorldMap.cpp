#include "map/WorldMap.h"

#include <algorithm>
#include <array>
#include <fstream>

namespace tarvik::map {

namespace {

std::int16_t ReadInt16(const std::uint8_t* p)
{
    return std::int16_t(std::uint16_t(p[0]) | (std::uint16_t(p[1]) << 8));
}

} // namespace

std::size_t AppendWorldRecords(std::span<const std::uint8_t> bytes, WorldMap& map)
{
    std::size_t skipped = 0;
    const std::size_t records = bytes.size() / kWorldRecordSize;
    // Room for the whole chunk, but grown geometrically: reserving exactly
    // the chunk's size on every call would copy the points read so far once
    // per chunk, which grows with the square of the file.
    if (map.points.capacity() - map.points.size() < records)
        map.points.reserve(std::max(map.points.size() + records, 2 * map.points.capacity()));
    for (std::size_t i = 0; i < records; ++i) {
        const std::uint8_t* record = bytes.data() + i * kWorldRecordSize;
        const std::int16_t lon = ReadInt16(record + kWorldRecordLongitude);
        const std::int16_t lat = ReadInt16(record + kWorldRecordLatitude);
        // Beyond these the projections would index their sine tables past the end.
        if (lon < -18000 || lon > 18000 || lat < -9000 || lat > 9000) {
            ++skipped;
            continue;
        }
        const bool start = record[kWorldRecordTag] == 'T' && record[kWorldRecordTag + 1] == 'K';
        map.points.push_back({lon * kHundredthDegreeToRad, lat * kHundredthDegreeToRad, !start});
    }
    return skipped;
}

WorldMap LoadWorldMap(const std::filesystem::path& path)
{
    WorldMap map;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return map;
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec)
        map.points.reserve(static_cast<std::size_t>(size / kWorldRecordSize));
    std::array<std::uint8_t, kWorldChunkRecords * kWorldRecordSize> chunk{};
    for (;;) {
        file.read(reinterpret_cast<char*>(chunk.data()), std::streamsize(chunk.size()));
        const auto got = std::size_t(file.gcount());
        AppendWorldRecords(std::span(chunk.data(), got), map);
        // A short read is the end of the file (or a read error): stop either way.
        if (got < chunk.size() || !file)
            break;
    }
    return map;
}

} // namespace tarvik::map
