/*
 * Imports element files into a satellite list kept in a temporary folder, then loads the list
 * again to see what was really stored. The file's sets pass one by one through the store rule,
 * which compares epochs in Update mode and replaces regardless in ReadAll mode. Refused sets are
 * counted in the summary and, unless they are silent ones, named through a callback. The last test
 * calls the store rule directly, without any files.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "orbit/ActiveSatellite.h"
#include "orbit/ElementImportFrame.h"
#include "orbit/SatelliteList.h"
#include "tests/support/TestSupport.h"

using namespace tarvik::orbit;
using tarvik::test::Fixture;
using tarvik::test::TempDir;

namespace {

constexpr int kYear = 1995;

// The name is in the normalised form that the readers produce, as sets and entries meet by name.
// The beacon, attitude and modes differ from the defaults, so losing them in an import would show.
SatelliteRecord StoredAo10(double epoch)
{
    SatelliteRecord r;
    r.name = "Ao-10";
    r.elements.epoch = epoch;
    r.elements.meanMotion = 2.0;
    r.beaconMHz = 145.81;
    r.attitudeLat = 10;
    r.attitudeLon = 200;
    r.modes[0] = {"B", 0, 128};
    r.modes[1] = {"L", 129, 200};
    return r;
}

void WriteList(const TempDir& dir, const std::vector<SatelliteRecord>& records)
{
    SatelliteList list;
    for (const auto& r : records)
        list.Insert(r);
    // A failure here leaves only this helper, not the test that called it.
    ASSERT_TRUE(SaveSatelliteList(list, dir.path()).ok);
}

SatelliteList LoadList(const TempDir& dir) { return LoadSatelliteList(kYear, dir.path()); }

} // namespace

TEST(ImportFrame, UpdateModeKeepsBeaconAttitudeAndModesOfTheStoredEntry)
{
    struct Case {
        double storedEpoch;
        ImportMode mode;
        double expectedEpoch;
        bool keepsExtras;
    };
    // With 95110 stored, the file's first set is discarded and its second, 95123.5, is taken. An
    // equal epoch does not count as newer. In ReadAll mode each set replaces the one before, so
    // the last in the file wins even over 95200.
    const Case cases[] = {
        {95050.0, ImportMode::Update, 95123.5, true},   // both sets newer: the second wins
        {95110.0, ImportMode::Update, 95123.5, true},   // the first is older, the second newer
        {95200.0, ImportMode::Update, 95200.0, true},   // stored is newer: untouched
        {95123.5, ImportMode::Update, 95123.5, true},   // same epoch: untouched
        {95050.0, ImportMode::ReadAll, 95123.5, false}, // read-all: defaults
        {95200.0, ImportMode::ReadAll, 95123.5, false}, // read-all replaces even a newer one
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.storedEpoch);
        TempDir dir;
        WriteList(dir, {StoredAo10(c.storedEpoch)});
        std::vector<std::string> rejected;
        const auto summary = ImportElementFile(
            Fixture("import/two_sets_same_satellite.txt"), ElementFileFormat::Amsat, c.mode, kYear,
            [&](const std::string& name) { rejected.push_back(name); }, nullptr, dir.path());
        ASSERT_TRUE(summary);
        EXPECT_EQ(summary->setsRead, 2);
        EXPECT_TRUE(rejected.empty());
        // The backup is expected in every case, also when the stored entry is newer and no set is
        // taken.
        EXPECT_TRUE(std::filesystem::exists(dir / kSatelliteBackupFile));

        const SatelliteList list = LoadList(dir);
        const auto index = list.Find("Ao-10");
        ASSERT_TRUE(index);
        const SatelliteRecord& r = list[*index];
        EXPECT_DOUBLE_EQ(r.elements.epoch, c.expectedEpoch);
        if (c.keepsExtras) {
            EXPECT_NEAR(r.beaconMHz, 145.81, 1e-9); // stored as a 6-byte real
            EXPECT_DOUBLE_EQ(r.attitudeLat, 10);
            EXPECT_DOUBLE_EQ(r.attitudeLon, 200);
            EXPECT_EQ(r.modes[1].name, "L");
        } else {
            EXPECT_EQ(r.beaconMHz, 0);
            EXPECT_EQ(r.attitudeLat, kNoAttitude);
            EXPECT_EQ(r.attitudeLon, kNoAttitude);
            EXPECT_TRUE(r.modes[0].SwitchedOff());
            // The stored entry had 2.0, so this value shows that the elements came from the file.
            EXPECT_NEAR(r.elements.meanMotion, 2.05881234, 1e-9);
        }
    }
}

TEST(ImportFrame, RejectedSetsAreReportedAndTheRestStored)
{
    TempDir dir;
    std::vector<std::string> rejected;
    ActiveSatellite active;
    const auto summary = ImportElementFile(
        Fixture("import/header.tle"), ElementFileFormat::TwoLine, ImportMode::Update, kYear,
        [&](const std::string& name) { rejected.push_back(name); }, &active, dir.path());
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->setsRead, 5);
    EXPECT_EQ(summary->inserted, 3);
    // Three stored and two rejected make up the five read. The silent set is counted here too,
    // although only one name reaches the callback.
    EXPECT_EQ(summary->rejected, 2);
    // The set whose line 1 is broken goes silently.
    EXPECT_EQ(rejected, std::vector<std::string>{"Bad inclination"});

    const SatelliteList list = LoadList(dir);
    std::vector<std::string> names;
    for (const auto& r : list)
        names.push_back(r.name);
    // The folder began without a list, and " sun" is not from the element file: the list gains
    // that entry by itself. Its leading blank sorts it before the letters.
    EXPECT_EQ(names, (std::vector<std::string>{" sun", "Iss (zarya)", "Last set", "Oscar 7"}));
    // No active satellite before: the first entry of the list.
    ASSERT_TRUE(active.has());
    EXPECT_EQ(active.record().name, " sun");
}

TEST(ImportFrame, UnreadableFileChangesNothing)
{
    TempDir dir;
    WriteList(dir, {StoredAo10(95050.0)});
    const auto before = tarvik::test::ReadBytes(dir / kSatelliteFile);
    bool reported = false;
    // A missing file and a folder in place of a file both have to fail before anything is written,
    // the backup included.
    for (const auto& path : {dir / "missing.tle", dir.path()}) {
        const auto summary = ImportElementFile(path, ElementFileFormat::TwoLine, ImportMode::ReadAll, kYear,
                                               [&](const std::string&) { reported = true; }, nullptr,
                                               dir.path());
        EXPECT_FALSE(summary);
    }
    EXPECT_FALSE(reported);
    EXPECT_FALSE(std::filesystem::exists(dir / kSatelliteBackupFile));
    EXPECT_EQ(tarvik::test::ReadBytes(dir / kSatelliteFile), before);
}

TEST(ImportFrame, StoreRuleReplacesInReadAllModeWhateverTheEpoch)
{
    SatelliteList list;
    list.Insert(StoredAo10(95200.0));
    ElementSetReading set;
    set.name = "Ao-10";
    set.elements.epoch = 95100.0;
    // Set by hand, since no reader has judged this set.
    set.valid = true;
    EXPECT_EQ(StoreElementSet(list, set, ImportMode::Update), InsertOutcome::Discarded);
    EXPECT_DOUBLE_EQ(list[0].elements.epoch, 95200.0);
    // A replacement is also reported as Inserted, so the outcome alone does not mean that the list
    // grew; the size check below shows it did not.
    EXPECT_EQ(StoreElementSet(list, set, ImportMode::ReadAll), InsertOutcome::Inserted);
    EXPECT_DOUBLE_EQ(list[0].elements.epoch, 95100.0);
    EXPECT_EQ(list.size(), 1u);
}
