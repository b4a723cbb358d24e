/*
 * Pins down the byte layout of the stored map window record. One sample record is written, and the
 * tests read it back, look up single fields at computed offsets, overwrite one value at a time and
 * cut the bytes short. The offsets are sums of the stored field sizes, so a change to the layout
 * has to be followed in the size constants and in each test that repeats those sums. Damaged input
 * must end in a StreamError.
 */
#include <gtest/gtest.h>

#include "map/MapWindowRecord.h"
#include "orbit/SatelliteState.h"
#include "orbit/StationInfo.h"

namespace tarvik::map {
namespace {

// The sample satellites differ only in name and mean motion; the remaining elements are shared.
orbit::SatelliteRecord Satellite(const std::string& name, double meanMotion)
{
    orbit::SatelliteRecord r;
    r.name = name;
    r.elements.epoch = 26350.5;
    r.elements.meanAnomaly = 10;
    r.elements.meanMotion = meanMotion;
    r.elements.inclination = 98.2;
    r.elements.eccentricity = 0.001;
    r.elements.argPerigee = 45;
    r.elements.raan = 120;
    r.elements.epochRev = 4000;
    r.beaconMHz = 145.825;
    r.modes[0] = {"B", 0, 255};
    return r;
}

// Gives nearly all fields distinct, nonzero or negative values, so that a field that is skipped,
// swapped or read without its sign shows up in the bytes.
MapWindowRecord SampleRecord()
{
    MapWindowRecord r;
    for (const auto& [name, n] : {std::pair{"AO-07", 12.53}, std::pair{"FO-29", 13.52}}) {
        orbit::OrbitModel model(Satellite(name, n));
        orbit::CalendarTime t{2026, 12, 22, 14, 5, 9, 40};
        // The state is computed before push_back, which copies the model as it stands at that
        // moment.
        orbit::ComputeSatelliteState(model, t, 52.1, 5.2, 10);
        r.satellites.push_back(model);
    }
    r.landPen = 1;
    r.grid = 0;
    r.landMode = 1;
    r.readoutX = 200;
    r.readoutY = 6;
    r.projection = 2;
    r.centreX = 400;
    r.centreY = 300;
    r.unit = 123;
    r.radius = 246;
    // 3000 is the highest count accepted, as the 3001 case further down shows.
    r.pointCount1 = 3000;
    r.pointCount2 = 17;
    r.projectionReals = {0.5, -1.25, 3.0, 0, 1e-3, 42, -7};
    r.centreLat = 0.1;
    r.centreLon = -0.7;
    r.cosCentreLat = 0.995004165;
    r.sinCentreLat = 0.0998334166;
    r.clock = MapClock{2026, 12, 22, 2, 14, 5, 9, 40, 2, ClockMode::Paused};
    r.searchYear = 2026;
    r.searchMonth = 12;
    for (std::size_t i = 0; i < kRecordSatelliteSlots; ++i) {
        r.countdownHours[i] = std::int16_t(i % 24 - 1);
        r.countdownMinutes[i] = std::int16_t(i % 60);
        r.lastPixels[i] = {std::int16_t(i), std::int16_t(-std::int16_t(i))};
    }
    for (std::size_t i = 0; i < kRecordPointSlots; ++i) {
        r.points1[i] = {std::int16_t(i * 3), std::int16_t(7)};
        r.points2[i] = {std::int16_t(-1), std::int16_t(i)};
    }
    r.reserved1 = 77;
    r.reserved2 = -123456;
    r.imageRight = 1000;
    r.imageBottom = 700;
    r.visibleHours = 1;
    r.visibleMinutes = 2;
    r.textLine = "Text tracking: AO-07";
    // The primary satellite and the current station are stored counting from 1, so 2 means
    // satellites[1] and stations[1].
    r.primary = 2;
    r.stations[0] = {"HOME", 52.1, 5.2, 10, {300, 120}};
    r.stations[1] = {"Goonhilly", 50.05, -5.18, 100, kInvisible};
    r.currentStation = 2;
    r.stationCount = 2;
    r.zoom = 2.5;
    r.textPanelWidth = 160;
    return r;
}

std::vector<std::uint8_t> Store(const MapWindowRecord& record)
{
    stream::ByteWriter writer;
    record.Store(writer);
    return writer.Take();
}

// Stored size: count, n models (2 + 70 x 6 + 165 each), then the fixed part.
constexpr std::size_t kModelSize = 2 + 70 * 6 + 165;
// The terms follow the stored order. For example 42 is seven projection reals of 6 bytes, 101 is a
// length byte with 100 characters, and 5353 is 101 stations of 53 bytes. The sum is 45624, and
// with two models of 587 bytes and the count the sample takes 46800 bytes.
constexpr std::size_t kFixedSize = 3 + 4 + 30 + 42 + 4 + 24 + 4 + 16 + 10 + 8000 + 1 + 8000 + 2 + 24000 + 4 + 8
                                   + 4 + 101 + 2 + 5353 + 4 + 6 + 2;

// Compares bytes and not the fields of the two records: reals are stored in 6 bytes, so a double
// may come back slightly rounded, but writing it a second time must give the same bytes.
TEST(MapWindowRecord, WrittenReadAndWrittenAgainGivesIdenticalBytes)
{
    const auto bytes = Store(SampleRecord());
    ASSERT_EQ(bytes.size(), 2 + 2 * kModelSize + kFixedSize);
    stream::ByteReader reader(bytes);
    const auto loaded = MapWindowRecord::Load(reader);
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(Store(loaded), bytes);
    EXPECT_EQ(loaded.satellites[1].record().name, "FO-29");
    EXPECT_EQ(loaded.textLine, "Text tracking: AO-07");
    EXPECT_EQ(loaded.stations[1].name, "Goonhilly");
    EXPECT_EQ(loaded.clock.mode, ClockMode::Paused);
    EXPECT_EQ(loaded.points1[2999].x, std::int16_t(8997));
}

TEST(MapWindowRecord, FieldsSitAtTheirStoredOffsets)
{
    const auto bytes = Store(SampleRecord());
    const std::size_t base = 2 + 2 * kModelSize;
    // Values are stored low byte first. The cast to 16 bits restores the sign: F0 D8 becomes
    // 0xD8F0, which is -10000.
    auto i16 = [&bytes](std::size_t at) { return std::int16_t(bytes[at] | (bytes[at + 1] << 8)); };
    EXPECT_EQ(i16(0), 2);                    // satellite count
    EXPECT_EQ(i16(2), 152);                  // first model's type number
    EXPECT_EQ(bytes[base], 1);               // land pen flag
    EXPECT_EQ(i16(base + 3), 200);           // readout x
    EXPECT_EQ(i16(base + 7 + 8), 2);         // projection, fifth of the fifteen
    EXPECT_EQ(i16(base + 7 + 30 + 42 + 4 + 24 + 2), 4); // clock mode
    const std::size_t afterClock = base + 7 + 30 + 42 + 4 + 24 + 4 + 16;
    EXPECT_EQ(i16(afterClock), 2026);        // search year
    EXPECT_EQ(i16(afterClock + 10), -1);     // countdown hours of satellite 1
    EXPECT_EQ(i16(afterClock + 10 + 4000), 0); // countdown minutes of satellite 1
    const std::size_t text = afterClock + 10 + 8000 + 1 + 8000 + 2 + 24000 + 4 + 8 + 4;
    EXPECT_EQ(bytes[text], 20);              // length of the text line
    EXPECT_EQ(i16(text + 101), 2);           // primary
    EXPECT_EQ(bytes[text + 103], 4);         // first station's name length
    // Skips the first station's 53 bytes, then 49 within the second: 31 for the name with its
    // length byte and 18 for three reals. The value found is the x of kInvisible.
    EXPECT_EQ(i16(text + 103 + 53 + 49), -10000); // second station's pixel x
    EXPECT_EQ(i16(bytes.size() - 2), 160);   // text panel width
}

// Each case spoils one 16-bit value in an otherwise good record. The error must name that field
// and give the offset where the value starts, not where reading stopped.
TEST(MapWindowRecord, CountsAndIndexesOutOfRangeAreStreamErrors)
{
    const auto good = Store(SampleRecord());
    const std::size_t base = 2 + 2 * kModelSize;
    const std::size_t afterClock = base + 7 + 30 + 42 + 4 + 24 + 4 + 16;
    const std::size_t text = afterClock + 10 + 8000 + 1 + 8000 + 2 + 24000 + 4 + 8 + 4;
    const std::size_t current = text + 103 + 5353;
    struct Case {
        std::size_t offset;
        std::int16_t value;
        const char* field;
    };
    // The limits of the primary satellite and the current station come from the record itself:
    // with two of each stored, 0 and 3 are both refused.
    const Case cases[] = {
        {0, 0, "satellite count"},
        {0, 2000, "satellite count"},
        {0, -1, "satellite count"},
        {base + 7 + 8, 0, "projection"},
        {base + 7 + 8, 7, "projection"},
        {base + 7 + 18, 3001, "point count 1"},
        {base + 7 + 20, -1, "point count 2"},
        {base + 7 + 30 + 42 + 4 + 24, 7, "clock speed"},
        {base + 7 + 30 + 42 + 4 + 24 + 6, 13, "clock month"},
        {base + 7 + 30 + 42 + 4 + 24 + 6, 0, "clock month"},
        {afterClock + 2, 0, "search month"},
        {text + 101, 3, "primary satellite"},
        {text + 101, 0, "primary satellite"},
        {current, 3, "current station"},
        {current, 0, "current station"},
        {current + 2, 102, "station count"},
        {current + 2, 0, "station count"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.field << " = " << c.value);
        // Starts from a fresh copy each time, so an earlier case cannot cause the error.
        auto bytes = good;
        bytes[c.offset] = std::uint8_t(c.value & 0xFF);
        bytes[c.offset + 1] = std::uint8_t((c.value >> 8) & 0xFF);
        stream::ByteReader reader(bytes);
        try {
            MapWindowRecord::Load(reader);
            ADD_FAILURE() << "no error";
        } catch (const stream::StreamError& error) {
            EXPECT_EQ(error.field(), c.field);
            EXPECT_EQ(error.offset(), c.offset);
        }
    }
    // A station name longer than its 30 characters, and a text line over 100.
    for (const auto& [offset, field] : {std::pair{text + 103, "station name"}, std::pair{text, "text line"}}) {
        auto bytes = good;
        // One length byte serves both cases, since 101 is over the 30 characters of a name and
        // just over the 100 of the text line.
        bytes[offset] = 101;
        stream::ByteReader reader(bytes);
        EXPECT_THROW(MapWindowRecord::Load(reader), stream::StreamError) << field;
    }
}

TEST(MapWindowRecord, CutRecordIsAStreamErrorAtEveryLength)
{
    const auto good = Store(SampleRecord());
    // The cuts fall at different places: before the count, inside it, in the first model, in the
    // second (which starts at byte 589), among the points, and one byte before the end, where half
    // of the text panel width is left.
    for (std::size_t length : {std::size_t(0), std::size_t(1), std::size_t(5), std::size_t(600),
                               good.size() / 2, good.size() - 1}) {
        std::vector<std::uint8_t> cut(good.begin(), good.begin() + std::ptrdiff_t(length));
        stream::ByteReader reader(cut);
        EXPECT_THROW(MapWindowRecord::Load(reader), stream::StreamError) << length;
    }
}

} // namespace
} // namespace tarvik::map
