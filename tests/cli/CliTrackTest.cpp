// tarvik-cli track against python3-sgp4: with --model sgp4 the rotator's
// positions and the Doppler-corrected downlink of every second of the ISS's
// pass of 21 January 2018 agree with tests/fixtures/map/track_reference.csv
// (made by tools/make_track_fixture.py from SGP4's own velocity); the range
// rate is the one at the instant, not a second later. The frequencies are
// each satellite's own from TARVIK.INI, else its beacon.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "map/StationControlSettings.h"
#include "tests/cli/CliRun.h"
#include "tests/support/TestSupport.h"

namespace tarvik {
namespace {

namespace fs = std::filesystem;
using test::Cli;
using test::Fixture;
using test::TempDir;

constexpr double kLightKmS = 299792.458;

struct Reference {
    double azimuth = 0, elevation = 0, rangeRate = 0;
};

std::map<std::string, Reference> ReadReference()
{
    std::ifstream in(Fixture("map/track_reference.csv"));
    std::map<std::string, Reference> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#' || line.rfind("station,", 0) == 0)
            continue;
        char time[32] = {};
        Reference r;
        double range = 0;
        if (std::sscanf(line.c_str(), "%31[^,],%lf,%lf,%lf,%lf", time, &r.azimuth, &r.elevation, &range, &r.rangeRate)
            == 5)
            rows[time] = r;
    }
    return rows;
}

struct TrackLine {
    double azimuth = 0, elevation = 0, downlink = 0, uplink = 0;
    bool tuned = false; ///< the radio got a command at this line (its frequencies are of this second)
};

std::map<std::string, TrackLine> ParseTrack(const std::string& out)
{
    std::map<std::string, TrackLine> lines;
    std::istringstream in(out);
    std::string line;
    double lastDownlink = 0;
    while (std::getline(in, line)) {
        char time[32] = {};
        TrackLine t;
        if (std::sscanf(line.c_str(), "%31s %lf %lf %lf %lf", time, &t.azimuth, &t.elevation, &t.downlink, &t.uplink)
            != 5)
            continue;
        t.tuned = t.downlink != lastDownlink;
        lastDownlink = t.downlink;
        lines[time] = t;
    }
    return lines;
}

class CliTrack : public ::testing::Test {
protected:
    TempDir dir;
    void SetUp() override
    {
        fs::copy_file(Fixture("cli/STATION.INI"), dir / "TARVIK.INI");
        ASSERT_EQ(Cli({"--dir", dir.path().string(), "import", "tle", Fixture("orbit/sgp4_sets.tle").string()}).code,
                  0);
    }
    std::map<std::string, TrackLine> Track(std::vector<std::string> extra)
    {
        std::vector<std::string> args = {"--dir", dir.path().string(), "track", "ISS (ZARYA)",
                                         "--from", "2018-01-21T22:14",  "--to", "2018-01-21T22:27",
                                         // a position every second: each line holds the position then
                                         "--rotator-step", "0.001"};
        args.insert(args.end(), extra.begin(), extra.end());
        const auto r = Cli(args);
        EXPECT_EQ(r.code, 0) << r.err;
        return ParseTrack(r.out);
    }
};

TEST_F(CliTrack, Sgp4PointingAndDopplerAgreeWithPythonSgp4)
{
    const auto reference = ReadReference();
    ASSERT_GE(reference.size(), 25u);
    const auto sgp4 = Track({"--model", "sgp4", "--downlink", "437.8", "--uplink", "145.99"});
    const auto j2 = Track({"--downlink", "437.8", "--uplink", "145.99"});
    int compared = 0, tuned = 0;
    double worstLook = 0, worstDoppler = 0, j2Doppler = 0;
    for (const auto& [time, ref] : reference) {
        const auto it = sgp4.find(time);
        ASSERT_NE(it, sgp4.end()) << "no line at " << time;
        const TrackLine& t = it->second;
        ++compared;
        // The azimuth in the rotator's numbers: a turn more past north on 0-450.
        const double az = std::remainder(t.azimuth - ref.azimuth, 360.0);
        worstLook = std::max({worstLook, std::fabs(az), std::fabs(t.elevation - ref.elevation)});
        // The radio is tuned again once it is 10 Hz off: compared where it was.
        const double down = 437.8e6 * (1 - ref.rangeRate / kLightKmS);
        const double up = 145.99e6 / (1 - ref.rangeRate / kLightKmS);
        if (t.tuned) {
            ++tuned;
            worstDoppler =
                std::max({worstDoppler, std::fabs(t.downlink - down), std::fabs(t.uplink - up) * 437.8 / 145.99});
        }
        if (const auto other = j2.find(time); other != j2.end() && other->second.tuned)
            j2Doppler = std::max(j2Doppler, std::fabs(other->second.downlink - down));
    }
    EXPECT_GE(compared, 25);
    EXPECT_GE(tuned, 15);
    // Printed to 0.1° and 1 Hz: SGP4 here and in python3-sgp4 agree to those.
    EXPECT_LE(worstLook, 0.06);
    EXPECT_LE(worstDoppler, 2.0) << "a rate a second off the instant is up to 80 Hz off";
    // The J2 model a day after the epoch is another orbit: --model matters.
    EXPECT_GT(j2Doppler, 10.0);
}

TEST_F(CliTrack, FrequenciesAreTheSatellitesOwnAndOptionsAreChecked)
{
    // No entry and no beacon: nothing to tune.
    auto lines = Track({"--model", "sgp4"});
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.begin()->second.downlink, 0);
    // Its own entry in TARVIK.INI.
    map::SatelliteRadio iss;
    iss.downlinkHz = 437.8e6;
    iss.uplinkHz = 145.99e6;
    ASSERT_TRUE(map::WriteSatelliteRadios(dir / "TARVIK.INI", {{"ISS (ZARYA)", iss}}));
    lines = Track({"--model", "sgp4"});
    int tuned = 0;
    for (const auto& [time, t] : lines) {
        if (t.downlink == 0)
            continue; // the rotator set to the AOS point before it
        ++tuned;
        EXPECT_NEAR(t.downlink, 437.8e6, 25e3) << time;
        EXPECT_NEAR(t.uplink, 145.99e6, 10e3) << time;
    }
    EXPECT_GT(tuned, 100);

    for (const auto& [args, message] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"--model", "sgp5"}, "--model wants j2 or sgp4, not sgp5"},
             {{"--model"}, "--model needs a value"},
             {{"--rotator-speed", "0"}, "--rotator-speed needs degrees a second from 0.1 to 90"},
         }) {
        std::vector<std::string> all = {"--dir", dir.path().string(), "track", "ISS (ZARYA)", "--from",
                                        "2018-01-21T22:14", "--to", "2018-01-21T22:27"};
        all.insert(all.end(), args.begin(), args.end());
        const auto r = Cli(all);
        EXPECT_EQ(r.code, 2) << message;
        EXPECT_EQ(r.err, "tarvik-cli: " + message + "\n");
    }
}

} // namespace
} // namespace tarvik
