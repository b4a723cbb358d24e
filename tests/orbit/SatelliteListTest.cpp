/*
 * Checks the satellite list in memory, its binary file form and its handling in a folder. The list
 * stays sorted by name and holds a name once, with the newest epoch; the file form carries a head,
 * the records and a closing flag byte. The folder tests follow the data file, its backup and the
 * copy kept of a damaged file through loading and saving. How a list was loaded decides what later
 * calls may write, so several tests load again after changing the files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "orbit/SatelliteList.h"
#include "orbit/Sun.h"
#include "stream/StreamError.h"
#include "tests/orbit/OrbitTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace tarvik::orbit;
using namespace tarvik::orbit::test;
using tarvik::test::ReadBytes;
using tarvik::test::TempDir;
using tarvik::test::WriteBytes;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Hex bytes of an annotated fixture: everything before '#' on each line.
Bytes ReadHexFixture(const std::string& name)
{
    std::stringstream in(tarvik::test::ReadText(tarvik::test::Fixture(name)));
    Bytes bytes;
    std::string line;
    while (std::getline(in, line)) {
        // Without a '#' find returns npos and substr takes the whole line. A line with a comment
        // alone yields no bytes.
        std::stringstream fields(line.substr(0, line.find('#')));
        std::string hex;
        while (fields >> hex)
            bytes.push_back(static_cast<std::uint8_t>(std::stoul(hex, nullptr, 16)));
    }
    return bytes;
}

SatelliteRecord Sat(const std::string& name, double epoch)
{
    KeplerElements e;
    e.epoch = epoch;
    e.meanMotion = 14.0;
    e.inclination = 98.0;
    SatelliteRecord r = MakeRecord(name, e);
    // kNoAttitude marks the attitude as not given; zero would be a real direction, as AO-10 below
    // uses for its latitude.
    r.attitudeLat = kNoAttitude;
    r.attitudeLon = kNoAttitude;
    return r;
}

// The list of the expected file: the sun of 1995, AO-10 with beacon,
// attitude and modes, UO-11 without.
SatelliteList ThreeEntries()
{
    SatelliteRecord ao10;
    ao10.name = "AO-10";
    ao10.elements = {95123.5, 10.5, 2.05881, 26.0, 0.6, 5.0, 100.25, 9000.0, 1.5e-6};
    ao10.beaconMHz = 145.81;
    ao10.attitudeLat = 0.0;
    ao10.attitudeLon = 180.0;
    ao10.modes[0] = {"B", 0, 95};
    ao10.modes[1] = {"L", 96, 140};
    ao10.modes[2] = {"BS", 141, 200};
    SatelliteRecord uo11;
    uo11.name = "UO-11";
    uo11.elements = {95120.25, 200.0, 14.6, 97.8, 0.001, 70.0, 80.0, 58000.0, 2.5e-5};
    SatelliteList list;
    // Inserted out of order: the list sorts them.
    list.Insert(uo11);
    list.Insert(ao10);
    list.Insert(MakeSunRecord(1995));
    return list;
}

std::vector<std::string> Names(const SatelliteList& list)
{
    std::vector<std::string> names;
    for (const auto& r : list)
        names.push_back(r.name);
    return names;
}

} // namespace

TEST(SatelliteListFile, MatchesTheHandWrittenFile)
{
    const Bytes expected = ReadHexFixture("orbit/satellite_list_expected.hex");
    // A head of 8 bytes, three records of 165 and the duplicates flag make 504 bytes.
    ASSERT_EQ(expected.size(), 8u + 3u * 165u + 1u);
    const SatelliteList list = ThreeEntries();
    EXPECT_EQ(Names(list), (std::vector<std::string>{" sun", "AO-10", "UO-11"}));
    const Bytes written = WriteSatelliteList(list);
    // The sizes must agree before the loop, which indexes both by the expected size.
    ASSERT_EQ(written.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(written[i], expected[i]) << "first difference at offset " << i;

    // And back: every field, the beacon and decay rate in their own places.
    const auto read = ReadSatelliteList(expected);
    ASSERT_TRUE(read.ok()) << read.error().what();
    ASSERT_EQ(read->size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const SatelliteRecord& a = read.value()[i];
        const SatelliteRecord& b = list[i];
        EXPECT_EQ(a.name, b.name);
        // The file's reals have fewer bits than a double, so values that went through it are
        // compared with a tolerance.
        EXPECT_NEAR(a.elements.epoch, b.elements.epoch, 1e-6);
        EXPECT_NEAR(a.elements.decayRate, b.elements.decayRate, 1e-17);
        EXPECT_NEAR(a.beaconMHz, b.beaconMHz, 1e-10);
        EXPECT_EQ(a.modes, b.modes);
    }
    // The beacon comes before the decay rate on disk, after it in memory.
    EXPECT_NEAR(read.value()[1].beaconMHz, 145.81, 1e-10);
    EXPECT_NEAR(read.value()[1].elements.decayRate, 1.5e-6, 1e-17);
    EXPECT_EQ(read->capacity(), 10);
    EXPECT_EQ(read->origin(), ListOrigin::GoodFile);
}

TEST(SatelliteListFile, EmptyListIsNineBytes)
{
    const Bytes bytes = WriteSatelliteList(SatelliteList{});
    // Four little-endian words, tag 151, count 0, limit 10 and growth step 10, are followed by the
    // duplicates flag.
    EXPECT_EQ(bytes, (Bytes{0x97, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x0A, 0x00, 0x00}));
    EXPECT_EQ(bytes.size(), SatelliteList::kEmptyStoredSize);
    const auto read = ReadSatelliteList(bytes);
    ASSERT_TRUE(read.ok());
    EXPECT_TRUE(read->empty());
}

TEST(SatelliteListFile, LimitIsKeptAndMayBeSmallerThanCount)
{
    Bytes bytes = ReadHexFixture("orbit/satellite_list_expected.hex");
    bytes[4] = 30; // Limit 30
    auto read = ReadSatelliteList(bytes);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read->size(), 3u);
    EXPECT_EQ(read->capacity(), 30);
    EXPECT_EQ(WriteSatelliteList(read.value())[4], 30); // the current capacity goes back

    bytes[4] = 1; // Limit below Count: grown by Delta while reading
    read = ReadSatelliteList(bytes);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read->size(), 3u);
    // The limit of 1 cannot hold three entries; one step of 10 makes it 11, which is enough.
    EXPECT_EQ(read->capacity(), 11);
}

TEST(SatelliteListFile, DamageIsAnErrorWithOffsetAndField)
{
    const Bytes good = ReadHexFixture("orbit/satellite_list_expected.hex");
    struct Case {
        const char* what;
        Bytes bytes;
        std::size_t offset;
        const char* field;
    };
    // Changes one byte of the good file, so a case holds a single fault and its offset is clear.
    auto with = [&](std::size_t at, std::uint8_t value) {
        Bytes b = good;
        b.at(at) = value;
        return b;
    };
    auto cut = [&](std::size_t size) { return Bytes(good.begin(), good.begin() + static_cast<long>(size)); };
    // The offset is where the faulty field starts. Count bytes 03 7F mean 32515 entries, and 03 80
    // is negative as a signed word; both are refused at the count. With a count of 4 the reader
    // looks for another record at 8 + 3 * 165 = 503 and meets the flag byte. The second record
    // starts at 8 + 165 = 173, with its name length two bytes later at 175.
    const Case cases[] = {
        {"empty file", {}, 0, "satellite list tag"},
        {"wrong tag", with(0, 0x98), 0, "satellite list tag"},
        {"cut in the head", cut(5), 4, "satellite list count"},
        {"count the file cannot hold", with(3, 0x7F), 2, "satellite list count"},
        {"count one more than the entries", with(2, 4), 503, "satellite record tag"},
        {"negative count", with(3, 0x80), 2, "satellite list count"},
        {"foreign record tag", with(173, 151), 173, "satellite record tag"},
        {"name longer than 30", with(175, 31), 175, "name"},
        {"cut in a record", cut(300), 293, "mode name"},
        {"no duplicates byte", cut(good.size() - 1), good.size() - 1, "duplicates flag"},
    };
    for (const Case& c : cases) {
        const auto read = ReadSatelliteList(c.bytes);
        // The error is read just below and exists only for a failed result, so the test stops here
        // if the read succeeded.
        ASSERT_FALSE(read.ok()) << c.what;
        EXPECT_EQ(read.error().offset(), c.offset) << c.what;
        EXPECT_EQ(read.error().field(), c.field) << c.what;
    }
}

TEST(SatelliteList, InsertRuleKeepsTheNewestEpoch)
{
    struct Case {
        double storedEpoch, newEpoch;
        InsertOutcome outcome;
        double kept;
    };
    // An equal epoch leaves the stored record in place; a new one must be strictly later. 96001.0
    // shows that the order holds across a change of year.
    const Case cases[] = {
        {95100.0, 95100.0, InsertOutcome::Discarded, 95100.0},
        {95100.0, 95099.5, InsertOutcome::Discarded, 95100.0},
        {95100.0, 95100.25, InsertOutcome::Replaced, 95100.25},
        {95100.0, 96001.0, InsertOutcome::Replaced, 96001.0},
    };
    for (const Case& c : cases) {
        SatelliteList list;
        SatelliteRecord stored = Sat("AO-10", c.storedEpoch);
        stored.beaconMHz = 145.81;
        list.Insert(stored);
        list.Insert(Sat("UO-11", 95000.0));
        EXPECT_EQ(list.Insert(Sat("AO-10", c.newEpoch)), c.outcome) << c.newEpoch;
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(list[*list.Find("AO-10")].elements.epoch, c.kept);
    }
}

TEST(SatelliteList, OrderIsByUnsignedBytesAndCaseSensitive)
{
    SatelliteList list;
    // The byte C4 is 196 and must sort after the lower-case letters; compared as a signed char it
    // would be negative and come before the space. The hex escape ends at the G, which is no hex
    // digit.
    for (const char* name : {"ao-10", "AO-10", "\xC4GYPTEN", "AO", "9M", " sun", "Z", "AO-1"})
        EXPECT_EQ(list.Insert(Sat(name, 95001.0)), InsertOutcome::Inserted) << name;
    EXPECT_EQ(Names(list), (std::vector<std::string>{" sun", "9M", "AO", "AO-1", "AO-10", "Z", "ao-10", "\xC4GYPTEN"}));
    for (std::size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ(FindSatellite(list, list[i].name), i);
    // A shared beginning is not a match, and the leading space belongs to the sun's name.
    EXPECT_FALSE(FindSatellite(list, "AO-"));
    EXPECT_FALSE(FindSatellite(list, "sun"));
    EXPECT_TRUE(list.Remove("AO"));
    EXPECT_FALSE(list.Remove("AO"));
    // Removing AO moves the later entries down by one, so AO-1 goes from index 3 to 2.
    EXPECT_EQ(FindSatellite(list, "AO-1"), 2u);
}

TEST(SatelliteList, CapacityGrowsByTenAndNeverShrinks)
{
    SatelliteList list;
    EXPECT_EQ(list.capacity(), 10);
    // Ten different names fill the initial capacity exactly; the eleventh entry makes it grow.
    for (int i = 0; i < 10; ++i)
        list.Insert(Sat("S" + std::to_string(100 + i), 95001.0));
    EXPECT_EQ(list.capacity(), 10);
    list.Insert(Sat("T", 95001.0));
    EXPECT_EQ(list.capacity(), 20);
    while (!list.empty())
        list.RemoveAt(0);
    EXPECT_EQ(list.capacity(), 20);
    // The grown capacity goes into the file as the limit even when the list is empty again.
    EXPECT_EQ(WriteSatelliteList(list)[4], 20);
}

// --- the database in a folder

class SatelliteDatabase : public ::testing::Test {
protected:
    // The test framework builds a new fixture object for each test, so tests do not see one
    // another's files.
    TempDir dir;
    std::filesystem::path Dat() const { return dir / kSatelliteFile; }
    std::filesystem::path Bak() const { return dir / kSatelliteBackupFile; }
    std::filesystem::path Bad() const { return dir / kSatelliteDamagedFile; }
    bool Exists(const std::filesystem::path& p) const { return std::filesystem::exists(p); }
    std::vector<std::string> FolderNames() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            names.push_back(entry.path().filename().string());
        // A directory is listed in no particular order, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(SatelliteDatabase, MissingFileGivesTheSunAndWritesNothing)
{
    // An existing backup must survive a load that finds no data file, since it may be the last
    // copy of the user's satellites.
    WriteBytes(Bak(), {1, 2, 3});
    const SatelliteList list = LoadSatelliteList(2026, dir.path());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, " sun");
    // The sun's epoch joins the two digits of the given year to a fixed day: 26079.638 for 2026
    // and 95079.638 for 1995.
    EXPECT_EQ(list[0].elements.epoch, 26079.63819444);
    EXPECT_EQ(list.origin(), ListOrigin::NoFile);
    EXPECT_FALSE(Exists(Dat()));
    EXPECT_EQ(ReadBytes(Bak()), (Bytes{1, 2, 3}));
}

TEST_F(SatelliteDatabase, DamagedFileIsTreatedAsMissingAndLeftAlone)
{
    Bytes damaged = ReadHexFixture("orbit/satellite_list_expected.hex");
    // 250 bytes end inside the second record, so the first one is complete; still, no part of the
    // file is taken over.
    damaged.resize(250);
    WriteBytes(Dat(), damaged);
    WriteBytes(Bak(), {7});
    const SatelliteList list = LoadSatelliteList(2026, dir.path());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.origin(), ListOrigin::DamagedFile);
    EXPECT_NE(list.loadError().find("offset"), std::string::npos) << list.loadError();
    EXPECT_EQ(ReadBytes(Dat()), damaged);
    EXPECT_EQ(ReadBytes(Bak()), (Bytes{7}));
    // Loading alone does not make the copy of the damaged file; that is left to the first save.
    EXPECT_FALSE(Exists(Bad()));
}

TEST_F(SatelliteDatabase, GoodFileWithoutSunGetsBackupThenSun)
{
    SatelliteList two;
    two.Insert(Sat("AO-10", 95100.0));
    two.Insert(Sat("UO-11", 95100.0));
    const Bytes original = WriteSatelliteList(two);
    WriteBytes(Dat(), original);
    const SatelliteList list = LoadSatelliteList(1995, dir.path());
    EXPECT_EQ(Names(list), (std::vector<std::string>{" sun", "AO-10", "UO-11"}));
    // The backup holds the bytes from before the sun was added, so it must be made before the data
    // file is written again.
    EXPECT_EQ(ReadBytes(Bak()), original);
    EXPECT_EQ(ReadBytes(Dat()), WriteSatelliteList(list));
    // Once present the sun is never refreshed.
    const SatelliteList later = LoadSatelliteList(2030, dir.path());
    // A refresh for 2030 would have given 30079.638. The stored sun keeps the year of the first
    // load.
    EXPECT_NEAR(later[0].elements.epoch, 95079.63819444, 1e-6);
    // The second load has nothing to add and so makes no new backup, which would have replaced the
    // original with the file that already has the sun.
    EXPECT_EQ(ReadBytes(Bak()), original);
}

TEST_F(SatelliteDatabase, NoSaveWithoutItsBackup)
{
    SatelliteList two;
    two.Insert(Sat("AO-10", 95100.0));
    const Bytes original = WriteSatelliteList(two);
    WriteBytes(Dat(), original);
    // A directory in the place of the backup makes writing it fail on any platform and without
    // changing permissions.
    std::filesystem::create_directory(Bak()); // SATELLIT.BAK cannot be written
    SatelliteList list = LoadSatelliteList(1995, dir.path());
    // The sun is added in memory although the file could not be updated, so the program can still
    // work with it.
    EXPECT_EQ(Names(list), (std::vector<std::string>{" sun", "AO-10"}));
    EXPECT_EQ(ReadBytes(Dat()), original);
    SaveResult r = EnsureSunEntry(list, 1995, dir.path());
    EXPECT_TRUE(r.ok); // already there
}

TEST_F(SatelliteDatabase, BackupOnlyFromAGoodFile)
{
    WriteBytes(Bak(), {9, 9});
    SatelliteList fresh = LoadSatelliteList(2026, dir.path()); // no file
    SaveResult r = BackupSatelliteList(fresh, dir.path());
    // Having nothing worth a backup is not a failure: ok is true, and written tells that no file
    // was made.
    EXPECT_TRUE(r.ok);
    EXPECT_FALSE(r.written);
    EXPECT_EQ(ReadBytes(Bak()), (Bytes{9, 9}));

    // The tag is right but the count is cut off, so this loads as a damaged file.
    WriteBytes(Dat(), {0x97, 0x00, 0x05});
    SatelliteList damaged = LoadSatelliteList(2026, dir.path());
    EXPECT_FALSE(BackupSatelliteList(damaged, dir.path()).written);
    EXPECT_EQ(ReadBytes(Bak()), (Bytes{9, 9}));

    std::filesystem::remove(Dat());
    SaveSatelliteList(fresh, dir.path());
    // The list is loaded again because its origin decides whether a backup is made, and fresh was
    // created when there was no file.
    SatelliteList good = LoadSatelliteList(2026, dir.path());
    r = BackupSatelliteList(good, dir.path());
    EXPECT_TRUE(r.written);
    EXPECT_EQ(ReadBytes(Bak()), ReadBytes(Dat()));
}

TEST_F(SatelliteDatabase, DamagedFileIsKeptAsBadOnceBeforeItIsWrittenOver)
{
    const Bytes damaged = {0x42, 0x41, 0x44};
    WriteBytes(Dat(), damaged);
    // The list remembers that it came from a damaged file, which makes the next save put that file
    // aside first.
    SatelliteList list = LoadSatelliteList(2026, dir.path());
    list.Insert(Sat("AO-10", 95100.0));
    const SaveResult first = SaveSatelliteList(list, dir.path());
    EXPECT_TRUE(first.ok);
    EXPECT_TRUE(first.written);
    EXPECT_TRUE(first.keptDamagedFile);
    EXPECT_EQ(ReadBytes(Bad()), damaged);
    EXPECT_EQ(ReadBytes(Dat()), WriteSatelliteList(list));

    list.Insert(Sat("UO-11", 95100.0));
    const SaveResult second = SaveSatelliteList(list, dir.path());
    EXPECT_TRUE(second.written);
    // The data file is now a good one. Copying it again would replace the user's damaged original,
    // which might still be recovered by hand.
    EXPECT_FALSE(second.keptDamagedFile);
    EXPECT_EQ(ReadBytes(Bad()), damaged);
    // Only the three files: no temporary is left behind.
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"SATELLIT.BAD", "SATELLIT.DAT"}));
}

TEST_F(SatelliteDatabase, FailedSaveLeavesTheFileAsItWas)
{
    SatelliteList list = LoadSatelliteList(2026, dir.path());
    // A first save gives the folder a good file, against which the failed one can be compared.
    SaveSatelliteList(list, dir.path());
    const Bytes before = ReadBytes(Dat());
    list.Insert(Sat(std::string(31, 'X'), 95100.0)); // a name the file cannot hold
    const SaveResult r = SaveSatelliteList(list, dir.path());
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.written);
    EXPECT_NE(r.error.find("name"), std::string::npos) << r.error;
    // The name is refused before the data file is replaced, so the earlier contents stay byte for
    // byte.
    EXPECT_EQ(ReadBytes(Dat()), before);
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"SATELLIT.DAT"}));
}

TEST_F(SatelliteDatabase, WorksOnBareNamesInTheCurrentDirectory)
{
    // As a local, cd ends before the fixture's temporary folder, a member, is removed.
    tarvik::test::ScopedCurrentDir cd(dir.path());
    SatelliteList list = LoadSatelliteList(2026);
    list.Insert(Sat("AO-10", 95100.0));
    EXPECT_TRUE(SaveSatelliteList(list).written);
    // The path is built from the temporary folder, so this proves that the bare name went to the
    // current directory and not elsewhere.
    EXPECT_TRUE(Exists(Dat()));
    // The two entries are AO-10 and the sun, which the first load supplied because there was no
    // file.
    EXPECT_EQ(LoadSatelliteList(2026).size(), 2u);
}
