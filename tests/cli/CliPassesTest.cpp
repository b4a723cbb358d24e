// tarvik-cli passes, list --json and schedule --json: against the schedule,
// the sky plot, an SGP4 reference to the second, and read back by parsers
// that are not ours (python's json and csv modules, python3-icalendar).

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "cli/CliCommands.h"
#include "cli/CliOptions.h"
#include "cli/CliPasses.h"
#include "map/StationControl.h"
#include "tests/cli/CliRun.h"
#include "tests/support/TestSupport.h"

using namespace tarvik;
using tarvik::test::Fixture;
using tarvik::test::TempDir;
namespace fs = std::filesystem;

namespace {

const orbit::CalendarTime kNow{2018, 1, 21, 12, 34, 56, 78};

test::CliRun CliAt(std::vector<std::string> args, const fs::path& dir)
{
    args.insert(args.begin(), {"--dir", dir.string()});
    std::ostringstream out, err;
    test::CliRun r;
    r.code = cli::RunCli(args, out, err, 2018, kNow);
    r.out = out.str();
    r.err = err.str();
    return r;
}

void ShippedFolder(const TempDir& dir)
{
    for (const char* name : {"SATELLIT.DAT", "TARVIK.INI"})
        fs::copy_file(test::DataFile(name), dir / name);
}

/// The fixture sets (with their catalogue numbers) and a satellite whose
/// name holds a quote and a comma.
void Sgp4Folder(const TempDir& dir)
{
    for (const char* file : {"orbit/sgp4_sets.tle", "cli/odd_name.tle"})
        ASSERT_EQ(test::Cli({"--dir", dir.path().string(), "import", "tle", Fixture(file).string()}).code, 0);
    fs::copy_file(Fixture("cli/STATION.INI"), dir / "TARVIK.INI");
}

double Seconds(const std::string& iso)
{
    const auto t = cli::ParseInstant(iso, true, kNow);
    EXPECT_TRUE(t) << iso;
    return t ? map::ToUnixSeconds(*t) : 0;
}

/// "2018-01-21T00:44:07.569Z" of the reference, milliseconds included.
double ReferenceSeconds(const std::string& iso)
{
    return Seconds(iso.substr(0, 19) + "Z") + std::stod("0" + iso.substr(19, 4));
}

QJsonArray JsonArray(const std::string& text)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    EXPECT_TRUE(doc.isArray());
    return doc.array();
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> Split(const std::string& line, char by)
{
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, by))
        fields.push_back(field);
    return fields;
}

/// Runs the reader of tests/cli/read_passes.py on a file.
std::vector<std::vector<std::string>> ReadBack(const std::string& kind, const fs::path& file)
{
    const std::string command = "/usr/bin/" + test::OutsideProgram("python3") + " '" TARVIK_TESTS_DIR
                                "/cli/read_passes.py' " + kind + " '" + file.string() + "' 2>&1";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    EXPECT_NE(pipe, nullptr);
    std::string output;
    char buffer[4096];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    EXPECT_EQ(::pclose(pipe), 0) << kind << ": " << output;
    std::vector<std::vector<std::string>> rows;
    for (const std::string& line : Lines(output))
        rows.push_back(Split(line, '\t'));
    return rows;
}

/// The text table: fields between runs of two or more blanks, each with the
/// column it starts or (numbers) ends in.
struct TextRow {
    std::vector<std::string> fields;
    std::vector<std::size_t> starts, ends;
};

TextRow ParseTextRow(const std::string& line)
{
    TextRow row;
    std::size_t i = 0;
    while (i < line.size()) {
        const std::size_t start = i;
        std::size_t end = line.find("  ", i);
        if (end == std::string::npos)
            end = line.size();
        // Characters, not bytes, for the columns (names may be UTF-8).
        const auto column = [&](std::size_t at) {
            return static_cast<std::size_t>(std::count_if(line.begin(), line.begin() + long(at), [](char c) {
                return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
            }));
        };
        row.fields.push_back(line.substr(start, end - start));
        row.starts.push_back(column(start));
        row.ends.push_back(column(end));
        i = line.find_first_not_of(' ', end);
        if (i == std::string::npos)
            break;
    }
    return row;
}

} // namespace

// Against python-sgp4 (through skyfield, tools/make_pass_seconds_fixture.py,
// which gives the horizon crossings to a millisecond): AOS and LOS are the
// first whole second above and below the horizon, so 0 to 1 s after the
// reference's crossing (0.2 s allowed for the two computations); the
// maximum within 2 s (a maximum is flat) and 0.02 degrees; sunlit where the
// satellite is clear of the shadow's edge (the shadow models differ there).
// The J2 model instead of SGP4 is 3 s off at ISS's first AOS; the maximum of
// the 10-second samples alone up to 5 s.
TEST(CliPasses, AgreeWithAnSgp4ReferenceToTheSecond)
{
    TempDir dir;
    Sgp4Folder(dir);
    const test::CliRun r = CliAt({"passes", "ISS (ZARYA)", "NOAA 19", "MOLNIYA 1-53", "--from", "2018-01-21T00:00:00Z",
                                  "--hours", "24", "--model", "sgp4", "--json"},
                                 dir.path());
    ASSERT_EQ(r.code, 0) << r.err;
    const QJsonArray passes = JsonArray(r.out);
    std::ifstream reference(Fixture("cli/sgp4_pass_seconds.csv"));
    int compared = 0, sunlitCompared = 0;
    std::vector<bool> matched(std::size_t(passes.size()), false);
    for (std::string line; std::getline(reference, line);) {
        const auto f = Split(line, ',');
        if (f.empty() || f[0] != "pass")
            continue;
        const std::string name = f[1];
        const double aos = ReferenceSeconds(f[2]), max = ReferenceSeconds(f[3]), los = ReferenceSeconds(f[5]);
        const double maxElevation = std::stod(f[4]);
        bool found = false;
        for (qsizetype i = 0; i < passes.size(); ++i) {
            const QJsonObject p = passes[i].toObject();
            if (QString::fromStdString(name).compare(p["satellite"].toString(), Qt::CaseInsensitive) != 0
                || std::fabs(Seconds(p["aos"].toString().toStdString()) - aos) > 30)
                continue;
            found = matched[std::size_t(i)] = true;
            const double aosAfter = Seconds(p["aos"].toString().toStdString()) - aos;
            const double losAfter = Seconds(p["los"].toString().toStdString()) - los;
            EXPECT_TRUE(aosAfter > -0.2 && aosAfter < 1.2) << aosAfter << " s: " << line;
            EXPECT_TRUE(losAfter > -0.2 && losAfter < 1.2) << losAfter << " s: " << line;
            EXPECT_NEAR(Seconds(p["max"].toString().toStdString()), max, 2.0) << line;
            EXPECT_NEAR(p["maxElevation"].toDouble(), maxElevation, 0.02) << line;
            EXPECT_EQ(p["durationSeconds"].toInt(),
                      std::lround(Seconds(p["los"].toString().toStdString()) - Seconds(p["aos"].toString().toStdString())));
            const std::map<std::string, int> numbers = {{"ISS (ZARYA)", 25544}, {"NOAA 19", 33591}, {"MOLNIYA 1-53", 13070}};
            EXPECT_EQ(p["catalogueNumber"].toInt(), numbers.at(name));
            if (std::stod(f[7]) > 50) {
                EXPECT_EQ(p["sunlit"].toBool(), f[6] == "1") << line;
                ++sunlitCompared;
            }
            ++compared;
        }
        EXPECT_TRUE(found) << line;
    }
    EXPECT_EQ(compared, 16);
    EXPECT_GE(sunlitCompared, 10);
    // Passes the reference leaves out: in progress at the start or setting after the end.
    for (qsizetype i = 0; i < passes.size(); ++i) {
        const QJsonObject p = passes[i].toObject();
        if (!matched[std::size_t(i)]) {
            EXPECT_TRUE(p["inProgress"].toBool() || Seconds(p["los"].toString().toStdString()) > Seconds("2018-01-22"))
                << p["satellite"].toString().toStdString() << " " << p["aos"].toString().toStdString();
        }
    }
}

// On the shipped data: every pass of the single schedule is a listed pass,
// its AOS and LOS the first whole minutes after the listed seconds; and the
// sky plot of each pass has the same AOS and LOS to the second.
TEST(CliPasses, AgreeWithTheScheduleToTheMinuteAndTheSkyPlotToTheSecond)
{
    TempDir dir;
    ShippedFolder(dir);
    for (const char* name : {"AO-7", "FO-29", "SO-50", "Iss (zarya)"}) {
        const test::CliRun passes = CliAt({"passes", name, "--from", "2018-01-21", "--days", "2", "--json"}, dir.path());
        ASSERT_EQ(passes.code, 0) << passes.err;
        const QJsonArray listed = JsonArray(passes.out);
        ASSERT_GE(listed.size(), 4) << name;
        const test::CliRun schedule =
            CliAt({"schedule", name, "--from", "2018-01-21T00:00", "--days", "2", "--json"}, dir.path());
        ASSERT_EQ(schedule.code, 0) << schedule.err;
        const QJsonArray scheduled = JsonArray(schedule.out);
        qsizetype next = 0;
        for (const auto& value : scheduled) {
            const QJsonObject s = value.toObject();
            const double aosMinute = Seconds(s["aos"].toString().toStdString());
            const double losMinute = Seconds(s["los"].toString().toStdString());
            // Passes the schedule's whole minutes do not see are shorter than a minute.
            while (next < listed.size()
                   && Seconds(listed[next].toObject()["los"].toString().toStdString()) <= aosMinute - 60) {
                EXPECT_LT(listed[next].toObject()["durationSeconds"].toInt(), 60) << name;
                ++next;
            }
            ASSERT_LT(next, listed.size()) << name << " " << s["aos"].toString().toStdString();
            const QJsonObject p = listed[next++].toObject();
            const double aos = Seconds(p["aos"].toString().toStdString());
            const double los = Seconds(p["los"].toString().toStdString());
            EXPECT_TRUE(aosMinute - 60 < aos && aos <= aosMinute) << name << " " << p["aos"].toString().toStdString();
            EXPECT_TRUE(losMinute - 60 < los && los <= losMinute) << name << " " << p["los"].toString().toStdString();

            const fs::path svg = dir / "plot.svg";
            const test::CliRun plot = CliAt({"skyplot", name, "--from", cli::IsoUtc(aos - 90), "--svg", svg.string()},
                                            dir.path());
            ASSERT_EQ(plot.code, 0) << plot.err;
            const auto lines = Lines(plot.out);
            ASSERT_EQ(lines.size(), 3u) << plot.out;
            EXPECT_EQ(lines[0].substr(0, 16), "AOS " + cli::IsoUtc(aos).substr(11, 8) + " UTC") << name;
            EXPECT_EQ(lines[2].substr(0, 16), "LOS " + cli::IsoUtc(los).substr(11, 8) + " UTC") << name;
        }
        EXPECT_GE(scheduled.size(), 4) << name;
    }
}

// The four outputs hold the same passes; the text is a table with aligned
// columns; JSON, CSV and iCalendar are read back by python's json and csv
// modules and python3-icalendar, names with a quote and a comma included.
TEST(CliPasses, FourFormatsReadBackByIndependentParsers)
{
    TempDir dir;
    Sgp4Folder(dir);
    const std::vector<std::string> window = {"--from", "2018-01-21T00:00:00Z", "--hours", "6"};
    const auto run = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = {"passes", "--all"};
        args.insert(args.end(), window.begin(), window.end());
        args.insert(args.end(), extra.begin(), extra.end());
        const test::CliRun r = CliAt(args, dir.path());
        EXPECT_EQ(r.code, 0) << r.err;
        return r.out;
    };
    const auto text = Lines(run({}));
    ASSERT_GE(text.size(), 8u);
    const TextRow header = ParseTextRow(text[0]);
    ASSERT_EQ(header.fields, (std::vector<std::string>{"Satellite", "AOS (UTC)", "Az", "Max (UTC)", "El", "LOS (UTC)",
                                                       "Az", "Duration", "Sunlit", "Note"}));
    std::vector<TextRow> rows;
    for (std::size_t i = 1; i < text.size(); ++i) {
        rows.push_back(ParseTextRow(text[i]));
        const TextRow& row = rows.back();
        ASSERT_GE(row.fields.size(), 9u) << text[i];
        for (std::size_t c = 0; c < row.fields.size(); ++c) {
            const bool number = c == 2 || c == 4 || c == 6;
            if (number)
                EXPECT_EQ(row.ends[c], header.ends[c]) << text[i];
            else
                EXPECT_EQ(row.starts[c], header.starts[c]) << text[i];
        }
    }
    const std::vector<std::string> first = rows.at(0).fields; // sorted by AOS: in view at the start
    ASSERT_EQ(first.size(), 10u);
    EXPECT_EQ(first.at(0), "Molniya 1-53");
    EXPECT_EQ(first.at(1), "2018-01-21 00:00:00");
    EXPECT_EQ(first.at(9), "in view at the start");
    for (std::size_t i = 1; i < rows.size(); ++i)
        EXPECT_LE(rows[i - 1].fields[1], rows[i].fields[1]);

    const fs::path json = dir / "passes.json", csv = dir / "passes.csv", ics = dir / "passes.ics";
    test::WriteText(json, run({"--json"}));
    test::WriteText(csv, run({"--csv"}));
    EXPECT_EQ(run({"--ics", ics.string()}), ics.string() + ": " + std::to_string(rows.size()) + " passes\n");
    for (const std::string kind : {"json", "csv"}) {
        const auto read = ReadBack(kind, kind == "json" ? json : csv);
        ASSERT_EQ(read.size(), rows.size()) << kind;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const auto& t = rows[i].fields;
            const auto& p = read[i];
            ASSERT_EQ(p.size(), 8u) << kind;
            EXPECT_EQ(p[0], t[0]) << kind;
            EXPECT_EQ(p[1], t[1].substr(0, 10) + "T" + t[1].substr(11) + "Z") << kind;
            EXPECT_EQ(p[2].substr(11, 8), t[3]) << kind;
            EXPECT_NEAR(std::stod(p[3]), std::stod(t[4]), 0.051) << kind;
            EXPECT_EQ(p[4].substr(11, 8), t[5]) << kind;
            const long seconds = std::stol(p[5]);
            char duration[32];
            std::snprintf(duration, sizeof duration, "%02ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60, seconds % 60);
            EXPECT_EQ(duration, t[7]) << kind;
            EXPECT_EQ(p[6], t[8] == "yes" ? "1" : "0") << kind;
            EXPECT_EQ(p[7], t.size() > 9 && t[9] == "in view at the start" ? "1" : "0") << kind;
        }
    }
    const auto events = ReadBack("ics", ics);
    ASSERT_EQ(events.size(), rows.size());
    std::set<std::string> uids;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& t = rows[i].fields;
        const auto& e = events[i];
        ASSERT_EQ(e.size(), 5u);
        EXPECT_EQ(e[0], t[0] + " pass, max elevation " + t[4] + "\xC2\xB0");
        EXPECT_EQ(e[1], t[1].substr(0, 10) + "T" + t[1].substr(11) + "Z");
        EXPECT_EQ(e[2].substr(11, 8), t[5]);
        EXPECT_EQ(e[4], "2018-01-21T12:34:56Z"); // DTSTAMP: now
        EXPECT_TRUE(uids.insert(e[3]).second) << e[3];
    }
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const TextRow& r) { return r.fields[0] == "Cubesat \"q\", 7"; }));
    // Lines are CR LF and at most 75 octets.
    for (const std::string& line : Lines(test::ReadText(ics))) {
        ASSERT_FALSE(line.empty());
        EXPECT_EQ(line.back(), '\r');
        EXPECT_LE(line.size(), 76u) << line;
    }
}

TEST(CliPasses, WindowFilterAndErrors)
{
    TempDir dir;
    ShippedFolder(dir);
    const auto passes = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = {"passes", "AO-7", "--from", "2018-01-21T00:45"};
        args.insert(args.end(), extra.begin(), extra.end());
        return CliAt(args, dir.path());
    };
    // In view at the start: listed from the start, flagged.
    const QJsonArray day = JsonArray(passes({"--json"}).out);
    ASSERT_GE(day.size(), 8);
    EXPECT_EQ(day[0].toObject()["aos"].toString(), "2018-01-21T00:45:00Z");
    EXPECT_TRUE(day[0].toObject()["inProgress"].toBool());
    EXPECT_FALSE(day[1].toObject()["inProgress"].toBool());
    EXPECT_EQ(passes({"--days", "1", "--json"}).out, passes({"--json"}).out);
    EXPECT_EQ(passes({"--hours", "48", "--json"}).out, passes({"--days", "2", "--json"}).out);
    const QJsonArray high = JsonArray(passes({"--min-el", "40", "--json"}).out);
    EXPECT_GT(high.size(), 0);
    EXPECT_LT(high.size(), day.size());
    for (const auto& p : high)
        EXPECT_GE(p.toObject()["maxElevation"].toDouble(), 40);
    EXPECT_EQ(JsonArray(passes({"--hours", "0.1", "--json"}).out).size(), 1);
    EXPECT_EQ(passes({"--ics", "-"}).out.substr(0, 17), "BEGIN:VCALENDAR\r\n");

    const std::vector<std::vector<std::string>> bad = {
        {"passes", "--from", "2018-01-21"},
        {"passes", "AO-7", "--all"},
        {"passes", "AO-7", "--hours", "2", "--days", "1"},
        {"passes", "AO-7", "--hours", "0"},
        {"passes", "AO-7", "--days", "x"},
        {"passes", "AO-7", "--min-el", "91"},
        {"passes", "AO-7", "--json", "--csv"},
        {"passes", "AO-7", "--ics"},
        {"passes", "AO-7", "--model", "sgp8"},
        {"passes", "AO-7", "--from", "2018-01-21T25:00"},
        {"passes", "AO-7", "--bogus"},
        {"passes", "AO-99"},
        {"passes", "AO-7", "--ics", (dir / "no" / "such" / "folder.ics").string()},
    };
    for (const auto& args : bad) {
        const test::CliRun r = CliAt(args, dir.path());
        EXPECT_EQ(r.code, cli::kExitError) << args.back();
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_TRUE(r.out.empty()) << args.back();
    }
}

// list --json and schedule --json hold what the text reports hold.
TEST(CliJson, ListAndScheduleMatchTheirTextReports)
{
    TempDir dir;
    Sgp4Folder(dir);
    const test::CliRun text = CliAt({"list"}, dir.path());
    const test::CliRun json = CliAt({"list", "--json"}, dir.path());
    ASSERT_EQ(json.code, 0) << json.err;
    const QJsonArray list = JsonArray(json.out);
    const auto names = Lines(text.out);
    ASSERT_EQ(std::size_t(list.size()), names.size());
    for (qsizetype i = 0; i < list.size(); ++i)
        EXPECT_EQ(list[i].toObject()["name"].toString().toStdString(), names[std::size_t(i)]);
    const auto byName = [&](const char* name) {
        for (const auto& v : list)
            if (v.toObject()["name"].toString() == name)
                return v.toObject();
        return QJsonObject();
    };
    const QJsonObject iss = byName("Iss (zarya)");
    EXPECT_EQ(iss["catalogueNumber"].toInt(), 25544);
    EXPECT_EQ(iss["epoch"].toString(), "2018-01-20T21:33:14.84Z"); // 18020.89808844
    EXPECT_NEAR(iss["ageDays"].toDouble(), 21.524 - 20.898, 0.002);
    EXPECT_FALSE(iss["decayed"].toBool());
    EXPECT_FALSE(byName(" sun").contains("catalogueNumber"));

    TempDir shipped;
    ShippedFolder(shipped);
    const QJsonArray old = JsonArray(CliAt({"list", "--json"}, shipped.path()).out);
    for (const auto& v : old)
        if (v.toObject()["name"].toString() == "Osnsat") {
            EXPECT_TRUE(v.toObject()["decayed"].toBool()); // see CliDecayed
        }

    struct Case {
        std::vector<std::string> args;
        int linesPerPass; ///< report lines that make one pass
    };
    const Case cases[] = {
        {{"schedule", "ISS (ZARYA)", "--from", "2018-01-21T00:00:30", "--days", "2"}, 1},
        {{"schedule", "--multi", "ISS (ZARYA)", "NOAA 19", "GOES 16", "--from", "2018-01-21", "--days", "1"}, 1},
        {{"schedule", "MOLNIYA 1-53", "--from", "2018-01-21", "--days", "1", "--detailed", "30"}, 0},
    };
    for (const Case& c : cases) {
        const test::CliRun report = CliAt(c.args, dir.path());
        std::vector<std::string> args = c.args;
        args.push_back("--json");
        const test::CliRun r = CliAt(args, dir.path());
        ASSERT_EQ(r.code, 0) << r.err;
        const QJsonArray passes = JsonArray(r.out);
        std::vector<std::string> passLines;
        for (const std::string& line : Lines(report.out))
            if (line.size() > 3 && line[1] >= '0' && line[1] <= '9' && line.find(" | ") != std::string::npos)
                passLines.push_back(line);
        ASSERT_GT(passes.size(), 0) << c.args[1];
        if (c.linesPerPass == 1) {
            ASSERT_EQ(std::size_t(passes.size()), passLines.size()) << c.args[1];
            for (qsizetype i = 0; i < passes.size(); ++i) {
                const QJsonObject p = passes[i].toObject();
                const std::string& line = passLines[std::size_t(i)];
                const std::string aos = p["aos"].toString().toStdString();
                // " 21/01/18  00:36 ..." : the report's date and time of the AOS.
                EXPECT_EQ(line.substr(1, 15), aos.substr(8, 2) + "/" + aos.substr(5, 2) + "/" + aos.substr(2, 2) + "  "
                                                  + aos.substr(11, 5))
                    << line;
                if (c.args[1] != "--multi") {
                    EXPECT_EQ(aos.substr(16), ":30Z"); // the scan keeps the start's seconds
                    EXPECT_NE(line.find(" | " + p["max"].toString().toStdString().substr(11, 5) + " "), std::string::npos);
                }
                if (p["inViewOver24Hours"].toBool()) {
                    EXPECT_NE(line.find("> 25:00 hrs"), std::string::npos) << line;
                    EXPECT_TRUE(p["los"].isNull());
                    EXPECT_EQ(p["satellite"].toString(), "Goes 16");
                } else {
                    const int minutes = p["durationMinutes"].toInt();
                    char duration[32];
                    std::snprintf(duration, sizeof duration, "|  %02d:%02d", minutes / 60, minutes % 60);
                    EXPECT_EQ(line.substr(line.size() - 8), duration) << line;
                    EXPECT_EQ(Seconds(p["los"].toString().toStdString()) - Seconds(aos), minutes * 60.0);
                    EXPECT_NE(line.find("| " + p["los"].toString().toStdString().substr(11, 5) + " "), std::string::npos);
                }
            }
        } else {
            // Detailed: a pass per " Orbit #" header, a step per detail line.
            std::size_t headers = 0, steps = 0;
            for (const std::string& line : Lines(report.out)) {
                headers += line.rfind(" Orbit #", 0) == 0;
                steps += line.size() > 3 && line[1] >= '0' && line[1] <= '9' && line[3] == '/';
            }
            std::size_t jsonSteps = 0;
            for (const auto& p : passes) {
                jsonSteps += std::size_t(p.toObject()["steps"].toArray().size());
                EXPECT_TRUE(p.toObject()["illumination"].isNull()); // no attitude
            }
            EXPECT_EQ(std::size_t(passes.size()), headers);
            EXPECT_EQ(jsonSteps, steps);
            const QJsonObject first = passes[0].toObject()["steps"].toArray()[0].toObject();
            EXPECT_TRUE(first["dopplerHz"].isNull());
            EXPECT_GT(first["rangeKm"].toDouble(), 1000);
        }
        const fs::path file = dir / "schedule.json";
        test::WriteText(file, r.out);
        EXPECT_EQ(ReadBack("count", file), (std::vector<std::vector<std::string>>{{std::to_string(passes.size())}}));
    }
}
