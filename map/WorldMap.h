#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace tarvik::map {

/// One point of the coastline file.
struct WorldPoint {
    double longitudeRad = 0; ///< east positive
    double latitudeRad = 0;  ///< north positive
    bool continuesLine = false; ///< false: this point starts a new line ("TK")
};

/// The coastlines and land masses, in file order. Read once at start-up and
/// shared read-only by every map window.
struct WorldMap {
    std::vector<WorldPoint> points;
};

/// Stored form of WORLD.DAT: headerless 6-byte little-endian records.
inline constexpr std::size_t kWorldRecordSize = 6;
inline constexpr std::size_t kWorldRecordTag = 0;       ///< 2 ASCII characters
inline constexpr std::size_t kWorldRecordLongitude = 2; ///< int16, 1/100 degree
inline constexpr std::size_t kWorldRecordLatitude = 4;  ///< int16, 1/100 degree
inline constexpr std::size_t kWorldChunkRecords = 999;  ///< records read at a time
inline constexpr double kHundredthDegreeToRad = 0.0001745329251994;

/// The file's name in the data directory.
inline constexpr const char* kWorldMapFileName = "WORLD.DAT";

/// Appends the points of whole records in `bytes` (a remainder of fewer than
/// 6 bytes is ignored). Records outside -180..180 degrees of longitude or
/// -90..90 of latitude are skipped; the count of skipped records is returned.
std::size_t AppendWorldRecords(std::span<const std::uint8_t> bytes, WorldMap& map);

/// Reads the coastline file in chunks of 999 records. A missing, empty or
/// unreadable file gives an empty map (maps are then drawn without land); a
/// read that comes back short ends the loading with the points read so far.
WorldMap LoadWorldMap(const std::filesystem::path& path = kWorldMapFileName);

} // namespace tarvik::map
