// The files and the default set of the "Add Tracking Station" dialog without
// the dialog: conversions, OK's stations, the default set, the station sets
// and the city database, and the rule that an unreadable file is kept.

#include <gtest/gtest.h>

#include "map/StationEditor.h"
#include "tests/support/TestSupport.h"

namespace tarvik::map {
namespace {

namespace fs = std::filesystem;

StationSet Cities()
{
    StationSet cities("Cities", 10, 10);
    cities.Insert({"Napoli, Italy", 40.5059, 14.1506, 17});
    cities.Insert({"Oslo", 59.5442, 10.4509, 23});
    cities.Insert({"Wellington, New Zealand", -41.1720, 174.4634, 12});
    return cities;
}

TEST(StationEditorOk, EditsGiveOneStationInDecimalDegrees)
{
    struct Case {
        StationEdits edits;
        NewStation expected;
    };
    // The first two digits after the point are minutes, the next two hundredths of a minute:
    // 40.4512 is 40 + 45.12 / 60 = 40.752. The sign covers the minutes too, so -33.5200 is -(33 +
    // 52 / 60) = -33.86667. Spaces round a number are accepted, text that is no number gives 0,
    // and the name ends at the comma.
    const Case cases[] = {
        {{"40.4512", "14.0500", "120", "Here"}, {"Here", 40.752, 14.08333, 120}},
        {{" -33.5200 ", "-70.3900", "x", "Santiago, Chile"}, {"Santiago", -33.86667, -70.65, 0}},
        {{"abc", "", "", ""}, {"", 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edits.location);
        const auto stations = StationsFromOk(Cities(), {}, c.edits);
        ASSERT_EQ(stations.size(), 1u);
        EXPECT_EQ(stations[0].name, c.expected.name);
        EXPECT_NEAR(stations[0].latitude, c.expected.latitude, 1e-4);
        EXPECT_NEAR(stations[0].longitude, c.expected.longitude, 1e-4);
        EXPECT_NEAR(stations[0].height, c.expected.height, 1e-9);
    }
}

TEST(StationEditorOk, SeveralCitiesGiveAStationEachNamedUpToTheComma)
{
    // With several cities selected the edits are ignored, and a name the database lacks is
    // skipped, so three selections give two stations.
    const auto stations = StationsFromOk(Cities(), {"Napoli, Italy", "Oslo", "Nowhere"}, {"1", "2", "3", "typed"});
    ASSERT_EQ(stations.size(), 2u);
    EXPECT_EQ(stations[0].name, "Napoli");
    EXPECT_NEAR(stations[0].latitude, 40.0 + 50.59 / 60, 1e-9);
    EXPECT_EQ(stations[1].name, "Oslo");
    // One selected city: the edits count, as the Part's OK rule says.
    EXPECT_EQ(StationsFromOk(Cities(), {"Oslo"}, {"1", "2", "3", "typed"})[0].name, "typed");
}

TEST(StationEditorOk, DefaultSetKeepsDegreesAndMinutesAndIsDiscardedWhenUnchecked)
{
    std::optional<StationSet> defaults;
    // Unlike the stations from OK, default set items stay in degrees and minutes: 40.4512 is
    // stored as typed and not turned into 40.752.
    ApplyDefaultSet(defaults, true, DefaultSetItemsFromOk(Cities(), {}, {"40.4512", "14.0500", "5", "Here, there"}));
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->name(), "Default");
    EXPECT_EQ(defaults->limit(), 10);
    EXPECT_EQ(defaults->delta(), 10);
    ASSERT_EQ(defaults->size(), 1u);
    EXPECT_EQ(defaults->items()[0].name, "Here");
    EXPECT_DOUBLE_EQ(defaults->items()[0].latitude, 40.4512);
    // A second OK adds to the existing default set instead of replacing it: "Here" plus two cities
    // makes 3.
    ApplyDefaultSet(defaults, true, DefaultSetItemsFromOk(Cities(), {"Oslo", "Napoli, Italy"}, {}));
    EXPECT_EQ(defaults->size(), 3u);
    EXPECT_DOUBLE_EQ(defaults->Find("Oslo")->latitude, 59.5442);
    ApplyDefaultSet(defaults, false, {});
    EXPECT_FALSE(defaults);
}

class StationFiles : public ::testing::Test {
protected:
    StationFiles()
    {
        // The city file has to exist before a test constructs its editor, which reads the folder
        // then. The dir member is already initialised when this body runs.
        WriteStationSetFile(dir / "CITY.DAT", Cities());
    }
    test::TempDir dir;
};

TEST_F(StationFiles, SetsAreMadeFilledClearedDeletedAndWrittenAtClose)
{
    StationEditor editor(dir.path());
    EXPECT_TRUE(editor.SetsReadable());
    EXPECT_EQ(editor.Cities().size(), 3u);
    EXPECT_FALSE(editor.DeleteCurrentSet());
    EXPECT_EQ(editor.AddCitiesToCurrentSet({"Oslo"}), 0); // no current set
    ASSERT_TRUE(editor.NewSet("Europe"));
    EXPECT_FALSE(editor.NewSet("Europe"));
    EXPECT_FALSE(editor.NewSet(""));
    // The result counts the cities really added; "Atlantis" is not in the database, so three names
    // give 2.
    EXPECT_EQ(editor.AddCitiesToCurrentSet({"Oslo", "Napoli, Italy", "Atlantis"}), 2);
    // A new set becomes the current one, so the next cities go into "South" and leave "Europe" at
    // two.
    ASSERT_TRUE(editor.NewSet("South"));
    EXPECT_EQ(editor.AddCitiesToCurrentSet({"Wellington, New Zealand"}), 1);
    ASSERT_TRUE(editor.SaveSets());

    // A second editor on the same folder sees only what SaveSets put on disk, which proves the
    // round trip.
    StationEditor again(dir.path());
    ASSERT_EQ(again.Sets().size(), 2u);
    ASSERT_TRUE(again.SelectSet("Europe"));
    EXPECT_EQ(again.CurrentSet()->size(), 2u);
    // Clearing empties the set but keeps it in the list, while deleting removes it and leaves no
    // current set. That is why the saved list still holds "Europe", now empty.
    EXPECT_TRUE(again.ClearCurrentSet());
    EXPECT_TRUE(again.CurrentSet()->empty());
    EXPECT_TRUE(again.SelectSet("South"));
    EXPECT_TRUE(again.DeleteCurrentSet());
    EXPECT_EQ(again.CurrentSet(), nullptr);
    ASSERT_TRUE(again.SaveSets());
    const auto list = ReadStationSetListFile(dir / "TRK-STN.DAT");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 1u);
    EXPECT_EQ(list->sets()[0].name(), "Europe");
}

TEST_F(StationFiles, CityDatabaseIsWrittenAfterEveryChange)
{
    StationEditor editor(dir.path());
    bool written = false;
    // The city file is written within the call itself; no SaveSets is needed, and written reports
    // whether that happened.
    EXPECT_TRUE(editor.AddToDatabase({"12.3000", "-45.1500", "100", "Somewhere"}, &written));
    EXPECT_TRUE(written);
    EXPECT_FALSE(editor.AddToDatabase({"1", "1", "1", "Somewhere"}, &written)); // already there
    EXPECT_FALSE(editor.AddToDatabase({"1", "1", "1", ""}, &written));
    auto cities = ReadStationSetFile(dir / "CITY.DAT");
    ASSERT_TRUE(cities);
    ASSERT_NE(cities->Find("Somewhere"), nullptr);
    // The longitude comes back as typed, in degrees and minutes; in decimal degrees it would be
    // -45.25.
    EXPECT_NEAR(cities->Find("Somewhere")->longitude, -45.15, 1e-9); // Real48
    EXPECT_TRUE(editor.EraseFromDatabase("Oslo", &written));
    EXPECT_TRUE(written);
    // Three cities at the start, one added and one erased; the two refused additions must not
    // count.
    EXPECT_EQ(ReadStationSetFile(dir / "CITY.DAT")->size(), 3u);
}

TEST_F(StationFiles, AnUnreadableFileIsNeverWrittenOver)
{
    struct Case {
        const char* file;
        std::vector<std::uint8_t> bytes;
    };
    // Each case damages one file in its own folder. For the set list cases a good city file is
    // written beside it, so that only the list can fail to load.
    const Case cases[] = {
        {"TRK-STN.DAT", {0xA6, 0x00, 0x05, 0x00}},        // cut list
        {"TRK-STN.DAT", {0x01, 0x02, 0x03}},              // not a list
        {"CITY.DAT", {0xA5, 0x00, 0x01, 0x00, 0x0A, 0x00}}, // cut set
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        test::TempDir folder;
        if (std::string(c.file) != "CITY.DAT")
            WriteStationSetFile(folder / "CITY.DAT", Cities());
        test::WriteBytes(folder / c.file, c.bytes);
        StationEditor editor(folder.path());
        if (std::string(c.file) == "CITY.DAT") {
            EXPECT_FALSE(editor.CitiesReadable());
            EXPECT_FALSE(editor.CityError().empty());
            // Starts as true so that the false expected below has to come from the call.
            bool written = true;
            // The city is still added in memory although the file is kept, so the return value and
            // written can differ.
            EXPECT_TRUE(editor.AddToDatabase({"1", "2", "3", "New"}, &written));
            EXPECT_FALSE(written);
        } else {
            EXPECT_FALSE(editor.SetsReadable());
            EXPECT_TRUE(editor.NewSet("New"));
            // SaveSets returns true here even though the list file is left alone, so its result
            // does not show that anything was written. The byte comparison after the branches is
            // what checks the rule.
            EXPECT_TRUE(editor.SaveSets());
        }
        EXPECT_EQ(test::ReadBytes(folder / c.file), c.bytes);
    }
    // A missing file is made.
    test::TempDir empty;
    // A missing file counts as readable and empty, which lets the first save or addition create
    // it.
    StationEditor editor(empty.path());
    EXPECT_TRUE(editor.CitiesReadable());
    EXPECT_TRUE(editor.SetsReadable());
    EXPECT_TRUE(editor.NewSet("First"));
    EXPECT_TRUE(editor.SaveSets());
    EXPECT_TRUE(fs::exists(empty / "TRK-STN.DAT"));
    EXPECT_TRUE(editor.AddToDatabase({"1", "2", "3", "New"}));
    EXPECT_TRUE(fs::exists(empty / "CITY.DAT"));
}

TEST(StationEditorSets, AddToSetTakesAtMostAHundredSelections)
{
    test::TempDir dir;
    // The limit of 10 is no ceiling: all 150 cities have to fit, or the selection cap would not be
    // what stops the addition below.
    StationSet cities("Cities", 10, 10);
    std::vector<std::string> names;
    for (int i = 0; i < 150; ++i) {
        names.push_back("City " + std::to_string(1000 + i));
        cities.Insert({names.back(), 1, 2, 3});
    }
    WriteStationSetFile(dir / "CITY.DAT", cities);
    StationEditor editor(dir.path());
    ASSERT_TRUE(editor.NewSet("Many"));
    EXPECT_EQ(editor.AddCitiesToCurrentSet(names), int(kMaxSetSelections));
}

} // namespace
} // namespace tarvik::map
