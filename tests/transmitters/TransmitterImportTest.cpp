// A SatNOGS DB transmitter list (tests/fixtures/transmitters, written in the
// API's format for five shipped satellites, one satellite the database lacks
// and one without a catalogue number) goes into SATELLIT.TRX by catalogue
// number, through SATELLIT.SGP; only active transmitters are kept, as
// python3's own JSON reader counts them; SATELLIT.DAT is not written. A
// damaged or hostile list changes nothing and says why.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <filesystem>
#include <map>
#include <sstream>

#include "orbit/ElementImportFrame.h"
#include "orbit/SatelliteList.h"
#include "orbit/Transmitters.h"
#include "orbit/transmitters/TransmitterImport.h"
#include "stream/FileLock.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestSupport.h"

namespace tarvik::orbit::transmitters {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path kList = test::Fixture("transmitters/satnogs_transmitters.json");

/// The shipped database with its SGP4 companion (its catalogue numbers), as an
/// update with the shipped two-line file leaves it.
class TransmitterImport : public ::testing::Test {
protected:
    test::TempDir dir;
    void SetUp() override
    {
        fs::copy_file(test::DataFile("SATELLIT.DAT"), dir / "SATELLIT.DAT");
        ASSERT_TRUE(ImportElementFile(test::DataFile("amateur.tle"), ElementFileFormat::TwoLine, ImportMode::Update,
                                      2026, {}, nullptr, dir.path()));
        ASSERT_TRUE(fs::exists(dir / "SATELLIT.SGP"));
        database = test::ReadBytes(dir / "SATELLIT.DAT");
    }
    std::vector<std::uint8_t> database;
};

/// Catalogue number -> active transmitters, as python3's json module reads the list.
std::map<long, int> ActiveByPython(const fs::path& list)
{
    const auto run = test::RunProgram(
        {"/usr/bin/" + test::OutsideProgram("python3"), "-c",
         "import json, sys\n"
         "for t in json.load(open(sys.argv[1])):\n"
         "    if t['norad_cat_id'] and t['alive'] and t['status'] == 'active':\n"
         "        print(t['norad_cat_id'])\n",
         list.string()},
        30s);
    EXPECT_EQ(run.code, 0) << run.err;
    std::map<long, int> counts;
    std::istringstream in(run.out);
    for (long n = 0; in >> n;)
        ++counts[n];
    return counts;
}

TEST_F(TransmitterImport, ActiveTransmittersGoToTheirSatellitesByCatalogueNumber)
{
    const TransmitterImportSummary s = ImportTransmitterFile(kList, dir.path());
    ASSERT_EQ(s.stop, TransmitterImportStop::None) << TransmitterImportMessage(s, "list");
    EXPECT_EQ(s.entries, 15);
    EXPECT_EQ(s.satellites, 5);
    EXPECT_EQ(s.active, 11);
    EXPECT_EQ(s.unmatched, 1);
    EXPECT_EQ(TransmitterImportMessage(s, "list.json"),
              "list.json: 11 active transmitters of 5 satellites taken over (15 transmitters in the list; 1 "
              "satellite not in the database)");
    EXPECT_EQ(test::ReadBytes(dir / "SATELLIT.DAT"), database) << "SATELLIT.DAT is only read";

    const TransmitterCompanion companion = ReadTransmitterFile(dir.path());
    std::map<long, int> counts;
    for (const auto& [name, satellite] : companion)
        counts[satellite.catalogueNumber] += int(satellite.transmitters.size());
    auto expected = ActiveByPython(kList);
    expected.erase(98765); // no such satellite in the database
    EXPECT_EQ(counts, expected);

    // Each satellite's, in the list's order, with its main downlink.
    struct Case {
        const char* name;
        long number;
        std::size_t count;
        double mainDownlinkHz;
    };
    for (const Case& c : {Case{"Ao-7", 7530, 3, 145977500}, Case{"Fo-29", 24278, 2, 435795000},
                          Case{"So-50", 27607, 1, 436795000}, Case{"Ao-73", 39444, 2, 145935000},
                          Case{"Iss (zarya)", 25544, 3, 145800000}}) {
        const SatelliteTransmitters* found = FindTransmitters(companion, c.name);
        ASSERT_NE(found, nullptr) << c.name;
        EXPECT_EQ(found->catalogueNumber, c.number) << c.name;
        EXPECT_EQ(found->transmitters.size(), c.count) << c.name;
        ASSERT_NE(MainDownlink(found->transmitters), nullptr) << c.name;
        EXPECT_EQ(DownlinkHz(*MainDownlink(found->transmitters)), c.mainDownlinkHz) << c.name;
    }
    const Transmitter& modeB = FindTransmitters(companion, "Ao-7")->transmitters[0];
    EXPECT_EQ(modeB.uuid, "aO7ModeBLinearXq2Rz8Kd");
    EXPECT_EQ(modeB.type, "Transponder");
    EXPECT_EQ(modeB.mode, "USB");
    EXPECT_TRUE(modeB.inverting);
    EXPECT_EQ(DownlinkHz(modeB), 145950000);
    EXPECT_EQ(UplinkHz(modeB), 432150000);
    EXPECT_EQ(TransmitterFrequencies(modeB), "down 145.925-145.975 MHz, up 432.125-432.175 MHz, USB, inverting");
    // UTF-8 in the list, the Windows character set in the file (an en dash).
    EXPECT_EQ(FindTransmitters(companion, "Fo-29")->transmitters[0].description,
              "Mode V/U linear transponder \x96 JAS-2");
    const Transmitter& telemetry = FindTransmitters(companion, "Ao-73")->transmitters[0];
    EXPECT_EQ(TransmitterFrequencies(telemetry), "down 145.935 MHz, BPSK, 1200 Bd");
}

TEST_F(TransmitterImport, ALaterListReplacesTheSatellitesItNamesAndNoOthers)
{
    ASSERT_EQ(ImportTransmitterFile(kList, dir.path()).stop, TransmitterImportStop::None);
    // SO-50 with another transmitter; AO-7's all dead.
    const std::string later = R"([
      {"uuid": "x1", "description": "New FM", "alive": true, "type": "Transceiver", "uplink_low": 145850000,
       "uplink_high": null, "downlink_low": 436800000, "downlink_high": null, "mode": "FM", "invert": false,
       "baud": null, "norad_cat_id": 27607, "status": "active"},
      {"uuid": "x2", "description": "Off", "alive": false, "type": "Transmitter", "uplink_low": null,
       "uplink_high": null, "downlink_low": 145977500, "downlink_high": null, "mode": "CW", "invert": false,
       "baud": null, "norad_cat_id": 7530, "status": "inactive"}])";
    const TransmitterImportSummary s = ImportTransmitterText(later, dir.path());
    ASSERT_EQ(s.stop, TransmitterImportStop::None);
    EXPECT_EQ(s.satellites, 2);
    EXPECT_EQ(s.active, 1);
    const TransmitterCompanion companion = ReadTransmitterFile(dir.path());
    EXPECT_EQ(FindTransmitters(companion, "Ao-7"), nullptr);
    ASSERT_NE(FindTransmitters(companion, "So-50"), nullptr);
    ASSERT_EQ(FindTransmitters(companion, "So-50")->transmitters.size(), 1u);
    EXPECT_EQ(FindTransmitters(companion, "So-50")->transmitters[0].description, "New FM");
    EXPECT_EQ(FindTransmitters(companion, "Fo-29")->transmitters.size(), 2u) << "not in the later list: kept";
}

TEST_F(TransmitterImport, AKeptFileItCannotReadIsNeitherReplacedNorLost)
{
    // What the other satellites keep is in SATELLIT.TRX: one this program
    // cannot read as its own is left as it is, and the import says why.
    const std::string otherVersion = "TARVIK transmitters 2\r\n7530\tAo-7\tu\tTransmitter\t145977500\r\n";
    const std::string tooLarge(kMaxTransmitterTextBytes + 1, ' ');
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* detail;
    };
    const fs::path trx = dir / kTransmitterFile;
    const Case cases[] = {
        {"another version", [&] { test::WriteText(trx, otherVersion); }, "does not begin with"},
        {"no header at all", [&] { test::WriteText(trx, "\r\n"); }, "does not begin with"},
        {"larger than any", [&] { test::WriteText(trx, tooLarge); }, "larger than 16 MB"},
        {"a folder", [&] { fs::create_directory(trx); }, "cannot be opened"},
    };
    for (const Case& c : cases) {
        fs::remove_all(trx);
        c.make();
        const auto before = fs::is_regular_file(trx) ? test::ReadText(trx) : std::string();
        const TransmitterImportSummary s = ImportTransmitterFile(kList, dir.path());
        EXPECT_EQ(s.stop, TransmitterImportStop::CompanionUnreadable) << c.what;
        const std::string message = TransmitterImportMessage(s, "list.json");
        EXPECT_NE(message.find(c.detail), std::string::npos) << c.what << ": " << message;
        EXPECT_NE(message.find("Nothing has been changed."), std::string::npos) << message;
        if (fs::is_regular_file(trx))
            EXPECT_TRUE(test::ReadText(trx) == before) << c.what << ": the file is as it was";
        else
            EXPECT_TRUE(fs::is_directory(trx)) << c.what;
    }
    fs::remove_all(trx);
    EXPECT_EQ(ImportTransmitterFile(kList, dir.path()).stop, TransmitterImportStop::None) << "none yet: made anew";
}

TEST_F(TransmitterImport, ADamagedOrHostileListChangesNothingAndSaysWhy)
{
    ASSERT_EQ(ImportTransmitterFile(kList, dir.path()).stop, TransmitterImportStop::None);
    const auto before = test::ReadBytes(dir / "SATELLIT.TRX");
    const std::string good = test::ReadText(kList);
    const auto entry = [](const std::string& field) {
        return R"([{"uuid": "u1", "alive": true, "downlink_low": 145800000, "norad_cat_id": 25544, )" + field + "}]";
    };
    struct Case {
        std::string text;
        TransmitterImportStop stop;
        std::string message;
    };
    const Case cases[] = {
        {good.substr(0, good.size() / 2), TransmitterImportStop::Damaged, "it is no JSON or is cut short"},
        {"Satellite: AO-7\r\nEpoch time: 18020.9\r\n", TransmitterImportStop::Damaged, "it is no JSON"},
        {R"({"count": 3})", TransmitterImportStop::Damaged, "it is no list of transmitters"},
        {"[]", TransmitterImportStop::Damaged, "it holds no transmitters"},
        {"[1, 2]", TransmitterImportStop::Damaged, "transmitter 1 is not an object"},
        {entry(R"("uplink_low": "145.9 MHz")"), TransmitterImportStop::Damaged,
         "transmitter 1 (u1): \"uplink_low\" is not a number"},
        {entry(R"("downlink_high": -5)"), TransmitterImportStop::Damaged,
         "transmitter 1 (u1): \"downlink_high\" is not a frequency from 0 to 1 THz"},
        {entry(R"("uplink_high": 1e300)"), TransmitterImportStop::Damaged, "is not a frequency from 0 to 1 THz"},
        {entry(R"("invert": "yes")"), TransmitterImportStop::Damaged, "\"invert\" is neither true nor false"},
        {entry(R"("mode": 7)"), TransmitterImportStop::Damaged, "\"mode\" is not a text"},
        {R"([{"uuid": "u2", "norad_cat_id": 25544.5}])", TransmitterImportStop::Damaged,
         "transmitter 1 (u2): \"norad_cat_id\" is not a catalogue number from 1 to 339999"},
        {R"([{"uuid": "u3", "norad_cat_id": "25544"}])", TransmitterImportStop::Damaged, "\"norad_cat_id\""},
        {R"([{"uuid": "u4", "alive": true, "downlink_low": 1, "norad_cat_id": 98765}])",
         TransmitterImportStop::NoneMatched, "none of its 1 transmitter belongs to a satellite of the database"},
        {std::string(500, '[') + std::string(500, ']'), TransmitterImportStop::Damaged,
         "transmitter 1 is not an object"},
        {std::string(100000, '[') + std::string(100000, ']'), TransmitterImportStop::Damaged, "it is no JSON"},
    };
    for (const Case& c : cases) {
        const TransmitterImportSummary s = ImportTransmitterText(c.text, dir.path());
        EXPECT_EQ(s.stop, c.stop) << c.message;
        const std::string message = TransmitterImportMessage(s, "list.json");
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
        EXPECT_NE(message.find("Nothing has been changed."), std::string::npos) << message;
        EXPECT_EQ(test::ReadBytes(dir / "SATELLIT.TRX"), before) << c.message;
    }

    // Files that are no list: too large, a folder, a device, missing.
    const fs::path large = dir / "large.json";
    {
        std::string text = "[" + std::string(kMaxTransmitterTextBytes, ' ') + "]";
        test::WriteText(large, text);
    }
    for (const auto& [file, stop] : std::vector<std::pair<fs::path, TransmitterImportStop>>{
             {large, TransmitterImportStop::TooLarge},
             {dir.path(), TransmitterImportStop::Unreadable},
             {"/dev/zero", TransmitterImportStop::Unreadable},
             {dir / "missing.json", TransmitterImportStop::Unreadable}}) {
        EXPECT_EQ(ImportTransmitterFile(file, dir.path()).stop, stop) << file;
    }
    TransmitterImportSummary tooLarge;
    tooLarge.stop = TransmitterImportStop::TooLarge;
    EXPECT_NE(TransmitterImportMessage(tooLarge, "large.json").find("larger than any"), std::string::npos);
    EXPECT_EQ(test::ReadBytes(dir / "SATELLIT.TRX"), before);
    EXPECT_EQ(test::ReadBytes(dir / "SATELLIT.DAT"), database);
}

TEST_F(TransmitterImport, ItWaitsForTheDatabaseLockAndNeedsCatalogueNumbers)
{
    {
        const auto held = stream::FileLock::Acquire(dir / kSatelliteLockFile, 1s);
        ASSERT_TRUE(held);
        const TransmitterImportSummary s = ImportTransmitterFile(kList, dir.path(), 100ms);
        EXPECT_EQ(s.stop, TransmitterImportStop::DatabaseBusy);
        EXPECT_EQ(TransmitterImportMessage(s, "list"), kDatabaseInUseMessage);
        EXPECT_FALSE(fs::exists(dir / "SATELLIT.TRX"));
    }
    // Without SATELLIT.SGP no satellite has a catalogue number.
    fs::remove(dir / "SATELLIT.SGP");
    TransmitterImportSummary s = ImportTransmitterFile(kList, dir.path());
    EXPECT_EQ(s.stop, TransmitterImportStop::NoCatalogueNumbers);
    EXPECT_NE(TransmitterImportMessage(s, "list").find("SATELLIT.SGP"), std::string::npos);
    fs::remove(dir / "SATELLIT.DAT");
    s = ImportTransmitterFile(kList, dir.path());
    EXPECT_EQ(s.stop, TransmitterImportStop::NoDatabase);
    EXPECT_FALSE(fs::exists(dir / "SATELLIT.TRX"));
}

TEST(TransmitterCompanion, RoundTripWithDamagedLinesLeftOut)
{
    TransmitterCompanion companion;
    Transmitter a;
    a.uuid = "u1";
    a.description = "Two\tcolumns\r\nand lines";
    a.type = "Transponder";
    a.downlinkLowHz = 435800000;
    a.downlinkHighHz = 435900000;
    a.uplinkLowHz = 145900000;
    a.uplinkHighHz = 146000000;
    a.mode = "USB";
    a.inverting = true;
    Transmitter b;
    b.downlinkLowHz = 145935000;
    b.baud = 1200;
    companion["Fo-29"] = {24278, {a, b}};
    companion["Bad\tname"] = {1, {b}};
    const std::string text = WriteTransmitterCompanion(companion);
    EXPECT_EQ(text.substr(0, kTransmitterHeader.size() + 2), std::string(kTransmitterHeader) + "\r\n");
    EXPECT_NE(text.find("\t435800000\t435900000\t145900000\t146000000\tUSB\t1\t0\t"), std::string::npos)
        << "frequencies in plain digits, never with an exponent:\n" << text;
    TransmitterCompanion back = ReadTransmitterCompanion(text);
    ASSERT_EQ(back.size(), 1u) << "a name with a tab cannot be a key";
    a.description = "Two columns  and lines";
    EXPECT_EQ(back["Fo-29"], (SatelliteTransmitters{24278, {a, b}}));

    // Lines that are not whole are left out; the others stay.
    const std::string damaged = text + "24278\tFo-29\tu3\tTransmitter\t-1\t0\t0\t0\tCW\t0\t0\tnegative\r\n"
        + "24278\tFo-29\tu4\tTransmitter\t1\t0\t0\t0\tCW\t2\t0\tnot a flag\r\n" + "24278\tFo-29\tcut\r\n"
        + "x\tFo-29\tu5\tTransmitter\t1\t0\t0\t0\tCW\t0\t0\tno number\r\n";
    EXPECT_EQ(ReadTransmitterCompanion(damaged), back);
    EXPECT_TRUE(ReadTransmitterCompanion("TARVIK transmitters 2\r\n" + text.substr(23)).empty());
}

} // namespace
} // namespace tarvik::orbit::transmitters
