// The ways of scanning a schedule (one thread or several, the full state at
// every step or the elevation alone where nothing is written, with or without
// passing over hidden minutes) all write the same report, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>

#include "orbit/Schedule.h"
#include "orbit/Sun.h"
#include "orbit/TwoLineReader.h"
#include "tests/schedule/ScheduleFixtures.h"
#include "tests/support/TestSupport.h"

using namespace tarvik::orbit;
using tarvik::test::At;

namespace {

/// Low orbits of every inclination, navigation, geostationary and Molniya
/// orbits (every tenth set of gpredict's catalogue), the shipped amateur sets
/// (Osnsat among them, decayed by 2018's late January), the sun, and a set
/// whose decay has taken it below the surface within the day.
std::vector<SatelliteRecord> VariedCatalogue()
{
    using tarvik::test::DataFile;
    using tarvik::test::Fixture;
    using tarvik::test::ReadText;
    std::vector<SatelliteRecord> sats;
    for (const auto& path : {Fixture("schedule/varied_every_tenth.tle"), DataFile("amateur.tle"),
                             Fixture("schedule/passes.tle")})
        for (const auto& set : ReadTwoLineSets(ReadText(path)))
            if (set.valid)
                sats.push_back(NewElementRecord(set.name, set.elements));
    sats.push_back(MakeSunRecord(2018));
    SatelliteRecord falling = tarvik::test::PassSet("Iss (zarya)");
    falling.name = "Falling";
    falling.elements.decayRate = 0.05;
    sats.push_back(falling);
    return sats;
}

struct Station {
    const char* what;
    double latitude, longitude, heightM;
};

const Station kStations[] = {
    {"Tallinn", 59.4333, 24.75, 30},
    {"Cape Town, 1500 m", -33.9, 18.4, 1500},
    {"near the north pole", 89.5, 0.0, 0},
    {"South Pole", -90.0, 0.0, 2835},
    {"on the equator", 0.0, -78.5, 2800},
};

ScheduleRequest Request(ScheduleRequest::Kind kind, std::vector<SatelliteRecord> sats, const Station& at,
                        CalendarTime start, int days)
{
    ScheduleRequest r;
    r.kind = kind;
    r.satellites = std::move(sats);
    r.station.SetPosition(at.latitude, at.longitude);
    r.station.heightM = at.heightM;
    r.start = start;
    r.days = days;
    return r;
}

std::vector<std::string> RunScan(ScheduleRequest request, int threads, detail::ScanOptions options)
{
    request.threads = threads;
    std::vector<std::string> lines;
    const ReportLineSink sink = [&](std::string_view line) {
        lines.emplace_back(line);
        return true;
    };
    detail::ReportWriter out(sink);
    if (request.kind == ScheduleRequest::Kind::Single)
        detail::RunSingleSchedule(request, out, [] { return true; }, options);
    else
        detail::RunMultipleSchedule(request, out, [] { return true; }, options);
    return lines;
}

std::size_t CountPassLines(const std::vector<std::string>& lines)
{
    return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.size() > 10 && l[3] == '/' && l[6] == '/';
    }));
}

constexpr detail::ScanOptions kEveryStepInFull{false, false, false};
constexpr detail::ScanOptions kFullStateOnly{true, true, false};
constexpr detail::ScanOptions kVisibilityOnly{true, true, true};
constexpr detail::ScanOptions kNoInViewSkip{true, false, true};

} // namespace

TEST(MultipleScheduleScan, ThreadsAndTheVisibilityStepWriteTheSameReport)
{
    const std::vector<SatelliteRecord> sats = VariedCatalogue();
    ASSERT_GT(sats.size(), 200u);
    for (const Station& at : kStations) {
        const auto request = Request(ScheduleRequest::Kind::Multiple, sats, at, At(1, 21, 7, 30), 2);
        const auto reference = RunScan(request, 1, kEveryStepInFull);
        EXPECT_GT(CountPassLines(reference), 100u) << at.what;
        EXPECT_EQ(RunScan(request, 1, kVisibilityOnly), reference) << at.what;
        for (int threads : {2, 7, 16})
            EXPECT_EQ(RunScan(request, threads, kVisibilityOnly), reference) << at.what << ", " << threads << " threads";
        EXPECT_EQ(RunScan(request, 4, kFullStateOnly), reference) << at.what;
        EXPECT_EQ(RunScan(request, 3, kNoInViewSkip), reference) << at.what;
        EXPECT_EQ(RunScan(request, 0, {}), reference) << at.what << ", all cores";
        detail::ScanOptions shortBlocks;
        shortBlocks.blockMinutes = 7; // blocks that end inside passes and across midnight
        EXPECT_EQ(RunScan(request, 5, shortBlocks), reference) << at.what << ", blocks of 7 minutes";
    }
}

// Fewer satellites than threads, and scans of several blocks of minutes.
TEST(MultipleScheduleScan, FewSatellitesOverManyDaysOnManyThreads)
{
    std::vector<SatelliteRecord> sats = VariedCatalogue();
    sats.resize(5);
    sats.push_back(tarvik::test::PassSet("Meteosat-9 (msg-2)"));
    const auto request = Request(ScheduleRequest::Kind::Multiple, sats, kStations[0], At(1, 30, 23, 58), 5);
    const auto reference = RunScan(request, 1, kEveryStepInFull);
    EXPECT_GT(CountPassLines(reference), 20u);
    EXPECT_EQ(RunScan(request, 16, kVisibilityOnly), reference);
    detail::ScanOptions hourBlocks;
    hourBlocks.blockMinutes = 61;
    EXPECT_EQ(RunScan(request, 16, hourBlocks), reference);
}

TEST(SingleScheduleScan, TheVisibilityStepWritesTheSameReport)
{
    const std::vector<SatelliteRecord> sats = VariedCatalogue();
    for (const Station& at : kStations) {
        for (std::size_t k = 0; k < sats.size(); k += 3) {
            for (bool detailed : {false, true}) {
                auto request = Request(ScheduleRequest::Kind::Single, {sats[k]}, at, At(1, 21, 7, 30), 1);
                request.detailed = detailed;
                request.detailMinutes = 3;
                ASSERT_EQ(RunScan(request, 1, kVisibilityOnly), RunScan(request, 1, kEveryStepInFull))
                    << at.what << ", " << sats[k].name << (detailed ? ", detailed" : "");
            }
        }
    }
}

// On several threads, Esc (or a closed window) stops the scan between two
// questions; what was written is the start of the whole report, then
// "      ABORTED... " and the closing lines.
TEST(MultipleScheduleScan, AbortOnThreadsWritesTheStartOfTheReportThenAborted)
{
    const auto request = Request(ScheduleRequest::Kind::Multiple, VariedCatalogue(), kStations[0], At(1, 21, 0, 0), 3);
    const auto whole = RunScan(request, 1, {});
    for (int askedBeforeStop : {0, 1, 3}) {
        auto threaded = request;
        threaded.threads = 4;
        std::vector<std::string> lines;
        int asked = 0;
        const ReportLineSink sink = [&](std::string_view line) {
            lines.emplace_back(line);
            return true;
        };
        detail::ReportWriter out(sink);
        detail::ScanOptions hourBlocks; // at least one question a block
        hourBlocks.blockMinutes = 60;
        const auto outcome = detail::RunMultipleSchedule(
            threaded, out, [&] { return asked++ < askedBeforeStop; }, hourBlocks);
        EXPECT_EQ(outcome, ScheduleOutcome::Aborted);
        EXPECT_EQ(asked, askedBeforeStop + 1) << "asked again after the stop";
        ASSERT_GE(lines.size(), 5u);
        const std::vector<std::string> closing(lines.end() - 5, lines.end());
        EXPECT_EQ(closing[0], "      ABORTED... ");
        EXPECT_EQ(closing[4], "For Recreational Use Only.");
        const std::vector<std::string> written(lines.begin(), lines.end() - 5);
        ASSERT_LT(written.size(), whole.size());
        EXPECT_TRUE(std::equal(written.begin(), written.end(), whole.begin())) << askedBeforeStop;
    }
}

TEST(MultipleScheduleScan, ClosedWindowOnThreadsEndsTheScan)
{
    auto request = Request(ScheduleRequest::Kind::Multiple, VariedCatalogue(), kStations[0], At(1, 21, 0, 0), 2);
    request.threads = 4;
    int offered = 0;
    const auto outcome = RunSchedule(
        request, [&](std::string_view) { return ++offered < 40; }, [] { return true; });
    EXPECT_EQ(outcome, ScheduleOutcome::SinkClosed);
    EXPECT_EQ(offered, 40); // nothing offered after the refused line
}

// A decayed satellite has no passes in either schedule, on one thread or
// several, in full or with the visibility step; the others keep theirs.
TEST(DecayedSatellite, SchedulesListNoPasses)
{
    const SatelliteRecord osnsat = tarvik::test::AmateurSet("Osnsat");
    const SatelliteRecord ao7 = tarvik::test::AmateurSet("Ao-7");
    const CalendarTime march2026{26, 3, 1, 0, 0, 0, 0};
    for (const detail::ScanOptions options : {kEveryStepInFull, kVisibilityOnly}) {
        for (bool detailed : {false, true}) {
            auto single = Request(ScheduleRequest::Kind::Single, {osnsat}, kStations[0], march2026, 2);
            single.detailed = detailed;
            const auto lines = RunScan(single, 1, options);
            EXPECT_EQ(lines.size(), detailed ? 6u : 8u) << lines[lines.size() / 2];
        }
        for (int threads : {1, 3}) {
            const auto request = Request(ScheduleRequest::Kind::Multiple, {osnsat, ao7}, kStations[0], march2026, 2);
            const auto lines = RunScan(request, threads, options);
            EXPECT_GT(CountPassLines(lines), 5u);
            for (const auto& line : lines)
                EXPECT_EQ(line.find("| Osnsat"), std::string::npos) << line;
        }
    }
}

// The sun seen from 89°30'N rises for good in March and sets in September: a
// pass of thousands of hours, whose duration keeps all its hours.
TEST(SingleSchedule, PassOfThousandsOfHoursKeepsAllItsHours)
{
    const Station nearPole{"89°30'N", 89.5, 0.0, 0};
    const auto request = Request(ScheduleRequest::Kind::Single, {MakeSunRecord(2026)}, nearPole,
                                 CalendarTime{26, 3, 15, 0, 0, 0, 0}, 200);
    const auto lines = RunScan(request, 1, {});
    std::vector<std::string> passes;
    for (const auto& line : lines)
        if (line.size() > 10 && line[3] == '/' && line[6] == '/')
            passes.push_back(line);
    ASSERT_EQ(passes.size(), 5u);
    EXPECT_EQ(passes[2].substr(0, 17), " 22/03/26  02:24 ");
    EXPECT_EQ(passes[2].substr(passes[2].size() - 10), "|  4409:54");
}
