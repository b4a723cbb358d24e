// tarvik-cli for scripts: the forms of a time, satellites named by their
// catalogue number, and the program's data folder, --version and "where".

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "cli/CliCommands.h"
#include "cli/CliOptions.h"
#include "cli/CliProgram.h"
#include "platform/Version.h"
#include "tests/cli/CliRun.h"
#include "tests/support/TestSupport.h"

using namespace tarvik;
using tarvik::test::Fixture;
using tarvik::test::TempDir;
namespace fs = std::filesystem;

namespace {

const orbit::CalendarTime kNow{2018, 1, 21, 12, 34, 56, 78};

test::CliRun CliAt(const std::vector<std::string>& args)
{
    std::ostringstream out, err;
    test::CliRun r;
    r.code = cli::RunCli(args, out, err, 2018, kNow);
    r.out = out.str();
    r.err = err.str();
    return r;
}

/// The fixture sets with their SGP4 companion (catalogue numbers), and a station.
void MakeSgp4Folder(const TempDir& dir)
{
    ASSERT_EQ(test::Cli({"--dir", dir.path().string(), "import", "tle", Fixture("orbit/sgp4_sets.tle").string()}).code, 0);
    fs::copy_file(Fixture("cli/STATION.INI"), dir / "TARVIK.INI");
}

} // namespace

TEST(CliTimes, EveryFormGivesTheUtcInstant)
{
    struct Case {
        const char* text;
        bool needSeconds;
        std::optional<orbit::CalendarTime> utc;
    };
    using T = orbit::CalendarTime;
    const Case cases[] = {
        {"now", true, kNow},
        {"2027-01-04", true, T{2027, 1, 4, 0, 0, 0, 0}}, // a date alone: its midnight UTC
        {"2027-01-04T17:15:00Z", true, T{2027, 1, 4, 17, 15, 0, 0}},
        {"2027-01-04T17:15Z", false, T{2027, 1, 4, 17, 15, 0, 0}},
        {"2027-01-04 17:15:00z", true, T{2027, 1, 4, 17, 15, 0, 0}},
        {"2027-01-04T17:15:00+02:00", true, T{2027, 1, 4, 15, 15, 0, 0}},
        {"2027-01-04T01:15:30.25+02:00", true, T{2027, 1, 3, 23, 15, 30, 25}}, // back over midnight
        {"2027-01-04T23:15-0130", false, T{2027, 1, 5, 0, 45, 0, 0}},           // forward over midnight
        {"2027-12-31T23:30-01", false, T{2028, 1, 1, 0, 30, 0, 0}},             // and over the year
        {"2024-03-01T00:30+01:00", false, T{2024, 2, 29, 23, 30, 0, 0}},        // into a leap day
        {"2018-01-21T06:07", false, T{2018, 1, 21, 6, 7, 0, 0}},                // the old forms stay
        {"2024-02-29T23:59:58.5", true, T{2024, 2, 29, 23, 59, 58, 50}},
        {"2027-01-04T17:15Z", true, std::nullopt}, // seconds wanted
        {"Now", false, std::nullopt},
        {"2027-01-04Z", false, std::nullopt},
        {"2027-01-04T", false, std::nullopt},
        {"2027-01-04T17:15:00ZZ", false, std::nullopt},
        {"2027-01-04T17:15+2", false, std::nullopt},
        {"2027-01-04T17:15+02:60", false, std::nullopt},
        {"2027-01-04T17:15+24:00", false, std::nullopt},
        {"2027-01-04T17:15+02:00:00", false, std::nullopt},
        {"2027-01-04T17:15:00.123Z", false, std::nullopt},
        {"2027-02-29", false, std::nullopt},
        {"17:15Z", false, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cli::ParseInstant(c.text, c.needSeconds, kNow), c.utc) << c.text;
}

// Every command that takes a time takes every form: the same output for the
// same instant written differently.
TEST(CliTimes, CommandsTakeEveryForm)
{
    TempDir dir;
    MakeSgp4Folder(dir);
    const std::string d = dir.path().string();
    struct Case {
        std::vector<std::string> a, b;
    };
    const Case cases[] = {
        {{"state", "ISS (ZARYA)", "--at", "2018-01-21T14:34:56.78+02:00"},
         {"state", "ISS (ZARYA)", "--at", "2018-01-21T12:34:56.78"}},
        {{"state", "ISS (ZARYA)", "--at", "now"}, {"state", "ISS (ZARYA)", "--at", "2018-01-21T12:34:56.78"}},
        {{"state", "ISS (ZARYA)", "--at", "2018-01-21"}, {"state", "ISS (ZARYA)", "--at", "2018-01-21T00:00:00"}},
        {{"schedule", "ISS (ZARYA)", "--from", "2018-01-21T02:00+02:00", "--days", "1"},
         {"schedule", "ISS (ZARYA)", "--from", "2018-01-21", "--days", "1"}},
        {{"track", "ISS (ZARYA)", "--from", "2018-01-20T19:00-05:00", "--to", "2018-01-21T06:00Z"},
         {"track", "ISS (ZARYA)", "--from", "2018-01-21T00:00", "--to", "2018-01-21T06:00"}},
        {{"passes", "ISS (ZARYA)", "--from", "now"}, {"passes", "ISS (ZARYA)", "--from", "2018-01-21T12:34:56.78"}},
        {{"passes", "ISS (ZARYA)"}, {"passes", "ISS (ZARYA)", "--from", "2018-01-21T13:34:56.78+01:00"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> a = {"--dir", d}, b = {"--dir", d};
        a.insert(a.end(), c.a.begin(), c.a.end());
        b.insert(b.end(), c.b.begin(), c.b.end());
        const test::CliRun ra = CliAt(a), rb = CliAt(b);
        EXPECT_EQ(ra.code, 0) << c.a[3] << ": " << ra.err;
        EXPECT_FALSE(ra.out.empty()) << c.a.back();
        EXPECT_EQ(ra.out, rb.out) << c.a[3];
    }
}

// "state 25544": the number is looked up in the SGP4 companion; a stored name
// still wins, and a number that names none or several satellites says so.
TEST(CliCatalogueNumber, NamesTheSatelliteOrSaysWhyNot)
{
    TempDir dir;
    MakeSgp4Folder(dir);
    const std::string d = dir.path().string();
    const auto state = [&](const std::string& name) {
        return CliAt({"--dir", d, "state", name, "--at", "2018-01-21T00:00:00", "--model", "sgp4"});
    };
    for (const auto& [number, name] : {std::pair{"25544", "ISS (ZARYA)"}, {"13070", "MOLNIYA 1-53"}}) {
        const test::CliRun byNumber = state(number), byName = state(name);
        ASSERT_EQ(byNumber.code, 0) << byNumber.err;
        EXPECT_EQ(byNumber.out, byName.out) << number;
    }
    const test::CliRun schedule = CliAt({"--dir", d, "schedule", "33591", "--from", "2018-01-21", "--days", "1"});
    ASSERT_EQ(schedule.code, 0) << schedule.err;
    EXPECT_EQ(schedule.out.substr(0, schedule.out.find('\n')), "       Satellite schedule for : Noaa 19");

    const test::CliRun none = state("99999");
    EXPECT_EQ(none.code, cli::kExitError);
    EXPECT_EQ(none.err, "tarvik-cli: no satellite named \"99999\" in SATELLIT.DAT, and no satellite with catalogue "
                        "number 99999 in SATELLIT.SGP\n");
    EXPECT_TRUE(none.out.empty());
    EXPECT_NE(state("1234567").err.find("no satellite named \"1234567\" in SATELLIT.DAT\n"), std::string::npos);

    // A second set under another name with ISS's number.
    ASSERT_EQ(test::Cli({"--dir", d, "import", "tle", Fixture("cli/odd_name.tle").string()}).code, 0);
    const test::CliRun several = state("25544");
    EXPECT_EQ(several.code, cli::kExitError);
    EXPECT_EQ(several.err, "tarvik-cli: catalogue number 25544 belongs to 2 satellites in SATELLIT.SGP: Cubesat "
                           "\"q\", 7, Iss (zarya) (name one of them)\n");
    EXPECT_EQ(state("Cubesat \"q\", 7").code, 0);
}

TEST(CliProgram, NoArgumentsGiveAShortUsageAndExitCode2)
{
    const test::CliRun r = test::Cli({});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.out.empty());
    EXPECT_EQ(r.err, cli::ShortUsage());
    EXPECT_EQ(r.err.rfind("usage: tarvik-cli", 0), 0u);
    EXPECT_LE(std::count(r.err.begin(), r.err.end(), '\n'), 5);
}

namespace {

struct ProgramBench {
    TempDir root;
    fs::path home = root / "home", work = root / "work", shipped = root / "share" / "tarvik";
    cli::CliProgramContext context;

    ProgramBench()
    {
        for (const auto& d : {home, work, shipped})
            fs::create_directories(d);
        for (const char* name : {"SATELLIT.DAT", "TARVIK.INI", "WORLD.DAT"})
            fs::copy_file(test::DataFile(name), shipped / name);
        context.currentYear = 2018;
        context.utcNow = kNow;
        context.folder.home = home.string();
        context.folder.currentFolder = work;
        context.shippedFolders = {root / "bin", shipped};
    }

    test::CliRun Run(const std::vector<std::string>& args) const
    {
        std::ostringstream out, err;
        test::CliRun r;
        r.code = cli::RunCliProgram(args, out, err, context);
        r.out = out.str();
        r.err = err.str();
        return r;
    }
};

} // namespace

// Without --dir, a command works in the user's folder, made once from the
// shipped data; "where", --version and --help say which folder it is.
TEST(CliProgram, UserFolderIsMadeFromTheShippedDataOnFirstUse)
{
    ProgramBench bench;
    const fs::path user = bench.home / ".local" / "share" / "tarvik";
    const test::CliRun version = bench.Run({"--version"});
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out, platform::VersionLine("tarvik-cli") + "\ndata folder: " + user.string()
                               + " (the user's data folder), made from the shipped data at first use\nshipped data: "
                               + fs::weakly_canonical(bench.shipped).string() + "\n");
    EXPECT_FALSE(fs::exists(user)); // asking makes nothing

    const test::CliRun list = bench.Run({"list"});
    ASSERT_EQ(list.code, 0) << list.err;
    EXPECT_EQ(list.out.substr(0, 5), " sun\n");
    EXPECT_NE(list.err.find("made the data folder " + user.string()), std::string::npos) << list.err;
    EXPECT_EQ(test::ReadBytes(user / "SATELLIT.DAT"), test::ReadBytes(bench.shipped / "SATELLIT.DAT"));
    EXPECT_TRUE(fs::exists(user / "WORLD.DAT"));
    EXPECT_FALSE(fs::exists(user / "TARVIK.INI")); // the station is the user's to give
    EXPECT_TRUE(fs::is_empty(bench.work));

    const test::CliRun again = bench.Run({"list"});
    EXPECT_EQ(again.out, list.out);
    EXPECT_TRUE(again.err.empty()); // made once
    EXPECT_EQ(bench.Run({"where"}).out, user.string() + "\n");
    const test::CliRun noStation = bench.Run({"passes", "AO-7"});
    EXPECT_EQ(noStation.code, 2);
    EXPECT_NE(noStation.err.find((user / "TARVIK.INI").string()), std::string::npos) << noStation.err;

    const test::CliRun help = bench.Run({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("\ndata folder: " + user.string() + " (the user's data folder)\n"), std::string::npos);
    EXPECT_NE(help.out.find("XDG_DATA_HOME"), std::string::npos);
}

// The other folders of the rule, and commands that need none.
TEST(CliProgram, DirEnvironmentAndCurrentFolderComeFirst)
{
    ProgramBench bench;
    const fs::path user = bench.home / ".local" / "share" / "tarvik";
    const fs::path own = bench.root / "own";
    fs::create_directories(own);
    test::WriteBytes(own / "SATELLIT.DAT", test::ReadBytes(Fixture("orbit/sgp4_sets.tle"))); // damaged on purpose

    // --dir is used as it stands: an empty one is not filled.
    const fs::path empty = bench.root / "empty";
    fs::create_directories(empty);
    EXPECT_EQ(bench.Run({"--dir", empty.string(), "list"}).code, 2);
    EXPECT_TRUE(fs::is_empty(empty));
    EXPECT_EQ(bench.Run({"--dir", empty.string(), "where"}).out, empty.string() + "\n");

    cli::CliProgramContext withHome = bench.context;
    withHome.folder.tarvikHome = own.string();
    std::ostringstream out, err;
    EXPECT_EQ(cli::RunCliProgram({"list"}, out, err, withHome), 2);
    EXPECT_NE(err.str().find((own / "SATELLIT.DAT").string() + " is damaged"), std::string::npos) << err.str();

    cli::CliProgramContext inOwn = bench.context;
    inOwn.folder.currentFolder = own;
    std::ostringstream where, none;
    EXPECT_EQ(cli::RunCliProgram({"where"}, where, none, inOwn), 0);
    EXPECT_EQ(where.str(), own.string() + "\n");

    EXPECT_EQ(bench.Run({"dipole", "--freq", "14.2", "--arm", "5.2"}).code, 0);
    EXPECT_EQ(bench.Run({"frobnicate"}).code, 2);
    EXPECT_FALSE(fs::exists(user)); // none of these made the user's folder
}

// Every command that reads the folder's files finds them by the same rule,
// not in the current folder.
TEST(CliProgram, EveryCommandOnTheFolderFilesWorksInTheUserFolder)
{
    ProgramBench bench;
    fs::copy_file(test::DataFile("PREFIXES.DAT"), bench.shipped / "PREFIXES.DAT");
    const fs::path user = bench.home / ".local" / "share" / "tarvik";
    ASSERT_EQ(bench.Run({"list"}).code, 0);
    fs::copy_file(test::DataFile("TARVIK.INI"), user / "TARVIK.INI");
    struct Case {
        std::vector<std::string> args;
        std::string output;
    };
    const Case cases[] = {
        {{"prefix", "DL1ABC"}, "Fed. Rep. of Germany\t"},
        {{"prefix", "4U1UN", "--memory"}, "United Nations HQ\t"},
        {{"mutual", "AO-7", "--station", "40", "-74", "--from", "2018-01-21", "--days", "1"}, "Mutual visibility of Ao-7"},
    };
    for (const Case& c : cases) {
        const test::CliRun r = bench.Run(c.args);
        EXPECT_EQ(r.code, 0) << c.args[0] << ": " << r.err;
        EXPECT_NE(r.out.find(c.output), std::string::npos) << c.args[0] << ": " << r.out;
    }
    EXPECT_TRUE(fs::is_empty(bench.work));
}
