// The single-satellite schedule with the SGP4/SDP4 model against
// python3-sgp4's own passes (tests/fixtures/orbit/sgp4_passes.csv, made once
// by tools/make_sgp4_pass_fixture.py): ISS over two days and MOLNIYA 1-53
// over three, every AOS and LOS to the minute.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "orbit/PassPrediction.h"
#include "orbit/Schedule.h"
#include "orbit/TwoLineReader.h"
#include "orbit/ElementImport.h"
#include "tests/support/TestSupport.h"

using namespace tarvik::orbit;
using tarvik::test::Fixture;

namespace {

/// Minutes whose reference elevation is this close to the horizon may fall
/// either side here: the reference turns TEME into the station frame with the
/// full Earth orientation (nutation, UT1), the schedule with the mean sidereal
/// time, which moves a low satellite's elevation by up to about 0.02°.
constexpr double kHorizonMarginDeg = 0.05;

struct Pass {
    long aos = 0, los = 0; ///< minutes from the span's start
    bool aosLoose = false, losLoose = false;
};

struct Span {
    std::string name;
    int year = 0, month = 0, day = 0, days = 0;
    std::vector<Pass> passes;
};

long MinutesFrom(const Span& s, int y, int mo, int d, int h, int mi)
{
    // Spans stay within one month.
    EXPECT_EQ(y, s.year);
    EXPECT_EQ(mo, s.month);
    return (d - s.day) * 1440L + h * 60L + mi;
}

struct Reference {
    StationInfo station;
    std::vector<Span> spans;
};

Reference LoadReference()
{
    Reference ref;
    std::ifstream in(Fixture("orbit/sgp4_passes.csv"));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> f;
        std::stringstream s(line);
        for (std::string item; std::getline(s, item, ',');)
            f.push_back(item);
        if (f[0] == "station") {
            ref.station.latitude = std::stod(f[1]);
            ref.station.longitude = std::stod(f[2]);
            ref.station.heightM = std::stod(f[3]);
        } else if (f[0] == "span") {
            ref.spans.push_back({f[1], std::stoi(f[2]), std::stoi(f[3]), std::stoi(f[4]), std::stoi(f[5]), {}});
        } else if (f[0] == "pass") {
            Span& span = ref.spans.back();
            const auto n = [&f](int i) { return std::stoi(f[std::size_t(i)]); };
            Pass p;
            p.aos = MinutesFrom(span, n(2), n(3), n(4), n(5), n(6));
            p.los = MinutesFrom(span, n(7), n(8), n(9), n(10), n(11));
            p.aosLoose = std::fabs(std::stod(f[12])) < kHorizonMarginDeg || std::stod(f[13]) < kHorizonMarginDeg;
            p.losLoose = std::stod(f[14]) < kHorizonMarginDeg || std::fabs(std::stod(f[15])) < kHorizonMarginDeg;
            span.passes.push_back(p);
        }
    }
    return ref;
}

/// AOS and LOS of every pass line of the report, in minutes from the start
/// (LOS is AOS plus the duration column), but for a pass already under way
/// at the start.
std::vector<Pass> SchedulePasses(const Span& span, const SatelliteRecord& record, const StationInfo& station,
                                 OrbitModelKind model)
{
    ScheduleRequest request;
    request.satellites = {record};
    request.station = station;
    request.start = {static_cast<std::uint16_t>(span.year % 100), static_cast<std::uint16_t>(span.month),
                     static_cast<std::uint16_t>(span.day), 0, 0, 0, 0};
    request.days = span.days;
    request.model = model;
    std::vector<Pass> passes;
    RunSchedule(
        request,
        [&](std::string_view line) {
            // " 21/01/18  00:45  255.8° | 00:48  215.9°  10.6° | 00:53  152.5° |  00:08"
            int d = 0, mo = 0, y = 0, h = 0, mi = 0;
            if (std::sscanf(std::string(line).c_str(), " %d/%d/%d %d:%d", &d, &mo, &y, &h, &mi) != 5)
                return true;
            const std::size_t bar = line.rfind('|');
            int dh = 0, dm = 0;
            if (bar == std::string_view::npos
                || std::sscanf(std::string(line.substr(bar + 1)).c_str(), " %d:%d", &dh, &dm) != 2)
                return true;
            Pass p;
            p.aos = (d - span.day) * 1440L + h * 60L + mi;
            p.los = p.aos + dh * 60L + dm;
            // A pass under way at the start has no AOS the reference could see.
            if (p.aos > 0)
                passes.push_back(p);
            return true;
        },
        [] { return true; });
    return passes;
}

/// How many AOS and LOS minutes differ from the reference (a loose minute may
/// be one off); a different number of passes counts every pass.
int Mismatches(const std::vector<Pass>& expected, const std::vector<Pass>& got, const std::string& name)
{
    if (expected.size() != got.size()) {
        ADD_FAILURE() << name << ": " << got.size() << " passes, the reference has " << expected.size();
        return static_cast<int>(expected.size());
    }
    int bad = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto off = [](long a, long b, bool loose) { return std::labs(a - b) > (loose ? 1 : 0); };
        bad += off(expected[i].aos, got[i].aos, expected[i].aosLoose);
        bad += off(expected[i].los, got[i].los, expected[i].losLoose);
    }
    return bad;
}

SatelliteRecord FixtureSet(const std::string& name)
{
    for (const ElementSetReading& set : ReadTwoLineSets(tarvik::test::ReadText(Fixture("orbit/sgp4_sets.tle")))) {
        if (set.name == NormaliseSatelliteName(name)) {
            SatelliteRecord r = NewElementRecord(set.name, set.elements);
            r.sgp4 = set.sgp4;
            return r;
        }
    }
    ADD_FAILURE() << name;
    return {};
}

} // namespace

TEST(Sgp4Schedule, IssAndMolniyaPassesMatchPythonSgp4ToTheMinute)
{
    const Reference ref = LoadReference();
    ASSERT_EQ(ref.spans.size(), 2u);
    for (const Span& span : ref.spans) {
        ASSERT_FALSE(span.passes.empty()) << span.name;
        const SatelliteRecord record = FixtureSet(span.name);
        ASSERT_TRUE(record.sgp4) << span.name;
        const auto passes = SchedulePasses(span, record, ref.station, OrbitModelKind::Sgp4);
        EXPECT_EQ(Mismatches(span.passes, passes, span.name), 0) << span.name;
    }
}

// The comparison can fail: the J2 model, 34-97 km off a Molniya orbit over
// three days, misses some of its AOS or LOS minutes; a record without its
// SGP4 terms falls back to J2 and misses them too.
TEST(Sgp4Schedule, TheJ2ModelAndARecordWithoutTermsMissTheMolniyaMinutes)
{
    const Reference ref = LoadReference();
    const Span& molniya = ref.spans.at(1);
    ASSERT_EQ(molniya.name, "MOLNIYA 1-53");
    SatelliteRecord record = FixtureSet(molniya.name);
    EXPECT_GT(Mismatches(molniya.passes, SchedulePasses(molniya, record, ref.station, OrbitModelKind::J2), "J2"), 0);
    record.sgp4.reset();
    EXPECT_GT(Mismatches(molniya.passes, SchedulePasses(molniya, record, ref.station, OrbitModelKind::Sgp4), "bare"),
              0);
}

// Passing over the minutes in which a satellite certainly stays below the
// horizon keeps the report as it is with SGP4 too (its radius and rates are
// not the J2 model's bounds), on one thread and on several.
TEST(Sgp4Schedule, PassingOverHiddenMinutesLeavesTheMultipleReportAsItIs)
{
    const Reference ref = LoadReference();
    ScheduleRequest request;
    request.kind = ScheduleRequest::Kind::Multiple;
    for (const ElementSetReading& set : ReadTwoLineSets(tarvik::test::ReadText(Fixture("orbit/sgp4_sets.tle")))) {
        SatelliteRecord r = NewElementRecord(set.name, set.elements);
        r.sgp4 = set.sgp4;
        request.satellites.push_back(r);
    }
    request.station = ref.station;
    request.start = {18, 1, 20, 0, 0, 0, 0};
    request.days = 3;
    request.model = OrbitModelKind::Sgp4;
    const auto run = [&request](bool passOver, bool visibilityOnly, int threads) {
        std::vector<std::string> lines;
        const ReportLineSink sink = [&lines](std::string_view line) {
            lines.emplace_back(line);
            return true;
        };
        detail::ReportWriter out(sink);
        detail::ScanOptions options;
        options.passOverHiddenMinutes = passOver;
        options.visibilityOnly = visibilityOnly;
        ScheduleRequest r = request;
        r.threads = threads;
        detail::RunMultipleSchedule(r, out, [] { return true; }, options);
        return lines;
    };
    const auto plain = run(false, false, 1);
    EXPECT_GT(plain.size(), 20u);
    EXPECT_EQ(run(true, true, 1), plain);
    EXPECT_EQ(run(true, true, 3), plain);
}

// The pass searches of the tracking displays and the selection: from 13
// January 2018 on SGP4/SDP4 cannot propagate Osnsat's set (python3-sgp4:
// error 1), so from then on it never rises; two days before, it does.
TEST(Sgp4Schedule, PassSearchesNeverFindARiseWhereSgp4Fails)
{
    SatelliteRecord osnsat;
    for (const ElementSetReading& set : ReadTwoLineSets(tarvik::test::ReadText(tarvik::test::DataFile("amateur.tle"))))
        if (set.name == "Osnsat") {
            osnsat = NewElementRecord(set.name, set.elements);
            osnsat.sgp4 = set.sgp4;
        }
    ASSERT_TRUE(osnsat.sgp4);
    const Reference ref = LoadReference();
    for (const CalendarTime& start : {CalendarTime{18, 1, 11, 12, 0, 0, 0}, CalendarTime{18, 1, 14, 0, 0, 0, 0}}) {
        const bool failed = start.day == 14;
        OrbitModel model(osnsat, OrbitModelKind::Sgp4);
        const SatelliteState now = ComputeSatelliteState(model, start, ref.station);
        EXPECT_EQ(IsDecayed(now), failed);
        const NextEvent next = NextEventSearch(model, start, PassElevation(now), ref.station);
        EXPECT_EQ(next.minutes.has_value(), !failed) << start.day;
        EXPECT_EQ(MinutesToAcquisition(model, start, PassElevation(now), 1440, ref.station), !failed) << start.day;
    }
}
