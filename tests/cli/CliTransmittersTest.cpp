// tarvik-cli import transmitters, transmitters NAME (text and --json, the
// JSON read back by python3's own parser) and track --transmitter, on the
// shipped database with its catalogue numbers and the SatNOGS-format fixture.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>

#include "tests/cli/CliRun.h"
#include "tests/support/ElementServer.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestSupport.h"

namespace tarvik {
namespace {

namespace fs = std::filesystem;
using test::Cli;

const std::string kList = test::Fixture("transmitters/satnogs_transmitters.json").string();

class CliTransmitters : public ::testing::Test {
protected:
    test::TempDir dir;
    std::string d;
    void SetUp() override
    {
        d = dir.path().string();
        fs::copy_file(test::DataFile("SATELLIT.DAT"), dir / "SATELLIT.DAT");
        fs::copy_file(test::Fixture("cli/STATION.INI"), dir / "TARVIK.INI");
        // The update writes the catalogue numbers (SATELLIT.SGP) the import matches by.
        ASSERT_EQ(Cli({"--dir", d, "import", "tle", test::DataFile("amateur.tle").string()}).code, 0);
        const auto r = Cli({"--dir", d, "import", "transmitters", kList});
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.out, kList + ": 11 active transmitters of 5 satellites taken over (15 transmitters in the list; 1 "
                                 "satellite not in the database)\n");
    }
};

TEST_F(CliTransmitters, ListsASatellitesTransmittersWithItsMainDownlink)
{
    auto r = Cli({"--dir", d, "transmitters", "FO-29"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "Fo-29 (24278): 2 transmitters\n"
                     "1. Transponder: down 435.800-435.900 MHz, up 145.900-146.000 MHz, USB, inverting - Mode V/U "
                     "linear transponder \xE2\x80\x93 JAS-2\n"
                     "2. Transmitter: down 435.795 MHz, CW - CW beacon [main downlink]\n");
    // By catalogue number too; a satellite without any.
    r = Cli({"--dir", d, "transmitters", "39444"});
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("1. Transmitter: down 145.935 MHz, BPSK, 1200 Bd - BPSK telemetry [main downlink]"),
              std::string::npos)
        << r.out;
    r = Cli({"--dir", d, "transmitters", "AO-27"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "tarvik-cli: Ao-27 has no transmitters (tarvik-cli import transmitters FILE takes them from a "
                     "SatNOGS DB list)\n");
    for (const auto& [args, message] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"transmitters"}, "usage: tarvik-cli [--dir DIR] transmitters NAME [--json]"},
             {{"transmitters", "AO-7", "--xml"}, "unknown option --xml"},
             {{"transmitters", "AO-7", "FO-29"}, "one satellite name only"},
             {{"import", "transmitters"}, "usage: tarvik-cli [--dir DIR] import transmitters FILE"},
         }) {
        std::vector<std::string> all = {"--dir", d};
        all.insert(all.end(), args.begin(), args.end());
        r = Cli(all);
        EXPECT_EQ(r.code, 2) << message;
        EXPECT_EQ(r.err, "tarvik-cli: " + message + "\n");
    }
}

TEST_F(CliTransmitters, JsonReadsBackInPython)
{
    const auto r = Cli({"--dir", d, "transmitters", "AO-7", "--json"});
    ASSERT_EQ(r.code, 0) << r.err;
    const fs::path file = dir / "ao7.json";
    test::WriteText(file, r.out);
    // Printed by python3 from the JSON: one line per transmitter.
    const auto py = test::RunProgram(
        {"/usr/bin/" + test::OutsideProgram("python3"), "-c",
         "import json, sys\n"
         "d = json.load(open(sys.argv[1]))\n"
         "print(d['name'], d['catalogueNumber'], len(d['transmitters']))\n"
         "for t in d['transmitters']:\n"
         "    print(t['number'], t['type'], t['downlinkHz'], t['uplinkHz'], t['downlinkLowHz'], t['downlinkHighHz'],\n"
         "          t['mode'], t['radioDownlinkMode'], t['radioUplinkMode'], t['inverting'], t['baud'],\n"
         "          t['mainDownlink'], t['uuid'])\n",
         file.string()},
        std::chrono::seconds(30));
    ASSERT_EQ(py.code, 0) << py.err;
    EXPECT_EQ(py.out, "Ao-7 7530 3\n"
                      "1 Transponder 145950000 432150000 145925000 145975000 USB USB LSB True None False "
                      "aO7ModeBLinearXq2Rz8Kd\n"
                      "2 Transponder 29450000 145900000 29400000 29500000 USB USB USB False None False "
                      "aO7ModeALinearVv3Pq1Ls\n"
                      "3 Transmitter 145977500 None 145977500 None CW CW  False None True aO7BeaconCwMm7Tn4Hq9Wd\n");
}

TEST_F(CliTransmitters, TrackTunesTheChosenTransmitterOrTheMainDownlink)
{
    const auto track = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = {"--dir", d, "track", "ISS (ZARYA)", "--from", "2018-01-21T22:14",
                                         "--to", "2018-01-21T22:27"};
        args.insert(args.end(), extra.begin(), extra.end());
        return Cli(args);
    };
    struct Case {
        std::vector<std::string> extra;
        double downlinkHz, uplinkHz;
    };
    // The voice repeater; without a choice, the main downlink (and no uplink).
    for (const Case& c : {Case{{"--transmitter", "1"}, 437.8e6, 145.99e6}, Case{{}, 145.8e6, 0},
                          Case{{"--transmitter", "2", "--uplink", "145.9"}, 145.825e6, 145.9e6}}) {
        const auto r = track(c.extra);
        ASSERT_EQ(r.code, 0) << r.err;
        std::istringstream in(r.out);
        std::string time;
        double az = 0, el = 0, down = 0, up = 0;
        int tuned = 0;
        while (in >> time >> az >> el >> down >> up) {
            in.ignore(100, '\n');
            if (down == 0)
                continue; // the rotator set to the AOS point before it
            ++tuned;
            // The Doppler shift of a low orbit: at most 25 kHz at 437.8 MHz.
            EXPECT_NEAR(down, c.downlinkHz, c.downlinkHz * 6e-5) << time;
            EXPECT_NEAR(up, c.uplinkHz, c.uplinkHz * 6e-5) << time;
            EXPECT_NE(down, c.downlinkHz) << "Doppler corrected";
        }
        EXPECT_GT(tuned, 50);
    }
    auto r = track({"--transmitter", "4"});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, "tarvik-cli: Iss (zarya) has 3 transmitters: --transmitter takes 1 to 3\n");
    r = track({"--transmitter", "0"});
    EXPECT_EQ(r.err, "tarvik-cli: --transmitter needs the number of one of the satellite's transmitters (1, 2, ...)\n");
}

TEST_F(CliTransmitters, ADamagedListIsRefusedAndChangesNothing)
{
    const auto before = test::ReadBytes(dir / "SATELLIT.TRX");
    const fs::path cut = dir / "cut.json";
    const std::string whole = test::ReadText(kList);
    test::WriteText(cut, whole.substr(0, whole.size() - 40));
    auto r = Cli({"--dir", d, "import", "transmitters", cut.string()});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err.rfind("tarvik-cli: " + cut.string() + " is no SatNOGS transmitter list: it is no JSON or is cut "
                          "short", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("Nothing has been changed.\n"), std::string::npos) << r.err;
    r = Cli({"--dir", d, "import", "transmitters", (dir / "none.json").string()});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("cannot be read"), std::string::npos) << r.err;
    EXPECT_EQ(test::ReadBytes(dir / "SATELLIT.TRX"), before);
}

// update fetches TARVIK.INI's transmitter lists within the element
// download's limits: one that trickles in is stopped at the time limit, and
// nothing is changed, the element sets neither.
TEST(CliUpdateTransmitters, TheListsComeWholeWithinTheLimitsOrNothingChanges)
{
    test::TempDir served;
    fs::copy_file(test::DataFile("amateur.tle"), served / "amateur.tle");
    fs::copy_file(kList, served / "list.json");
    test::WriteText(served / "nomatch.json",
                    R"([{"uuid": "x", "description": "Beacon", "alive": true, "type": "Transmitter", )"
                    R"("downlink_low": 437000000, "mode": "FM", "norad_cat_id": 99999, "status": "active"}])");
    test::ElementServer server(served.path());
    ASSERT_TRUE(server.running());
    struct Case {
        std::string path, settings, says;
        int code;
    };
    const Case cases[] = {
        {"file/list.json", "", "the transmitter lists: 11 active transmitters of 5 satellites taken over", 0},
        {"trickle/list.json", "ElementTimeLimit= 2\r\n", "did not end within its time limit of 2 seconds", 2},
        {"file/amateur.tle", "", "/file/amateur.tle is no SatNOGS transmitter list: it is no JSON", 2},
        // Matched only once the sets are in: those are kept, and the message says so.
        {"file/nomatch.json", "", "The transmitters have not been changed; the element sets above were taken over.", 2},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        fs::copy_file(test::DataFile("SATELLIT.DAT"), dir / "SATELLIT.DAT");
        test::WriteText(dir / "TARVIK.INI",
                        "[Tarvik for Windows]\r\n" + c.settings + "TransmitterUrl1= " + server.Url(c.path) + "\r\n");
        const auto database = test::ReadBytes(dir / "SATELLIT.DAT");
        const auto r = test::RunProgram({TARVIK_CLI_PROGRAM, "--dir", dir.path().string(), "update", "--url",
                                         server.Url("file/amateur.tle")},
                                        std::chrono::seconds(20));
        EXPECT_EQ(r.code, c.code) << c.path << ": " << r.err;
        EXPECT_NE((r.out + r.err).find(c.says), std::string::npos) << r.out << r.err;
        EXPECT_EQ(fs::exists(dir / "SATELLIT.TRX"), c.code == 0) << c.path;
        EXPECT_EQ(r.err.find("Nothing has been changed"), std::string::npos) << c.path << ": " << r.err;
        if (c.code != 0 && c.path != "file/nomatch.json") {
            EXPECT_EQ(test::ReadBytes(dir / "SATELLIT.DAT"), database) << c.path;
            EXPECT_FALSE(fs::exists(dir / "SATELLIT.SGP")) << c.path;
        }
    }
}

} // namespace
} // namespace tarvik
