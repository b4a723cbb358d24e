/*
 * Checks how sets of named stations are parsed, kept in order, written back and looked up, and how
 * degrees.minutes turn into decimal degrees. The Append helpers build one set byte by byte, so the
 * parser is tested against bytes that the writer had no part in, and the damaged cases patch that
 * same array by offset. Sets made through Insert cover order, duplicates, growth and a trip
 * through a file in a temporary directory. The last test reads the shipped city table and converts
 * its coordinates before comparing them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "map/StationSet.h"
#include "stream/Real48.h"
#include "tests/support/TestSupport.h"

using tarvik::map::StationItem;
using tarvik::map::StationSet;
using tarvik::map::StationSetList;

namespace {

void Append(std::vector<std::uint8_t>& bytes, std::initializer_list<std::uint8_t> more)
{
    bytes.insert(bytes.end(), more);
}

// Writes a fixed field of 31 bytes: the length, the characters, then zeros up to 30. "Roma" gives
// 4, four letters and 26 zeros. The name may have at most 30 characters, since for a longer one
// the resize would drop characters instead of adding padding.
void AppendName(std::vector<std::uint8_t>& bytes, const std::string& name)
{
    bytes.push_back(std::uint8_t(name.size()));
    bytes.insert(bytes.end(), name.begin(), name.end());
    bytes.resize(bytes.size() + 30 - name.size(), 0);
}

void AppendReal(std::vector<std::uint8_t>& bytes, double value)
{
    // The result is dereferenced unchecked, so value must be one that a Real48 can hold. Each call
    // adds six bytes.
    const auto real = tarvik::stream::EncodeReal48(value);
    bytes.insert(bytes.end(), real->begin(), real->end());
}

/// A set "Home" of two stations, written by hand field by field.
std::vector<std::uint8_t> TwoStationSet()
{
    std::vector<std::uint8_t> bytes;
    Append(bytes, {0xA5, 0x00});             // type 165: StationSet
    Append(bytes, {0x02, 0x00});             // count 2
    Append(bytes, {0x0A, 0x00});             // limit 10
    Append(bytes, {0x0A, 0x00});             // delta 10
    Append(bytes, {0xA4, 0x00});             // type 164: StationItem
    AppendName(bytes, "Napoli, Italy");      // name, length byte + 30
    AppendReal(bytes, 40.5104);              // latitude, degrees.minutes
    AppendReal(bytes, 14.1506);              // longitude
    AppendReal(bytes, 17);                   // height, m
    Append(bytes, {0xA4, 0x00});
    AppendName(bytes, "Roma");
    AppendReal(bytes, 41.5335);
    AppendReal(bytes, 12.2950);
    AppendReal(bytes, 20);
    Append(bytes, {0x00});                   // duplicates: not allowed
    AppendName(bytes, "Home");               // set name
    return bytes;
}

} // namespace

TEST(StationSet, ReadsTheStoredFormAndWritesItBack)
{
    const auto bytes = TwoStationSet();
    // 8 bytes of head, 51 for each item (2 type, 31 name, three reals of 6), the duplicates byte
    // and the 31-byte set name make 142.
    ASSERT_EQ(bytes.size(), 8u + 2 * 51 + 1 + 31);
    const auto set = tarvik::map::ParseStationSet(bytes);
    ASSERT_TRUE(set.ok()) << set.error().what();
    EXPECT_EQ(set->name(), "Home");
    ASSERT_EQ(set->size(), 2u);
    EXPECT_EQ(set->items()[0].name, "Napoli, Italy");
    EXPECT_NEAR(set->items()[1].latitude, 41.5335, 1e-9);
    EXPECT_EQ(set->items()[1].height, 20);
    EXPECT_EQ(set->limit(), 10);

    tarvik::stream::ByteWriter writer;
    // Comparing whole arrays also covers what the checks above leave out, such as delta and the
    // zero padding of the names.
    set->Write(writer);
    EXPECT_EQ(writer.bytes(), bytes);
}

TEST(StationSet, DamagedFilesAreErrorsWithTheirPlace)
{
    struct Case {
        const char* what;
        std::size_t cutAt;   // 0 = no cut
        std::size_t patchAt; // byte to change, with its new value
        std::uint8_t value;
        const char* field;
    };
    // Offset 2 is the low byte of the count, 8 the first item's type, 10 its name length and 11
    // its first letter. 'Z' turns Napoli into Zapoli, which sorts after Roma. The cut at 100
    // leaves 92 bytes after the head where two items need 102, and the error names the count, not
    // the item.
    const Case cases[] = {
        {"cut inside the second item", 100, 0, 0, "StationSet.count"},
        {"wrong item type", 0, 8, 0xA5, "StationItem"},
        {"name longer than 30", 0, 10, 31, "StationItem.name"},
        {"items out of order", 0, 11, 'Z', "StationSet.items"},
        {"count above the data", 0, 2, 9, "StationSet.count"},
    };
    for (const auto& c : cases) {
        auto bytes = TwoStationSet();
        if (c.cutAt)
            bytes.resize(c.cutAt);
        if (c.patchAt)
            bytes[c.patchAt] = c.value;
        const auto set = tarvik::map::ParseStationSet(bytes);
        ASSERT_FALSE(set.ok()) << c.what;
        EXPECT_EQ(set.error().field(), c.field) << c.what;
    }
    auto longer = TwoStationSet();
    // A byte left over is an error too: the set has to use up its input.
    longer.push_back(0);
    EXPECT_FALSE(tarvik::map::ParseStationSet(longer).ok());
}

TEST(StationSet, KeepsNamesSortedCaseSensitiveWithoutDuplicates)
{
    StationSet set("Default");
    EXPECT_TRUE(set.Insert({"berlin", 52.31, 13.24, 34}));
    EXPECT_TRUE(set.Insert({"Zagreb", 45.48, 15.58, 158}));
    EXPECT_TRUE(set.Insert({"Athens", 37.59, 23.43, 70}));
    EXPECT_FALSE(set.Insert({"Athens", 0, 0, 0}));
    ASSERT_EQ(set.size(), 3u);
    EXPECT_EQ(set.items()[0].name, "Athens");
    EXPECT_EQ(set.items()[1].name, "Zagreb"); // upper case sorts before lower
    EXPECT_EQ(set.items()[2].name, "berlin");
    EXPECT_EQ(set.Find("Berlin"), nullptr);
    ASSERT_NE(set.Find("berlin"), nullptr);

    // Names are cut to 30 characters, and a lookup cuts the same way.
    EXPECT_TRUE(set.Insert({std::string(40, 'x'), 1, 2, 3}));
    ASSERT_NE(set.Find(std::string(35, 'x')), nullptr);
    EXPECT_EQ(set.Find(std::string(35, 'x'))->name.size(), 30u);

    EXPECT_TRUE(set.Erase("Zagreb"));
    EXPECT_FALSE(set.Erase("Zagreb"));
    EXPECT_EQ(set.size(), 3u);
}

TEST(StationSet, CapacityGrowsByDelta)
{
    // Limit 2, delta 3: the third insert finds the set full, and the limit becomes 2 + 3 = 5.
    StationSet set("Default", 2, 3);
    for (int i = 0; i < 3; ++i)
        set.Insert({std::string(1, char('a' + i)), 0, 0, 0});
    EXPECT_EQ(set.limit(), 5);
}

TEST(StationSetList, FileRoundTrip)
{
    tarvik::test::TempDir dir;
    StationSetList list;
    StationSet home("Home");
    home.Insert({"Napoli", 40.51, 14.15, 17});
    StationSet contest("Contest");
    contest.Insert({"Roma", 41.53, 12.29, 20});
    ASSERT_TRUE(list.Insert(home));
    ASSERT_TRUE(list.Insert(contest));
    // The name alone decides, so an empty set called Home is refused as well. Sets are ordered by
    // name, which puts Contest first although it came second.
    EXPECT_FALSE(list.Insert(StationSet("Home")));
    EXPECT_EQ(list.sets()[0].name(), "Contest");

    const auto path = dir / "TRK-STN.DAT";
    ASSERT_TRUE(tarvik::map::WriteStationSetListFile(path, list));
    const auto back = tarvik::map::ReadStationSetListFile(path);
    ASSERT_TRUE(back.ok()) << back.error().what();
    ASSERT_EQ(back->size(), 2u);
    EXPECT_EQ(back->sets()[1].items()[0].name, "Napoli");
    EXPECT_NEAR(back->sets()[1].items()[0].latitude, 40.51, 1e-9); // Real48 holds 39 bits
    tarvik::stream::ByteWriter again;
    back->Write(again);
    EXPECT_EQ(again.bytes(), tarvik::test::ReadBytes(path));
    EXPECT_EQ(again.bytes()[0], 166);

    EXPECT_FALSE(tarvik::map::ReadStationSetListFile(dir / "missing.dat").ok());
}

TEST(StationSet, DegreesMinutesConversions)
{
    // The digits after the point are minutes: 40.4512 is 40 degrees 45.12 minutes, and 45.12 / 60
    // = 0.752. The sign covers both parts, so -40.12 gives -40.2. Minutes of 60 or more are not
    // refused but carry over: 40.75 gives 40 + 75 / 60 = 41.25.
    EXPECT_NEAR(tarvik::map::DegreesMinutesToDecimal(40.4512), 40.752, 1e-9);
    EXPECT_NEAR(tarvik::map::DegreesMinutesToDecimal(14.0500), 14.083333333, 1e-8);
    EXPECT_NEAR(tarvik::map::DegreesMinutesToDecimal(-40.12), -40.2, 1e-12);
    EXPECT_NEAR(tarvik::map::DegreesMinutesToDecimal(40.75), 41.25, 1e-12);
    EXPECT_NEAR(tarvik::map::DecimalToDegreesMinutes(-40.2), -40.12, 1e-12);
}

TEST(CityDatabase, ShippedFileReadsWithMajorCities)
{
    const auto cities = tarvik::map::ReadStationSetFile(tarvik::test::DataFile("CITY.DAT"));
    ASSERT_TRUE(cities.ok()) << cities.error().what();
    EXPECT_GT(cities->size(), 1000u);
    struct Case {
        const char* name;
        double lat, lon; // decimal degrees
    };
    const Case cases[] = {
        {"Rome, Italy", 41.89, 12.51},
        {"Tokyo, Japan", 35.69, 139.69},
        {"New York City, USA", 40.71, -74.01},
        {"Buenos Aires, Argentina", -34.61, -58.38},
        {"Sydney, Australia", -33.87, 151.21},
    };
    for (const auto& c : cases) {
        const StationItem* city = cities->Find(c.name);
        ASSERT_NE(city, nullptr) << c.name;
        // The tolerance of 0.05 degrees is 3 minutes of arc.
        EXPECT_NEAR(tarvik::map::DegreesMinutesToDecimal(city->latitude), c.lat, 0.05) << c.name;
        EXPECT_NEAR(tarvik::map::DegreesMinutesToDecimal(city->longitude), c.lon, 0.05) << c.name;
    }
    const StationItem* laPaz = cities->Find("La Paz, Bolivia");
    ASSERT_NE(laPaz, nullptr);
    EXPECT_GT(laPaz->height, 3000); // heights come from the data
}
