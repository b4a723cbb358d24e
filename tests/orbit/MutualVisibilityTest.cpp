// Mutual visibility against a scan of every second for both stations, the
// overlap rules, and the report's lines.

#include <gtest/gtest.h>

#include "orbit/MutualVisibility.h"
#include "tests/orbit/OrbitTestSupport.h"
#include "tests/orbit/PassWindowTestSupport.h"

using namespace tarvik::orbit;
using namespace tarvik::orbit::test;

namespace {

const MutualStation kTallinn{"Tallinn", 59.4333, 24.75, 30};
const MutualStation kParis{"Paris", 48.5, 2.25, 35};
const MutualStation kTokyo{"Tokyo", 35.68, 139.69, 40};

TEST(MutualVisibility, BothStationsSeeTheSatelliteInEverySecondOfAWindowAndInNoOther)
{
    struct Case {
        const char* satellite;
        MutualStation other;
        double minElevation;
        double days;
    };
    const Case cases[] = {
        {"Ao-7", kParis, 0.0, 1.0},
        {"Ao-7", kParis, 15.0, 1.0},
        {"Iss (zarya)", kParis, 0.0, 1.0},
        {"Rs-15", kTokyo, 0.0, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.satellite) + " with " + c.other.name + " above " + std::to_string(c.minElevation));
        const OrbitModel model = ShippedModel(c.satellite);
        MutualRequest request;
        request.home = kTallinn;
        request.other = c.other;
        request.from = ToUtcSeconds(Utc(2018, 2, 1, 5, 43, 11));
        request.days = c.days;
        request.minElevation = c.minElevation;
        const auto found = FindMutualWindows(model, request);

        StationView home(model, kTallinn.latitude, kTallinn.longitude, kTallinn.heightM);
        StationView other(model, c.other.latitude, c.other.longitude, c.other.heightM);
        const UtcSeconds to = request.from + UtcSeconds(c.days * 86400);
        const auto every = ScanEverySecond(request.from, to, [&](UtcSeconds t) {
            return home.Elevation(t) > c.minElevation && other.Elevation(t) > c.minElevation;
        });
        ASSERT_FALSE(every.empty());
        ASSERT_EQ(found.size(), every.size());
        for (std::size_t i = 0; i < found.size(); ++i) {
            const MutualWindow& m = found[i];
            EXPECT_EQ(m.window, every[i]);
            // The highest point each station sees is within the window and
            // no second of the window is higher.
            for (auto [view, peak] : {std::pair{&home, m.home}, std::pair{&other, m.other}}) {
                EXPECT_GE(peak.time, m.window.start);
                EXPECT_LT(peak.time, m.window.end);
                for (UtcSeconds t = m.window.start; t < m.window.end; ++t)
                    ASSERT_LE(view->Elevation(t), peak.elevation + 1e-12) << FormatIsoUtc(t);
            }
        }
    }
}

TEST(MutualVisibility, OverlapsKeepTheOpenEdgesOfTheWindowsThatMakeThem)
{
    using W = ElevationWindow;
    struct Case {
        const char* what;
        std::vector<W> a, b, overlap;
    };
    const Case cases[] = {
        {"apart", {{0, 10}}, {{10, 20}}, {}},
        {"inside", {{0, 100}}, {{20, 30}}, {{20, 30}}},
        {"crossing", {{0, 50}, {60, 90}}, {{40, 70}}, {{40, 50}, {60, 70}}},
        {"open start of a", {{0, 50, true, false}}, {{0, 20}}, {{0, 20, true, false}}},
        {"open start of b not at the edge", {{10, 50}}, {{0, 20, true, false}}, {{10, 20}}},
        {"open ends", {{0, 50, false, true}}, {{30, 50, false, true}}, {{30, 50, false, true}}},
        {"none", {}, {{0, 5}}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OverlapWindows(c.a, c.b), c.overlap) << c.what;
        EXPECT_EQ(OverlapWindows(c.b, c.a), c.overlap) << c.what;
    }
}

TEST(MutualVisibility, TheReportNamesBothStationsAndGivesOneLinePerWindow)
{
    MutualRequest request;
    request.home = kTallinn;
    request.other = {"Sydney", -33.87, 151.21, 5};
    request.from = ToUtcSeconds(Utc(2018, 3, 1, 12, 0, 0));
    request.days = 2;
    request.minElevation = 5;
    MutualWindow m;
    m.window = {ToUtcSeconds(Utc(2018, 3, 2, 1, 15, 24)), ToUtcSeconds(Utc(2018, 3, 2, 1, 30, 27)), false, false};
    m.home = {ToUtcSeconds(Utc(2018, 3, 2, 1, 19, 52)), 36.04, 120.0};
    m.other = {ToUtcSeconds(Utc(2018, 3, 2, 1, 23, 20)), 7.06, 300.0};
    MutualWindow open = m;
    open.window.openEnd = true;
    const auto lines = MutualReportLines("Ao-7", request, {m, open}, DateFormat::MonthDayYear);
    const std::vector<std::string> expected = {
        "       Mutual visibility of Ao-7",
        " ",
        "       Home station  : Tallinn  59.43\xB0N 24.75\xB0" "E  30 m",
        "       Other station : Sydney  33.87\xB0S 151.21\xB0" "E  5 m",
        "       From 03/01/2018 12:00:00 UTC for 2 days, both stations above 5.0\xB0",
        " ",
        "+---------- Both in view (UTC) -----------+-- Tallinn -----+-- Sydney ------+",
        " Date        Start     End       Duration | Elev   Time    | Elev   Time    |",
        " 03/02/2018  01:15:24  01:30:27  00:15:03 | 36.0\xB0 01:19:52 |  7.1\xB0 01:23:20 |",
        " 03/02/2018  01:15:24  01:30:27  00:15:03 | 36.0\xB0 01:19:52 |  7.1\xB0 01:23:20 | still in view at the end",
        " ------------------------------------------------------------------",
        " 2 windows",
        "...Done",
        " ",
        "For Recreational Use Only.",
    };
    EXPECT_EQ(lines, expected);
    const auto none = MutualReportLines("Ao-7", request, {}, DateFormat::DayMonthYear);
    EXPECT_EQ(none[none.size() - 4], " No time in which both stations see the satellite.");
    EXPECT_EQ(none[4], "       From 01/03/2018 12:00:00 UTC for 2 days, both stations above 5.0\xB0");
}

} // namespace
