#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "cli/CliCommands.h"
#include "cli/CliOptions.h"
#include "cli/CliText.h"
#include "orbit/ElementImport.h"
#include "orbit/OrbitModel.h"
#include "orbit/SatelliteList.h"
#include "orbit/SatelliteState.h"
#include "shell/core/SettingsFile.h"
#include "tests/cli/CliRun.h"
#include "tests/support/TestSupport.h"

using namespace tarvik;
using tarvik::test::DataFile;
using tarvik::test::Fixture;
using tarvik::test::TempDir;
namespace fs = std::filesystem;

namespace {

using test::Cli;
using test::CliRun;

int LineCount(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

/// The shipped data folder copied, so that nothing a test runs changes data/.
void CopyShippedData(const TempDir& dir)
{
    for (const char* name : {"SATELLIT.DAT", "SATELLIT.SGP", "TARVIK.INI", "amateur.tle", "amateur.txt"})
        fs::copy_file(DataFile(name), dir / name);
}

} // namespace

TEST(CliCommandLine, ErrorsGiveOneLineAndExitCode2)
{
    const std::vector<std::vector<std::string>> bad = {
        {"frobnicate"},
        {"list", "extra"},
        {"import", "xml", "f"},
        {"import", "tle"},
        {"list", "--read-all"},
        {"schedule", "--multi", "AO-7", "--from", "2018-01-21T00:00", "--days", "1", "--threads", "0"},
        {"schedule", "--multi", "AO-7", "--from", "2018-01-21T00:00", "--days", "1", "--threads", "x"},
        {"schedule", "--multi", "AO-7", "--from", "2018-01-21T00:00", "--days", "1", "--threads"},
        {"state", "AO-7", "--at", "2018-01-21T00:00:00", "--threads", "2"},
        {"state", "AO-7"},
        {"state", "AO-7", "--at", "2018-01-21T00:00"},       // seconds required
        {"state", "AO-7", "--at", "2018-01-21T00:00:00.123"},
        {"schedule", "AO-7", "--from", "2018-13-01T00:00", "--days", "1"},
        {"schedule", "AO-7", "--from", "2018-02-29T00:00", "--days", "1"},
        {"schedule", "AO-7", "--from", "2018-01-21T24:00", "--days", "1"},
        {"schedule", "AO-7", "--from", "21.01.2018", "--days", "1"},
        {"schedule", "AO-7", "--from", "2018-01-21T00:00"},
        {"schedule", "AO-7", "--from", "2018-01-21T00:00", "--days", "x"},
        {"schedule", "AO-7", "--from", "2018-01-21T00:00", "--days", "1", "--detailed", "0"},
        {"schedule", "--multi", "--from", "2018-01-21T00:00", "--days", "1"},
        {"schedule", "--multi", "A", "--from", "2018-01-21T00:00", "--days", "1", "--detailed", "5"},
        {"schedule", "A", "B", "--from", "2018-01-21T00:00", "--days", "1"},
        {"--dir"},
        {"list", "--bogus"},
    };
    for (const auto& args : bad) {
        const CliRun r = Cli(args);
        EXPECT_EQ(r.code, cli::kExitError) << args[0];
        EXPECT_EQ(LineCount(r.err), 1) << r.err;
        EXPECT_TRUE(r.out.empty());
    }
}

TEST(CliCommandLine, InstantsAndOptions)
{
    const auto t = cli::ParseInstant("2024-02-29T23:59:58.5", true);
    ASSERT_TRUE(t);
    EXPECT_EQ(*t, (orbit::CalendarTime{2024, 2, 29, 23, 59, 58, 50}));
    EXPECT_EQ(cli::ParseInstant("2018-01-21T06:07", false), (orbit::CalendarTime{2018, 1, 21, 6, 7, 0, 0}));
    EXPECT_FALSE(cli::ParseInstant("2018-01-21T06:07:60", false));
    EXPECT_FALSE(cli::ParseInstant("2018-01-21T06:07:", false));

    const auto parsed = cli::ParseCommandLine(
        {"--dir", "d", "schedule", "AO-7", "--from", "2018-01-30T12:34:56.78", "--days", "3", "--detailed", "10", "--mmdd"});
    ASSERT_TRUE(parsed.options) << parsed.error;
    const cli::CliOptions& o = *parsed.options;
    EXPECT_EQ(o.command, cli::Command::Schedule);
    EXPECT_EQ(o.dir, "d");
    EXPECT_EQ(o.at, (orbit::CalendarTime{18, 1, 30, 12, 34, 56, 78})); // the year as two digits
    EXPECT_EQ(o.days, 3);
    EXPECT_EQ(o.detailedMinutes, 10);
    EXPECT_EQ(o.dateFormat, orbit::DateFormat::MonthDayYear);

    const CliRun help = Cli({"--help"});
    EXPECT_EQ(help.code, 0);
    for (const char* word : {"import tle", "import amsat", "--read-all", "list", "state", "--at", "schedule",
                             "--multi", "--from", "--days", "--detailed", "--mmdd", "--dir", "Exit codes",
                             "ElementTimeLimit", "ElementIdleLimit", "ElementSizeLimit"})
        EXPECT_NE(help.out.find(word), std::string::npos) << word;
}

TEST(CliImport, RejectedSetsOnStderrAndTheListUpdated)
{
    TempDir dir;
    const CliRun r = Cli({"--dir", dir.path().string(), "import", "tle", Fixture("import/header.tle").string()});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err,
              "Satellite: Bad inclination: There was an error due to an invalid element value. "
              "The satellite is beeing ignored.\n");
    const CliRun list = Cli({"--dir", dir.path().string(), "list"});
    EXPECT_EQ(list.code, 0);
    EXPECT_EQ(list.out, " sun\nIss (zarya)\nLast set\nOscar 7\n");

    // A second import backs up the first.
    const CliRun again = Cli({"--dir", dir.path().string(), "import", "amsat", Fixture("import/bad_eccentricity.txt").string(), "--read-all"});
    EXPECT_EQ(again.code, 0);
    EXPECT_EQ(LineCount(again.err), 1);
    EXPECT_EQ(again.err.substr(0, 20), "Satellite: Fo-29: Th");
    EXPECT_TRUE(fs::exists(dir / "SATELLIT.BAK"));
    EXPECT_EQ(Cli({"--dir", dir.path().string(), "list"}).out, " sun\nIss (zarya)\nLast set\nOscar 7\nRs-12\n");
}

// The shipped AMSAT file is made from the shipped two-line file: both imports
// give the same elements. Only a name that begins with a digit differs: the
// AMSAT reader takes a value that does not start with a letter as a number
// and stops at the first letter ("2015-049G" is read as "2015-049").
TEST(CliImport, ShippedFilesInBothFormatsGiveTheSameElements)
{
    TempDir two, amsat;
    ASSERT_EQ(Cli({"--dir", two.path().string(), "import", "tle", DataFile("amateur.tle").string()}).code, 0);
    const CliRun r = Cli({"--dir", amsat.path().string(), "import", "amsat", DataFile("amateur.txt").string()});
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "");
    const auto fromTwoLine = orbit::ReadSatelliteList(tarvik::test::ReadBytes(two / "SATELLIT.DAT"));
    const auto fromAmsat = orbit::ReadSatelliteList(tarvik::test::ReadBytes(amsat / "SATELLIT.DAT"));
    ASSERT_TRUE(fromTwoLine && fromAmsat);
    ASSERT_EQ(fromTwoLine->size(), 115u);
    ASSERT_EQ(fromAmsat->size(), 115u);
    for (std::size_t i = 0; i < fromTwoLine->size(); ++i) {
        const auto& a = fromTwoLine.value()[i];
        const auto& b = fromAmsat.value()[i];
        EXPECT_EQ(a.elements, b.elements) << a.name;
        if (a.name == "2015-049g")
            EXPECT_EQ(b.name, "2015-049");
        else
            EXPECT_EQ(a.name, b.name);
    }
}

TEST(CliErrors, MissingFilesAndUnknownNamesWriteNothing)
{
    TempDir dir;
    const std::string d = dir.path().string();
    const CliRun noFile = Cli({"--dir", d, "import", "tle", (dir / "nothing.tle").string()});
    EXPECT_EQ(noFile.code, 2);
    EXPECT_FALSE(fs::exists(dir / "SATELLIT.DAT"));
    EXPECT_FALSE(fs::exists(dir / "SATELLIT.BAK"));

    EXPECT_EQ(Cli({"--dir", d, "list"}).code, 2); // no SATELLIT.DAT
    ASSERT_EQ(Cli({"--dir", d, "import", "tle", Fixture("import/header.tle").string()}).code, 0);
    const CliRun noIni = Cli({"--dir", d, "schedule", "Oscar 7", "--from", "1995-05-03T00:00", "--days", "1"});
    EXPECT_EQ(noIni.code, 2);
    EXPECT_NE(noIni.err.find("TARVIK.INI"), std::string::npos);
    EXPECT_TRUE(noIni.out.empty());

    fs::copy_file(Fixture("cli/STATION.INI"), dir / "TARVIK.INI");
    const CliRun unknown = Cli({"--dir", d, "state", "AO-99", "--at", "1995-05-03T00:00:00"});
    EXPECT_EQ(unknown.code, 2);
    EXPECT_EQ(unknown.err, "tarvik-cli: no satellite named \"AO-99\" in SATELLIT.DAT\n");

    tarvik::test::WriteText(dir / "SATELLIT.DAT", "damaged");
    const CliRun damaged = Cli({"--dir", d, "list"});
    EXPECT_EQ(damaged.code, 2);
    EXPECT_EQ(LineCount(damaged.err), 1);
    EXPECT_EQ(tarvik::test::ReadText(dir / "SATELLIT.DAT"), "damaged");
}

// Every value reads back to the double the model computed; where the program
// shows N/A (squint, illumination and sun angle of a satellite without a
// known attitude) the JSON says null, and with an attitude the numbers.
TEST(CliState, JsonFieldsReadBackToTheSameDoubles)
{
    TempDir dir;
    CopyShippedData(dir);
    fs::copy_file(Fixture("cli/STATION.INI"), dir / "TARVIK.INI", fs::copy_options::overwrite_existing);
    const auto bytes = tarvik::test::ReadBytes(dir / "SATELLIT.DAT");
    auto list = orbit::ReadSatelliteList(bytes);
    ASSERT_TRUE(list);
    const auto index = list->Find("Iss (zarya)");
    ASSERT_TRUE(index);
    // A copy of the ISS with its attitude known.
    orbit::SatelliteRecord spinning = list.value()[*index];
    spinning.name = "Spinning";
    spinning.attitudeLat = 10;
    spinning.attitudeLon = 200;
    list->Insert(spinning);
    tarvik::test::WriteBytes(dir / "SATELLIT.DAT", orbit::WriteSatelliteList(list.value()));
    // The station line values carry a trailing blank and tab: still read as numbers.
    const auto station = shell::ReadStationSettings(dir / "TARVIK.INI")->station;
    EXPECT_NEAR(station.latitude, 59.4333333, 1e-6);

    for (const char* name : {"ISS (ZARYA)", "Spinning"}) {
        const CliRun r = Cli({"--dir", dir.path().string(), "state", name, "--at", "2018-01-21T12:34:56.78"});
        ASSERT_EQ(r.code, 0) << r.err;
        orbit::OrbitModel model(list.value()[*list->Find(orbit::NormaliseSatelliteName(name))]);
        const orbit::SatelliteState s =
            orbit::ComputeSatelliteState(model, orbit::CalendarTime{2018, 1, 21, 12, 34, 56, 78}, station);
        const bool attitude = std::string(name) == "Spinning";
        ASSERT_EQ(s.squint == orbit::kNoAttitudeValue, !attitude);
        const std::pair<const char*, double> fields[] = {
            {"azimuth", s.azimuth},       {"elevation", s.elevation},       {"rangeKm", s.rangeKm},
            {"heightKm", s.heightKm},     {"dopplerHz", s.dopplerHz},       {"phase", s.phase},
            {"subLat", s.subLat},         {"subLon", s.subLon},             {"orbitNumber", s.orbitNumber},
            {"squint", s.squint},         {"illumination", s.illumination}, {"sunBeta", s.sunBeta},
            {"sunAngle", s.sunAngle},     {"umbralDistance", s.umbralDistance}, {"eclipse", s.eclipse},
            {"orbitX", s.orbitX},         {"orbitY", s.orbitY},
        };
        for (const auto& [field, value] : fields) {
            const std::string key = std::string("\"") + field + "\": ";
            const auto at = r.out.find(key);
            ASSERT_NE(at, std::string::npos) << field;
            const std::string_view rest = std::string_view(r.out).substr(at + key.size());
            if (!attitude && (value == orbit::kNoAttitudeValue))
                EXPECT_EQ(rest.substr(0, 5), "null,") << name << " " << field;
            else
                EXPECT_EQ(std::strtod(r.out.c_str() + at + key.size(), nullptr), value) << name << " " << field;
        }
        // The first null is the squint's.
        EXPECT_EQ(r.out.find("null"), attitude ? std::string::npos : r.out.find("\"squint\": null") + 10);
        EXPECT_NE(r.out.find("\"model\": \"j2\", \"modeName\": \"N/A\"}"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.front(), '{');
        EXPECT_EQ(LineCount(r.out), 1);
    }
}

// The shipped data as a new user runs it: a day of AO-7 passes over the sample
// station, in UTF-8, and the shipped files untouched.
TEST(CliSchedule, ShippedDataGivesASensibleSchedule)
{
    TempDir dir;
    CopyShippedData(dir);
    const CliRun r = Cli({"--dir", dir.path().string(), "schedule", "AO-7", "--from", "2018-01-21T00:00", "--days", "1"});
    ASSERT_EQ(r.code, 0) << r.err;
    std::istringstream lines(r.out);
    std::vector<std::string> all;
    for (std::string line; std::getline(lines, line);)
        all.push_back(line);
    ASSERT_GT(all.size(), 10u);
    EXPECT_EQ(all[0], "       Satellite schedule for : Ao-7");
    // 12.5 revolutions a day, from 59 degrees north: about ten passes.
    int passes = 0;
    for (const auto& line : all)
        if (line.substr(0, 10) == " 21/01/18 ") {
            ++passes;
            EXPECT_NE(line.find("\xC2\xB0 | "), std::string::npos) << line; // the degree sign in UTF-8
        }
    EXPECT_GE(passes, 8);
    EXPECT_LE(passes, 14);
    EXPECT_EQ(all[4], " 21/01/18  00:36   19.8\xC2\xB0 | 00:46   85.3\xC2\xB0  25.8\xC2\xB0 | 00:57  154.8\xC2\xB0 |  00:21");
    EXPECT_EQ(all.back(), "For Recreational Use Only.");

    const CliRun multi = Cli({"--dir", dir.path().string(), "schedule", "--multi", "AO-7", "FO-29", "SO-50",
                           "--from", "2018-01-21T00:00", "--days", "1", "--mmdd"});
    ASSERT_EQ(multi.code, 0) << multi.err;
    EXPECT_NE(multi.out.find("       Ao-7, Fo-29, So-50\n"), std::string::npos);
    EXPECT_NE(multi.out.find(" 01/21/18  00:36 | Ao-7            19.8\xC2\xB0 | 00:57  154.8\xC2\xB0 |  00:21\n"),
              std::string::npos)
        << multi.out;
    for (const char* name : {"SATELLIT.DAT", "SATELLIT.SGP", "TARVIK.INI"})
        EXPECT_EQ(tarvik::test::ReadBytes(dir / name), tarvik::test::ReadBytes(DataFile(name))) << name;
}

TEST(CliProgram, RunsAsAProgramWithItsExitCodes)
{
    TempDir dir;
    CopyShippedData(dir);
    const std::string program = TARVIK_CLI_PROGRAM;
    const std::string out = (dir / "out.txt").string();
    const std::string base = "'" + program + "' --dir '" + dir.path().string() + "' ";
    EXPECT_EQ(std::system((base + "list > '" + out + "'").c_str()), 0);
    EXPECT_EQ(LineCount(tarvik::test::ReadText(out)), 115);
    EXPECT_EQ(tarvik::test::ReadText(out).substr(0, 5), " sun\n");
    const int status = std::system((base + "state NOSUCH --at 2018-01-21T00:00:00 2> '" + out + "'").c_str());
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_EQ(LineCount(tarvik::test::ReadText(out)), 1);
}

// Osnsat's January 2018 set has a large decay rate: by 21 January its orbit
// lies below the surface. The state says so and keeps its computed values;
// its schedules list no passes, on one thread or on several.
TEST(CliDecayed, StateSaysDecayedAndSchedulesListNoPasses)
{
    TempDir dir;
    CopyShippedData(dir);
    const std::string d = dir.path().string();
    const CliRun state = Cli({"--dir", d, "state", "OSNSAT", "--at", "2018-01-21T07:30:00"});
    ASSERT_EQ(state.code, 0) << state.err;
    EXPECT_NE(state.out.find("\"decayed\": true, "), std::string::npos) << state.out;
    EXPECT_NE(state.out.find("\"heightKm\": -"), std::string::npos) << state.out;
    EXPECT_NE(state.out.find("\"modeName\": \"N/A\"}"), std::string::npos) << state.out;
    const CliRun alive = Cli({"--dir", d, "state", "OSNSAT", "--at", "2018-01-11T12:00:00"});
    EXPECT_EQ(alive.out.find("decayed"), std::string::npos) << alive.out;

    for (const char* from : {"2018-01-21T00:00", "2026-03-01T00:00"}) {
        const CliRun single = Cli({"--dir", d, "schedule", "OSNSAT", "--from", from, "--days", "2"});
        ASSERT_EQ(single.code, 0) << single.err;
        EXPECT_EQ(LineCount(single.out), 8) << from << "\n" << single.out; // headers and closing only
        for (const char* threads : {"1", "3"}) {
            const CliRun multi = Cli({"--dir", d, "schedule", "--multi", "OSNSAT", "AO-7", "--from", from, "--days",
                                      "2", "--threads", threads});
            ASSERT_EQ(multi.code, 0) << multi.err;
            EXPECT_EQ(multi.out.find("| Osnsat"), std::string::npos) << from << "\n" << multi.out;
            EXPECT_NE(multi.out.find("| Ao-7"), std::string::npos) << from;
        }
    }
}

// Under SGP4/SDP4 Osnsat's set cannot be propagated from 13 January 2018 on
// (python3-sgp4: error 1, the mean eccentricity leaves its range), while the
// J2 model still has it in orbit: the state is decayed, with the code and
// null for the values it has none of, and its schedules list no passes, on
// one thread or several; two days earlier it has passes. Never the J2 state
// in SGP4's place.
TEST(CliDecayed, InstantsSgp4CannotComputeAreDecayedNeverJ2States)
{
    TempDir dir;
    CopyShippedData(dir);
    const std::string d = dir.path().string();
    const CliRun state = Cli({"--dir", d, "state", "OSNSAT", "--at", "2018-01-14T12:00:00", "--model", "sgp4"});
    ASSERT_EQ(state.code, 0) << state.err;
    EXPECT_NE(state.out.find("\"elevation\": null, "), std::string::npos) << state.out;
    EXPECT_NE(state.out.find("\"heightKm\": null, "), std::string::npos) << state.out;
    EXPECT_NE(state.out.find("\"decayed\": true, \"sgp4Error\": 1, \"model\": \"sgp4\""), std::string::npos)
        << state.out;
    EXPECT_EQ(state.err, "");
    const CliRun j2 = Cli({"--dir", d, "state", "OSNSAT", "--at", "2018-01-14T12:00:00"});
    EXPECT_EQ(j2.out.find("decayed"), std::string::npos) << j2.out;
    EXPECT_EQ(j2.out.find("null"), j2.out.find("\"squint\": null") + 10) << j2.out;

    const auto passLines = [](const std::string& report, const std::string& name) {
        int n = 0;
        for (std::size_t at = report.find("| " + name); at != std::string::npos; at = report.find("| " + name, at + 1))
            ++n;
        return n;
    };
    for (const char* from : {"2018-01-11T12:00", "2018-01-14T00:00"}) {
        const bool alive = std::string(from) < "2018-01-13";
        const CliRun single =
            Cli({"--dir", d, "schedule", "OSNSAT", "--from", from, "--days", "1", "--model", "sgp4"});
        ASSERT_EQ(single.code, 0) << single.err;
        if (alive)
            EXPECT_GT(LineCount(single.out), 8) << from << "\n" << single.out;
        else
            EXPECT_EQ(LineCount(single.out), 8) << from << "\n" << single.out; // headers and closing only
        for (const char* threads : {"1", "3"}) {
            const CliRun multi = Cli({"--dir", d, "schedule", "--multi", "OSNSAT", "AO-7", "--from", from, "--days",
                                      "1", "--threads", threads, "--model", "sgp4"});
            ASSERT_EQ(multi.code, 0) << multi.err;
            EXPECT_EQ(passLines(multi.out, "Osnsat") > 0, alive) << from << "\n" << multi.out;
            EXPECT_GT(passLines(multi.out, "Ao-7"), 0) << from;
        }
    }
}

// The shipped SATELLIT.SGP is what importing the shipped two-line file makes
// (tools/elements/make_database.sh), and it gives every shipped satellite its
// SGP4 terms. A satellite without them is computed by the J2 model, and
// --model sgp4 says so: "model" in the state, a line on stderr.
TEST(CliSgp4Terms, ShippedSatellitesCarryTheirTermsAndTheOthersAreNamed)
{
    TempDir made;
    ASSERT_EQ(Cli({"--dir", made.path().string(), "import", "tle", DataFile("amateur.tle").string()}).code, 0);
    EXPECT_EQ(tarvik::test::ReadBytes(made / "SATELLIT.SGP"), tarvik::test::ReadBytes(DataFile("SATELLIT.SGP")));

    TempDir dir;
    CopyShippedData(dir);
    const std::string d = dir.path().string();
    std::istringstream names(Cli({"--dir", d, "list"}).out);
    int withTerms = 0;
    for (std::string name; std::getline(names, name);) {
        const CliRun r = Cli({"--dir", d, "state", name, "--at", "2018-01-21T12:00:00", "--model", "sgp4"});
        ASSERT_EQ(r.code, 0) << name << ": " << r.err;
        const bool sun = name == " sun";
        EXPECT_NE(r.out.find(sun ? "\"model\": \"j2\"" : "\"model\": \"sgp4\""), std::string::npos) << name;
        EXPECT_EQ(r.err, "") << name;
        withTerms += !sun;
    }
    EXPECT_EQ(withTerms, 114);

    fs::remove(dir / "SATELLIT.SGP");
    const CliRun bare = Cli({"--dir", d, "state", "AO-7", "--at", "2018-01-21T12:00:00", "--model", "sgp4"});
    ASSERT_EQ(bare.code, 0) << bare.err;
    EXPECT_NE(bare.out.find("\"model\": \"j2\""), std::string::npos) << bare.out;
    EXPECT_EQ(bare.err, "tarvik-cli: Ao-7 has no SGP4 terms in SATELLIT.SGP: the J2 model computed its state\n");
    const CliRun schedule = Cli({"--dir", d, "schedule", "--multi", "AO-7", "FO-29", "--from", "2018-01-21T00:00",
                                 "--days", "1", "--model", "sgp4"});
    ASSERT_EQ(schedule.code, 0) << schedule.err;
    EXPECT_EQ(schedule.err, "tarvik-cli: no SGP4 terms in SATELLIT.SGP for Ao-7, Fo-29: the J2 model computes them\n");
    EXPECT_EQ(Cli({"--dir", d, "state", "AO-7", "--at", "2018-01-21T12:00:00"}).err, "");
}

// Every shipped satellite in one multiple schedule: the same report on one
// thread, on a few and on every core.
TEST(CliSchedule, ThreadsGiveTheSameMultipleSchedule)
{
    TempDir dir;
    CopyShippedData(dir);
    const std::string d = dir.path().string();
    std::vector<std::string> args = {"--dir", d, "schedule", "--multi"};
    std::istringstream names(Cli({"--dir", d, "list"}).out);
    for (std::string name; std::getline(names, name);)
        args.push_back(name);
    for (const char* a : {"--from", "2018-01-21T05:06", "--days", "3"})
        args.push_back(a);
    const auto run = [&](std::vector<std::string> extra) {
        std::vector<std::string> all = args;
        all.insert(all.end(), extra.begin(), extra.end());
        const CliRun r = Cli(all);
        EXPECT_EQ(r.code, 0) << r.err;
        return r.out;
    };
    const std::string one = run({"--threads", "1"});
    EXPECT_GT(LineCount(one), 1500);
    EXPECT_EQ(run({"--threads", "5"}), one);
    EXPECT_EQ(run({}), one);
}
