// `tarvik-cli mutual`: the windows' edges against `tarvik-cli state` for both
// stations (each edge the first second of the new state), one window against
// skyfield's SGP4 (python3-skyfield, not the code under test), and the
// command line's mistakes.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <filesystem>

#include "cli/CliCommands.h"
#include "tests/cli/CliRun.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestSupport.h"

using namespace tarvik;
using tarvik::test::Cli;
using tarvik::test::CliRun;
using tarvik::test::DataFile;
using tarvik::test::TempDir;
using tarvik::test::WriteText;
namespace fs = std::filesystem;

namespace {

// The other station: 48°30' N, 2°15' E, 35 m, in the form TARVIK.INI keeps
// it, so that `state` can be asked from there too.
constexpr const char* kOtherIni = "[Tarvik for Windows]\r\nLocation= Paris\r\nLat= 48.30\r\nLong= 2.15\r\n"
                                  "Height= 35\r\nTimeZone= 0\r\nDayLiteSavings= FALSE\r\n";
const std::vector<std::string> kStation = {"--station", "48.5", "2.25", "--height", "35"};

/// Folders with the shipped satellites: the home station's TARVIK.INI, and the
/// other station's.
struct Stations {
    TempDir home, other;
    Stations()
    {
        for (const TempDir* d : {&home, &other})
            fs::copy_file(DataFile("SATELLIT.DAT"), d->path() / "SATELLIT.DAT");
        fs::copy_file(DataFile("TARVIK.INI"), home.path() / "TARVIK.INI");
        WriteText(other.path() / "TARVIK.INI", kOtherIni);
    }
};

QJsonObject Json(const CliRun& r)
{
    EXPECT_EQ(r.code, cli::kExitOk) << r.err;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(r.out), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << r.out;
    return doc.object();
}

/// "2018-03-01T01:15:24Z" moved by `seconds`, in the form --at takes.
std::string Shifted(const QString& iso, int seconds)
{
    const QDateTime t = QDateTime::fromString(iso, Qt::ISODate).addSecs(seconds);
    return t.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toStdString();
}

double StateElevation(const fs::path& dir, const std::string& name, const std::string& at)
{
    const CliRun r = Cli({"--dir", dir.string(), "state", name, "--at", at});
    return Json(r).value(QStringLiteral("elevation")).toDouble(-999);
}

TEST(CliMutual, EveryEdgeIsTheFirstSecondOfTheNewStateForOneOfTheStations)
{
    Stations s;
    for (const char* minEl : {"0", "10"}) {
        SCOPED_TRACE(std::string("above ") + minEl);
        const double limit = std::stod(minEl);
        std::vector<std::string> args = {"--dir", s.home.path().string(), "mutual", "Ao-7", "--from",
                                         "2018-03-01T00:00", "--days", "1", "--min-el", minEl, "--json"};
        args.insert(args.end(), kStation.begin(), kStation.end());
        const QJsonObject result = Json(Cli(args));
        const QJsonArray windows = result.value(QStringLiteral("windows")).toArray();
        ASSERT_GE(windows.size(), 5);
        for (const QJsonValue& v : windows) {
            const QJsonObject w = v.toObject();
            const QString start = w.value(QStringLiteral("start")).toString();
            const QString end = w.value(QStringLiteral("end")).toString();
            SCOPED_TRACE(start.toStdString() + " .. " + end.toStdString());
            const auto both = [&](int shift, const QString& edge) {
                const std::string at = Shifted(edge, shift);
                return std::pair{StateElevation(s.home.path(), "Ao-7", at),
                                 StateElevation(s.other.path(), "Ao-7", at)};
            };
            const auto [homeIn, otherIn] = both(0, start);
            EXPECT_GT(homeIn, limit);
            EXPECT_GT(otherIn, limit);
            const auto [homeBefore, otherBefore] = both(-1, start);
            EXPECT_TRUE(homeBefore <= limit || otherBefore <= limit) << homeBefore << " " << otherBefore;
            const auto [homeLast, otherLast] = both(-1, end);
            EXPECT_GT(homeLast, limit);
            EXPECT_GT(otherLast, limit);
            const auto [homeOut, otherOut] = both(0, end);
            EXPECT_TRUE(homeOut <= limit || otherOut <= limit) << homeOut << " " << otherOut;
            EXPECT_EQ(w.value(QStringLiteral("durationSeconds")).toInt(),
                      QDateTime::fromString(start, Qt::ISODate).secsTo(QDateTime::fromString(end, Qt::ISODate)));
            // Each station's highest point, as `state` sees it at that second.
            for (const auto& [key, dir] : {std::pair{"home", s.home.path()}, std::pair{"other", s.other.path()}}) {
                const QJsonObject peak = w.value(QLatin1String(key)).toObject();
                const QString at = peak.value(QStringLiteral("maxUtc")).toString();
                const double top = StateElevation(dir, "Ao-7", Shifted(at, 0));
                EXPECT_NEAR(peak.value(QStringLiteral("maxElevation")).toDouble(), top, 0.006) << key;
                EXPECT_GE(at, start);
                EXPECT_LT(at, end);
            }
        }
    }
}

// Finds, second by second with skyfield's SGP4 and WGS84 stations, the times
// in [t0, t1] in which the satellite is above the limit for both stations.
constexpr const char* kSkyfieldWindows = R"py(
import json, sys
from datetime import datetime, timedelta, timezone
from skyfield.api import EarthSatellite, load, wgs84
tle, name, hlat, hlon, hh, olat, olon, oh, t0, t1, limit = sys.argv[1:]
lines = [l.rstrip() for l in open(tle, encoding="ascii")]
i = next(k for k, l in enumerate(lines) if l.strip() == name)
ts = load.timescale(builtin=True)
sat = EarthSatellite(lines[i + 1], lines[i + 2], name, ts)
a = datetime.fromisoformat(t0.replace("Z", "+00:00"))
b = datetime.fromisoformat(t1.replace("Z", "+00:00"))
n = int((b - a).total_seconds()) + 1
t = ts.utc(a.year, a.month, a.day, a.hour, a.minute, [a.second + k for k in range(n)])
def elevation(lat, lon, h):
    return (sat - wgs84.latlon(float(lat), float(lon), elevation_m=float(h))).at(t).altaz()[0].degrees
eh, eo = elevation(hlat, hlon, hh), elevation(olat, olon, oh)
both = [x > float(limit) and y > float(limit) for x, y in zip(eh, eo)]
out, k = [], 0
while k < n:
    if both[k]:
        e = k
        while e < n and both[e]:
            e += 1
        iso = lambda s: (a + timedelta(seconds=s)).strftime("%Y-%m-%dT%H:%M:%SZ")
        out.append({"start": iso(k), "end": iso(e), "home": max(eh[k:e]), "other": max(eo[k:e])})
        k = e
    else:
        k += 1
print(json.dumps(out))
)py";

std::string Python()
{
    test::OutsideProgram("python3");
    // Debian's python3-skyfield is seen by the system's interpreter only.
    return fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
}

TEST(CliMutual, AWindowAgreesWithSkyfield)
{
    TempDir data;
    fs::copy_file(DataFile("TARVIK.INI"), data.path() / "TARVIK.INI");
    const fs::path tle = DataFile("amateur.tle");
    ASSERT_EQ(Cli({"--dir", data.path().string(), "import", "tle", tle.string(), "--read-all"}).code, cli::kExitOk);
    std::vector<std::string> args = {"--dir", data.path().string(), "mutual", "AO-7", "--model", "sgp4", "--from",
                                     "2018-01-21T00:00", "--days", "1", "--min-el", "5", "--json"};
    args.insert(args.end(), kStation.begin(), kStation.end());
    const QJsonArray windows = Json(Cli(args)).value(QStringLiteral("windows")).toArray();
    ASSERT_FALSE(windows.isEmpty());
    // The longest window of the day.
    QJsonObject w;
    for (const QJsonValue& v : windows)
        if (v.toObject().value(QStringLiteral("durationSeconds")).toInt()
            > w.value(QStringLiteral("durationSeconds")).toInt(0))
            w = v.toObject();
    const QString start = w.value(QStringLiteral("start")).toString();
    const QString end = w.value(QStringLiteral("end")).toString();
    // The home station of the shipped TARVIK.INI: 59°26' N, 24°45' E, 30 m.
    const test::ProgramRun r =
        test::RunProgram({Python(), "-c", kSkyfieldWindows, tle.string(), "AO-7", "59.433333", "24.75", "30", "48.5",
                          "2.25", "35", Shifted(start, -900) + "Z", Shifted(end, 900) + "Z", "5"},
                         std::chrono::seconds(120));
    ASSERT_EQ(r.code, 0) << r.err;
    const QJsonArray reference = QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).array();
    ASSERT_EQ(reference.size(), 1) << r.out;
    const QJsonObject ref = reference[0].toObject();
    const auto seconds = [](const QJsonObject& o, const char* key) {
        return QDateTime::fromString(o.value(QLatin1String(key)).toString(), Qt::ISODate).toSecsSinceEpoch();
    };
    // SGP4 both, from the same elements: the station models (this program's
    // Earth against WGS84) and UT1 against UTC may move an edge by a second
    // (measured: none at all); the J2 model's edges are two seconds off.
    EXPECT_LE(std::abs(seconds(w, "start") - seconds(ref, "start")), 1) << start.toStdString();
    EXPECT_LE(std::abs(seconds(w, "end") - seconds(ref, "end")), 1) << end.toStdString();
    EXPECT_NEAR(w.value(QStringLiteral("home")).toObject().value(QStringLiteral("maxElevation")).toDouble(),
                ref.value(QStringLiteral("home")).toDouble(), 0.05);
    EXPECT_NEAR(w.value(QStringLiteral("other")).toObject().value(QStringLiteral("maxElevation")).toDouble(),
                ref.value(QStringLiteral("other")).toDouble(), 0.05);
    EXPECT_GT(w.value(QStringLiteral("durationSeconds")).toInt(), 300);
}

TEST(CliMutual, TheReportAndTheCommandLinesItRefuses)
{
    Stations s;
    const std::string dir = s.home.path().string();
    const CliRun text = Cli({"--dir", dir, "mutual", "Ao-7", "--station", "48.5", "2.25", "--from",
                             "2018-03-01T00:00", "--days", "0.25"});
    ASSERT_EQ(text.code, cli::kExitOk) << text.err;
    EXPECT_NE(text.out.find("       Mutual visibility of Ao-7\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("Other station : Other  48.50\u00B0N 2.25\u00B0E  0 m"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("\n 01/03/2018  01:15:24  01:30:27  00:15:03 |"), std::string::npos) << text.out;

    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"mutual", "Ao-7"}, "mutual needs --station LAT LON"},
        {{"mutual", "--station", "48.5", "2.25"}, "mutual needs a satellite name"},
        {{"mutual", "Ao-7", "--station", "91", "2.25"}, "--station needs a latitude"},
        {{"mutual", "Ao-7", "--station", "48.5"}, "--station needs a value"},
        {{"mutual", "Ao-7", "--station", "48.5", "east"}, "--station needs a latitude"},
        {{"mutual", "Ao-7", "--station", "48.5", "2.25", "--days", "32"}, "--days needs a number of days"},
        {{"mutual", "Ao-7", "--station", "48.5", "2.25", "--min-el", "-1"}, "--min-el needs an elevation"},
        {{"mutual", "Ao-7", "--station", "48.5", "2.25", "--from", "2018-02-30T00:00"}, "--from needs an instant"},
        {{"mutual", "Ao-7", "--station", "48.5", "2.25", "--model", "kepler"}, "--model wants j2 or sgp4"},
        {{"mutual", "Ao-7", "--station", "48.5", "2.25", "--step", "1"}, "unknown option --step"},
        {{"mutual", "No such sat", "--station", "48.5", "2.25"}, "No such sat"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--dir", dir};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliRun r = Cli(args);
        EXPECT_EQ(r.code, cli::kExitError) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
    EXPECT_NE(Cli({"--help"}).out.find("  mutual NAME --station LAT LON"), std::string::npos);
}

} // namespace
