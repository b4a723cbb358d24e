/*
 * Runs whole schedules and compares the report text for single, detailed and multiple-satellite
 * requests, and for runs that are stopped. Ordinary runs go through RunToEnd; the control tests
 * call RunSchedule with their own two callbacks, one that takes the lines and one that is asked
 * during the scan, and either can end the run by returning false. Expected times rest on the
 * fixture sets and the sample station, so a change to those moves the numbers here.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "orbit/Schedule.h"
#include "orbit/Sun.h"
#include "orbit/TwoLineReader.h"
#include "tests/schedule/ScheduleFixtures.h"
#include "tests/support/TestSupport.h"

using namespace tarvik::orbit;
using tarvik::test::At;
using tarvik::test::PassSet;
using tarvik::test::RunToEnd;
using tarvik::test::SampleStation;

namespace {

// A finished scan and an aborted one both end with these four lines, so the abort test finds its
// own line fifth from the end.
const std::vector<std::string> kClosing = {
    " ------------------------------------------------------------------", "...Done", " ",
    "For Recreational Use Only."};
const std::string kSingleColumns =
    " UTC Date  Time    Azm   | Time    Azm    Elev  | Time    Azm   | Duration";
const std::string kMultiColumns = " UTC Date  Time  | Satellite       Azm   | Time    Azm   | Duration";

ScheduleRequest Single(const std::string& name, CalendarTime start, int days)
{
    ScheduleRequest r;
    r.satellites = {PassSet(name)};
    r.station = SampleStation();
    r.start = start;
    r.days = days;
    return r;
}

ScheduleRequest Multiple(std::vector<SatelliteRecord> satellites, CalendarTime start, int days)
{
    ScheduleRequest r;
    r.kind = ScheduleRequest::Kind::Multiple;
    r.satellites = std::move(satellites);
    r.station = SampleStation();
    r.start = start;
    r.days = days;
    return r;
}

// The size check comes first: on a shorter report the iterator would start before the beginning.
bool EndsWithClosing(const std::vector<std::string>& lines)
{
    return lines.size() >= kClosing.size()
        && std::equal(kClosing.begin(), kClosing.end(), lines.end() - static_cast<long>(kClosing.size()));
}

std::vector<std::string> PassLines(const std::vector<std::string>& lines)
{
    std::vector<std::string> passes;
    // A date such as " 21/01/18" has its slashes at 3 and 6 in either date order, which sets pass
    // lines apart from headers. The length test keeps both indexes in range.
    for (const auto& l : lines)
        if (l.size() > 10 && l[3] == '/' && l[6] == '/')
            passes.push_back(l);
    return passes;
}

} // namespace

TEST(SingleSchedule, HeadersPassLinesAndTheDayChange)
{
    // Two days from 20:00 on the 21st end at 00:00 on the 23rd: the start date counts as a whole
    // day however late the scan begins.
    const auto lines = RunToEnd(Single("Ao-7", At(1, 21, 20, 0), 2));
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(lines[0], "       Satellite schedule for : Ao-7");
    EXPECT_EQ(lines[1], " ");
    EXPECT_EQ(lines[2], "+--------  AOS  -------- + -- MAX VISIBILITY -- + ---- LOS ---- +");
    EXPECT_EQ(lines[3], kSingleColumns);
    // The one pass left on the 21st, then the column line again before the
    // first pass of the 22nd, and not before the later ones.
    EXPECT_EQ(lines[4], " 21/01/18  23:36   20.6\xB0 | 23:45   75.6\xB0  12.8\xB0 | 23:54  127.4\xB0 |  00:18");
    EXPECT_EQ(lines[5], " ");
    EXPECT_EQ(lines[6], kSingleColumns);
    EXPECT_EQ(lines[7].substr(0, 10), " 22/01/18 ");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), kSingleColumns), 2);
    const auto passes = PassLines(lines);
    EXPECT_GT(passes.size(), 8u);
    for (const auto& p : passes) {
        EXPECT_EQ(p.size(), lines[4].size()) << p;
        EXPECT_NE(p.substr(0, 10), " 23/01/18 ") << "the scan ends at 00:00 of the 23rd";
    }
    EXPECT_TRUE(EndsWithClosing(lines));
}

TEST(SingleSchedule, ScanEndsAtMidnightDaysAfterTheStartDate)
{
    // From the 30th for 3 days: the 30th, the 31st and 1 February.
    const auto passes = PassLines(RunToEnd(Single("Ao-7", At(1, 30, 12, 0), 3)));
    ASSERT_FALSE(passes.empty());
    EXPECT_EQ(passes.front().substr(0, 10), " 30/01/18 ");
    EXPECT_EQ(passes.back().substr(0, 10), " 01/02/18 ");

    // No days: headers and the closing lines only.
    const auto none = RunToEnd(Single("Ao-7", At(1, 21, 0, 0), 0));
    // Four header lines and four closing lines, 8 in all, with no repeated column line between
    // them.
    EXPECT_EQ(none.size(), 4u + kClosing.size());
    EXPECT_TRUE(EndsWithClosing(none));
}

TEST(SingleSchedule, InViewAtTheStartGivesAnAosAtTheStartStep)
{
    // The pass began at 00:36, but the scan does not look back: its first step at 00:40 becomes
    // the AOS.
    auto request = Single("Ao-7", At(1, 21, 0, 40), 1);
    const auto passes = PassLines(RunToEnd(request));
    ASSERT_FALSE(passes.empty());
    EXPECT_EQ(passes[0].substr(0, 17), " 21/01/18  00:40 ");
    request.dateFormat = DateFormat::MonthDayYear;
    EXPECT_EQ(PassLines(RunToEnd(request))[0].substr(0, 10), " 01/21/18 ");
}

TEST(SingleSchedule, DialogStartTakesTheClockTimeOfDay)
{
    const CalendarTime now{2026, 12, 22, 15, 4, 33, 12};
    // The arguments are day, month and year. The date in now is dropped and its time of day kept;
    // 2005 becomes the two-digit 5, while 18 stays as it is.
    EXPECT_EQ(ScheduleStart(30, 1, 18, now), (CalendarTime{18, 1, 30, 15, 4, 33, 12}));
    EXPECT_EQ(ScheduleStart(1, 2, 2005, now), (CalendarTime{5, 2, 1, 15, 4, 33, 12}));
    EXPECT_EQ(ScheduleStart(0, 0, 0, now), (CalendarTime{0, 0, 0, 15, 4, 33, 12}));
    // Invalid dialog numbers read as 0: the scan still ends.
    auto request = Single("Ao-7", ScheduleStart(0, 0, 0, now), 1);
    EXPECT_TRUE(EndsWithClosing(RunToEnd(request)));
    ScheduleRequest r = request;
    r.detailed = true;
    r.detailMinutes = 0; // taken as 1
    EXPECT_TRUE(EndsWithClosing(RunToEnd(r)));
    EXPECT_EQ(ScheduleWindowTitle(r), "Ao-7");
    r.kind = ScheduleRequest::Kind::Multiple;
    // The title follows the kind, not the number of satellites: r still holds one.
    EXPECT_EQ(ScheduleWindowTitle(r), "Multiple satellites schedule");
}

TEST(DetailedSchedule, WithoutBeaconAndAttitude)
{
    auto request = Single("Ao-7", At(1, 21, 0, 30), 1);
    request.detailed = true;
    request.detailMinutes = 1;
    const auto lines = RunToEnd(request);
    ASSERT_GT(lines.size(), 6u);
    EXPECT_EQ(lines[0], "       Satellite schedule for : Ao-7");
    EXPECT_EQ(lines[1], " ");
    EXPECT_EQ(lines[2].substr(0, 8), " Orbit #");
    EXPECT_NE(lines[2].find("  Illumin=N/A  Solar Elev="), std::string::npos) << lines[2];
    EXPECT_EQ(lines[2].substr(lines[2].size() - 16), "   Sun Angle=N/A");
    EXPECT_EQ(lines[3], " UTC Date Time  M  Azm   Elev  Doppler Range   Lat   Long  SQ Phase  UMD");
    // " 21/01/18 00:36 - " azimuth elevation "  N/A  " range lat long " - " phase UMD
    const std::string& first = lines[4];
    EXPECT_EQ(first.substr(0, 18), " 21/01/18 00:36 - ");
    // Doppler fills the 7 columns from 30 and reads N/A without a beacon frequency; the beacon
    // test reads the same columns as a number.
    EXPECT_EQ(first.substr(30, 7), "  N/A  ");
    EXPECT_EQ(first.substr(57, 5), "  -  ") << first;
    // Every minute of the pass, then a blank line at the LOS.
    const auto blank = std::find(lines.begin() + 4, lines.end(), " ");
    // The search starts at index 4 because index 1 holds a blank line too. The minute of the LOS,
    // 00:57, gets no line of its own.
    ASSERT_NE(blank, lines.end());
    EXPECT_EQ(blank - (lines.begin() + 4), 21); // 00:36 .. 00:56
}

TEST(DetailedSchedule, WithBeaconAttitudeAndModes)
{
    auto request = Single("Ao-7", At(1, 21, 0, 30), 1);
    SatelliteRecord& r = request.satellites[0];
    // These settings fill what the test before shows as missing: the beacon gives the Doppler
    // shift, the attitude the illumination and sun angle, and the mode its letter in place of the
    // dash. An attitude of 0 and 0 counts as given.
    r.beaconMHz = 145.9775;
    r.attitudeLat = 0;
    r.attitudeLon = 0;
    r.modes[0] = {"B", 0, 255};
    request.detailed = true;
    request.detailMinutes = 3;
    const auto lines = RunToEnd(request);
    ASSERT_GT(lines.size(), 6u);
    EXPECT_NE(lines[2].find('%'), std::string::npos) << lines[2];
    EXPECT_EQ(lines[2].find("N/A"), std::string::npos) << lines[2];
    const std::string& first = lines[4];
    EXPECT_EQ(first.substr(0, 18), " 21/01/18 00:36 B ");
    EXPECT_EQ(first.find("N/A"), std::string::npos) << first;
    // Approaching at the AOS: a positive shift of some kHz.
    const int doppler = std::stoi(first.substr(30, 7));
    EXPECT_GT(doppler, 1000) << first;
    EXPECT_LT(doppler, 4000) << first;
    // Detail step of 3 minutes.
    EXPECT_EQ(lines[5].substr(10, 5), "00:39");
}

TEST(MultipleSchedule, GeostationaryInViewReadsLongerThan25Hours)
{
    const auto lines = RunToEnd(Multiple({PassSet("Meteosat-9 (msg-2)")}, At(1, 21, 0, 0), 1));
    // Six header lines and one pass line: a satellite that stays in view is not reported again
    // later in the day.
    ASSERT_EQ(lines.size(), 7u + kClosing.size());
    EXPECT_EQ(lines[0], "       Multiple satellites schedule for: ");
    EXPECT_EQ(lines[1], " ");
    EXPECT_EQ(lines[2], "       Meteosat-9 (msg-2)");
    EXPECT_EQ(lines[3], " ");
    EXPECT_EQ(lines[4], "+----------------  AOS  ---------------- + ---- LOS ---- +");
    EXPECT_EQ(lines[5], kMultiColumns);
    // Name cut to 12; LOS time and azimuth of the search's last step.
    const std::string& pass = lines[6];
    EXPECT_EQ(pass.substr(0, 31), " 21/01/18  00:00 | Meteosat-9 (");
    EXPECT_EQ(pass.substr(pass.size() - 16), " |   > 25:00 hrs") << pass;
    // Begun at 00:00 on the 21st, the search stops 25 hours on, at 01:00 on the 22nd; the line
    // shows that time without its date.
    EXPECT_EQ(pass.substr(40, 8), " | 01:00") << pass;
    EXPECT_EQ(lines[7], kClosing[0]);
}

TEST(MultipleSchedule, PassesInScanOrderWithDayHeaders)
{
    const auto lines = RunToEnd(Multiple({PassSet("Ao-7"), PassSet("Iss (zarya)")}, At(1, 21, 23, 0), 2));
    EXPECT_EQ(lines[2], "       Ao-7, Iss (zarya)");
    const auto passes = PassLines(lines);
    ASSERT_GT(passes.size(), 10u);
    // The key is month, day and time, such as "0121" and "23:36". With two digits to each part,
    // text order is time order, and the year can be left out because the passes all fall in 2018.
    // Equal times are allowed.
    EXPECT_TRUE(std::is_sorted(passes.begin(), passes.end(), [](const std::string& a, const std::string& b) {
        return a.substr(4, 2) + a.substr(1, 2) + a.substr(11, 5) < b.substr(4, 2) + b.substr(1, 2) + b.substr(11, 5);
    }));
    // One column line for the 21st and one for the 22nd, where the scan ends.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), kMultiColumns), 2);
    for (const auto& p : passes)
        EXPECT_TRUE(p.substr(19, 12) == "Ao-7        " || p.substr(19, 12) == "Iss (zarya) ") << p;
}

TEST(MultipleSchedule, NameListBreaksAfter50Characters)
{
    const auto named = [](std::initializer_list<const char*> names) {
        std::vector<SatelliteRecord> sats;
        for (const char* name : names) {
            SatelliteRecord r;
            r.name = name;
            sats.push_back(r);
        }
        return sats;
    };
    // 49 characters up to Delta-4444; its ", " makes 51.
    const auto lines = detail::NameListLines(named({"Alpha-1", "Bravo-22", "Charlie-333", "Delta-4444", "Echo-55", "F"}));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "       Alpha-1, Bravo-22, Charlie-333, Delta-4444, ");
    EXPECT_EQ(lines[1], "       Echo-55, F");
    // The last name itself passes 50: the list ends with an empty indented line.
    const auto full = detail::NameListLines(named({"Alpha-1", "Bravo-22", "Charlie-333", "Delta-44444444"}));
    ASSERT_EQ(full.size(), 2u);
    EXPECT_EQ(full[0], "       Alpha-1, Bravo-22, Charlie-333, Delta-44444444");
    EXPECT_EQ(full[1], "       ");
}

TEST(ScheduleControl, AbortWritesAbortedAndTheClosingLines)
{
    for (auto kind : {ScheduleRequest::Kind::Single, ScheduleRequest::Kind::Multiple}) {
        // This satellite is in view at the start and does not set, so the multiple schedule is
        // still searching for its set when the abort comes.
        auto request = Single("Meteosat-9 (msg-2)", At(1, 21, 0, 0), 1);
        request.kind = kind;
        std::vector<std::string> lines;
        int calls = 0;
        const auto outcome = RunSchedule(
            request,
            [&](std::string_view line) {
                lines.emplace_back(line);
                return true;
            },
            [&] { return ++calls < 5; });
        EXPECT_EQ(outcome, ScheduleOutcome::Aborted);
        // Four calls return true and the fifth false; a count of exactly 5 shows that the scan
        // does not ask again after that.
        EXPECT_EQ(calls, 5);
        ASSERT_GE(lines.size(), 5u);
        EXPECT_EQ(lines[lines.size() - 5], "      ABORTED... ");
        EXPECT_TRUE(EndsWithClosing(lines));
        // The multiple schedule was inside the set search: its line is not written.
        if (kind == ScheduleRequest::Kind::Multiple) {
            EXPECT_EQ(PassLines(lines).size(), 0u);
        }
    }
}

TEST(ScheduleControl, ClosedReportWindowEndsTheScan)
{
    int accepted = 0, calls = 0, steps = 0;
    const auto outcome = RunSchedule(
        Single("Ao-7", At(1, 21, 0, 0), 1),
        [&](std::string_view) {
            ++calls;
            // The four header lines are accepted and the first pass line is refused. The closing
            // lines are not offered after a refusal, or calls would be higher than 5.
            return ++accepted <= 4;
        },
        [&] { return ++steps > 0; });
    EXPECT_EQ(outcome, ScheduleOutcome::SinkClosed);
    EXPECT_EQ(calls, 5); // the refused line is the last one offered
    EXPECT_LT(steps, 200); // stopped at the first pass, not at the end of the day
}

// The two shortcuts may save work but must not change the report, so one request runs with both on
// and again with both off, and the lines must match one for one.
TEST(MultipleSchedule, PassingOverHiddenMinutesChangesNothing)
{
    using tarvik::test::DataFile;
    using tarvik::test::Fixture;
    using tarvik::test::ReadText;
    std::vector<SatelliteRecord> sats;
    for (const auto& path : {Fixture("schedule/varied_every_tenth.tle"), DataFile("amateur.tle")})
        for (const auto& set : ReadTwoLineSets(ReadText(path)))
            if (set.valid)
                sats.push_back(NewElementRecord(set.name, set.elements));
    sats.push_back(MakeSunRecord(2018));
    ASSERT_GT(sats.size(), 200u);
    const auto request = Multiple(sats, At(1, 21, 7, 30), 1);
    std::vector<std::string> lines[2];
    for (int exhaustive = 0; exhaustive < 2; ++exhaustive) {
        const ReportLineSink sink = [&](std::string_view line) {
            lines[exhaustive].emplace_back(line);
            return true;
        };
        // RunSchedule, as called in these tests, takes no scan options, so this calls the multiple
        // scan directly with a writer of its own.
        detail::ReportWriter out(sink);
        detail::ScanOptions options;
        options.passOverHiddenMinutes = exhaustive == 0;
        options.passOverMinutesInView = exhaustive == 0;
        detail::RunMultipleSchedule(request, out, [] { return true; }, options);
    }
    // Two empty reports would be equal as well; the count makes sure that there is something to
    // compare.
    EXPECT_GT(PassLines(lines[0]).size(), 500u);
    EXPECT_EQ(lines[0], lines[1]);
}
