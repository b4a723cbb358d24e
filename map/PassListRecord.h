#pragma once

// The "Upcoming passes" window's own part of the desktop file (type 167,
// after the common child-window record). Little-endian:
//
// | field           | form                 | values                                            |
// |-----------------|----------------------|---------------------------------------------------|
// | source          | int16                | 1 all satellites, 2 chosen ones, 3 a map's        |
// | followed map    | int16                | the map's place in the desktop's window list, -1 none |
// | min. elevation  | int16                | degrees, 0..90                                    |
// | look-ahead      | int16                | hours, 1..168                                     |
// | sort column     | int16                | 0..10 (the columns of PassListColumn)             |
// | sort order      | int16                | 0 ascending, 1 descending                         |
// | satellite count | int16                | 0..2000; 0 for source 1                           |
// | names           | count × 16-bit text  | 1..30 characters each, Windows characters         |
//
// The names are those of the satellites listed when the window was stored;
// a list of all satellites reads the database again, a map's follows its map.

#include <cstdint>
#include <string>
#include <vector>

#include "stream/ByteReader.h"
#include "stream/ByteWriter.h"

namespace tarvik::map {

inline constexpr std::uint16_t kPassListWindowType = 167;

enum class PassListSource : std::int16_t {
    All = 1,
    Chosen = 2,
    Map = 3,
};

/// The columns of the table, in order.
enum class PassListColumn {
    Satellite = 0,
    Status, ///< the countdown: beside the name, where a narrow window still shows it
    AosLocal,
    AosUtc,
    AosAzimuth,
    MaxElevation,
    MaxTime,
    Los,
    LosAzimuth,
    Duration,
    Sunlit,
};
inline constexpr int kPassListColumnCount = 11;

inline constexpr int kPassListMinElevationLimit = 90;
inline constexpr int kPassListLookAheadMin = 1;
inline constexpr int kPassListLookAheadMax = 168;
inline constexpr int kPassListDefaultLookAhead = 24;
inline constexpr std::size_t kPassListMaxSatellites = 2000;

struct PassListRecord {
    PassListSource source = PassListSource::All;
    std::int16_t followedMap = -1;
    std::int16_t minElevation = 0;
    std::int16_t lookAheadHours = kPassListDefaultLookAhead;
    std::int16_t sortColumn = int(PassListColumn::AosUtc);
    std::int16_t sortOrder = 0;
    std::vector<std::string> names;

    friend bool operator==(const PassListRecord&, const PassListRecord&) = default;
};

/// Throws StreamError when a value is out of its range (nothing is written then).
void WritePassListRecord(stream::ByteWriter& writer, const PassListRecord& record);
/// A value out of its range is an error naming its offset and field.
PassListRecord ReadPassListRecord(stream::ByteReader& reader);

} // namespace tarvik::map
