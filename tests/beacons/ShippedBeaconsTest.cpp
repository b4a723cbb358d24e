// The beacons of the shipped database come from gr-satellites' files (the
// subset in tools/beacons/satyaml/), matched by catalogue number: 35 of the
// 114 satellites have one, with its modulation as the mode of the whole
// orbit. tools/beacons/write_beacons.py writes them; it changes the beacon
// and mode 1 of a matched record and no other byte, and the shipped file is
// exactly what it writes.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <ostream>

#include "orbit/SatelliteList.h"
#include "orbit/SatelliteState.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestSupport.h"

namespace tarvik::orbit {
void PrintTo(const TransponderMode& m, std::ostream* os)
{
    *os << '"' << m.name << "\" " << m.phaseFrom << ".." << m.phaseTo;
}
} // namespace tarvik::orbit

namespace tarvik {
namespace {

namespace fs = std::filesystem;
using orbit::SatelliteList;
using orbit::SatelliteRecord;
using orbit::TransponderMode;

SatelliteList Shipped()
{
    return orbit::ReadSatelliteList(test::ReadBytes(test::DataFile("SATELLIT.DAT"))).value();
}

test::ProgramRun RunTool(const fs::path& dir, bool check = false)
{
    std::vector<std::string> args = {"/usr/bin/" + test::OutsideProgram("python3"),
                                     TARVIK_SOURCE_TREE "/tools/beacons/write_beacons.py", "--dir", dir.string()};
    if (check)
        args.push_back("--check");
    return test::RunProgram(args, std::chrono::seconds(60));
}

TEST(ShippedBeacons, ThirtyFiveOfTheShippedSatellitesHaveTheirTelemetryBeacon)
{
    const SatelliteList list = Shipped();
    int satellites = 0, withBeacon = 0;
    for (const SatelliteRecord& r : list) {
        if (r.IsSun())
            continue;
        ++satellites;
        if (r.beaconMHz == 0) {
            EXPECT_EQ(orbit::ModeForPhase(r, 100), orbit::kNoModeName) << r.name;
            continue;
        }
        ++withBeacon;
        EXPECT_GT(r.beaconMHz, 100) << r.name;
        EXPECT_LT(r.beaconMHz, 450) << r.name;
        // The mode is shown at every phase.
        EXPECT_EQ(orbit::ModeForPhase(r, 0), r.modes[0].name) << r.name;
        EXPECT_EQ(orbit::ModeForPhase(r, 255), r.modes[0].name) << r.name;
    }
    EXPECT_EQ(satellites, 114);
    EXPECT_EQ(withBeacon, 35);

    // As the files give them (read from the files, not from the tool).
    struct Case {
        const char* name;
        double mhz;
        const char* mode;
    };
    const Case cases[] = {
        {"Ao-73", 145.935, "DBPSK 1200"},  {"Ao-27", 436.795, "AFSK 1240"},  {"Go-32", 435.325, "FSK 9600"},
        {"Lilacsat 2", 437.2, "BPSK 9600"}, {"Xw-2c", 145.77, "FSK 19200"},  {"Lo-87", 436.445, "FSK 40000"},
        {"Do-64", 145.867, "BPSK 1200"},   {"Eo-88", 145.94, "DBPSK 1200"},
    };
    for (const Case& c : cases) {
        const auto index = list.Find(c.name);
        ASSERT_TRUE(index) << c.name;
        EXPECT_NEAR(list[*index].beaconMHz, c.mhz, 1e-9) << c.name;
        EXPECT_EQ(list[*index].modes[0], (TransponderMode{c.mode, 0, 255})) << c.name;
    }
    for (const char* none : {"Ao-7", "Fo-29", "So-50", "Iss (zarya)"}) {
        const auto index = list.Find(none);
        ASSERT_TRUE(index) << none;
        EXPECT_EQ(list[*index].beaconMHz, 0) << none << ": not in gr-satellites";
    }
}

TEST(ShippedBeacons, TheToolChangesTheBeaconAndFreeModeOnlyAndTheShippedFileIsItsOutput)
{
    const std::vector<std::uint8_t> shipped = test::ReadBytes(test::DataFile("SATELLIT.DAT"));
    // The program's own writer gives the shipped bytes back: the tool's
    // 6-byte reals are the program's.
    EXPECT_EQ(orbit::WriteSatelliteList(Shipped()), shipped);
    EXPECT_EQ(RunTool(test::DataFile("")).code, 0) << "data/SATELLIT.DAT is not as the tool writes it";

    // The database as the import made it (no beacons, no modes), but AO-27
    // with modes of its own, which the tool must keep.
    SatelliteList bare = Shipped();
    for (std::size_t i = 0; i < bare.size(); ++i) {
        bare[i].beaconMHz = 0;
        bare[i].modes = {};
    }
    const std::size_t ao27 = *bare.Find("Ao-27");
    bare[ao27].modes[0] = {"FM voice", 10, 120};
    bare[ao27].modes[1] = {"Off", 121, 255};
    test::TempDir dir;
    test::WriteBytes(dir / "SATELLIT.DAT", orbit::WriteSatelliteList(bare));
    test::WriteBytes(dir / "SATELLIT.LCK", {});

    const test::ProgramRun run = RunTool(dir.path());
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find("35 of 114 satellites have a beacon"), std::string::npos) << run.out;
    EXPECT_EQ(RunTool(dir.path(), true).code, 0) << "a second run would change it";
    EXPECT_TRUE(fs::exists(dir / "SATELLIT.LCK")) << "a lock file it did not make is left";
    const std::vector<std::uint8_t> written = test::ReadBytes(dir / "SATELLIT.DAT");
    ASSERT_EQ(written.size(), shipped.size());
    // Byte for byte the shipped file, but for AO-27's modes.
    const std::size_t at = 8 + ao27 * SatelliteRecord::kStoredSize;
    for (std::size_t i = 0; i < shipped.size(); ++i) {
        if (i < at + 105 || i >= at + 165) {
            ASSERT_EQ(written[i], shipped[i]) << "offset " << i;
        }
    }
    const SatelliteList back = orbit::ReadSatelliteList(written).value();
    EXPECT_NEAR(back[ao27].beaconMHz, 436.795, 1e-9);
    EXPECT_EQ(back[ao27].modes, bare[ao27].modes);
    EXPECT_FALSE(fs::exists(dir / "SATELLIT.BAK"));
}

} // namespace
} // namespace tarvik
