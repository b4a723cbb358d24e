// Pass windows to the second, held against a plain scan of every second: the
// coarse steps and the halving must find the same first and last seconds.

#include <gtest/gtest.h>

#include "orbit/PassWindow.h"
#include "tests/orbit/OrbitTestSupport.h"
#include "tests/orbit/PassWindowTestSupport.h"

using namespace tarvik::orbit;
using namespace tarvik::orbit::test;

namespace {

TEST(UtcSeconds, CountsFromNineteenSeventyAndTakesTwoDigitYears)
{
    struct Case {
        CalendarTime utc;
        UtcSeconds seconds;
    };
    const Case cases[] = {
        {Utc(1970, 1, 1), 0},
        {Utc(2018, 3, 1), 1519862400},
        {Utc(18, 3, 1), 1519862400},           // two digits: 2018
        {Utc(2000, 2, 29, 23, 59, 59), 951868799},
        {Utc(99, 12, 31, 12, 0, 0), 946641600}, // two digits: 1999
        {Utc(2018, 3, 1, 0, 0, 0, 99), 1519862400}, // hundredths are cut
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToUtcSeconds(c.utc), c.seconds) << c.seconds;
        CalendarTime back = FromUtcSeconds(c.seconds);
        EXPECT_EQ(ToUtcSeconds(back), c.seconds);
        EXPECT_GE(back.year, 1970);
    }
    EXPECT_EQ(FromUtcSeconds(951868799), Utc(2000, 2, 29, 23, 59, 59));
}

struct Span {
    const char* satellite;
    double minElevation;
};

const Span kSpans[] = {{"Iss (zarya)", 0.0}, {"Iss (zarya)", 10.0}, {"Ao-7", 0.0}, {"Ao-7", 25.0}, {"Rs-15", 0.0}};

// Home station of the shipped TARVIK.INI (Tallinn).
constexpr double kLat = 59.4333, kLon = 24.75, kHeight = 30;

TEST(PassWindow, FindsTheSameSecondsAsAScanOfEverySecond)
{
    const UtcSeconds from = ToUtcSeconds(Utc(2018, 2, 1, 3, 17, 29));
    const UtcSeconds to = from + 86400;
    for (const Span& s : kSpans) {
        SCOPED_TRACE(std::string(s.satellite) + " above " + std::to_string(s.minElevation));
        StationView view(ShippedModel(s.satellite), kLat, kLon, kHeight);
        const auto found = FindElevationWindows(view, from, to, s.minElevation);
        const auto every = ScanEverySecond(from, to, [&](UtcSeconds t) { return view.Elevation(t) > s.minElevation; });
        ASSERT_FALSE(every.empty());
        EXPECT_EQ(found, every);
    }
}

TEST(PassWindow, AWindowCutByTheSpanIsOpenThere)
{
    StationView view(ShippedModel("Ao-7"), kLat, kLon, kHeight);
    const UtcSeconds day = ToUtcSeconds(Utc(2018, 2, 1));
    const auto windows = FindElevationWindows(view, day, day + 86400, 0.0);
    ASSERT_GE(windows.size(), 3u);
    const ElevationWindow w = windows[1];
    const UtcSeconds mid = w.start + w.Duration() / 2;
    const auto cut = FindElevationWindows(view, mid, w.end + 60, 0.0);
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0], (ElevationWindow{mid, w.end, true, false}));
    const auto cutEnd = FindElevationWindows(view, w.start - 60, mid, 0.0);
    ASSERT_EQ(cutEnd.size(), 1u);
    EXPECT_EQ(cutEnd[0], (ElevationWindow{w.start, mid, false, true}));
    EXPECT_TRUE(FindElevationWindows(view, w.end, windows[2].start, 0.0).empty());
}

TEST(PassWindow, AroundAfterAndBeforeFindTheWindowsOfTheScan)
{
    for (const Span& s : kSpans) {
        SCOPED_TRACE(s.satellite);
        StationView view(ShippedModel(s.satellite), kLat, kLon, kHeight);
        const UtcSeconds day = ToUtcSeconds(Utc(2018, 2, 2));
        const auto windows = FindElevationWindows(view, day, day + 86400, s.minElevation);
        ASSERT_GE(windows.size(), 3u);
        for (std::size_t i = 1; i + 1 < windows.size(); ++i) {
            const ElevationWindow& w = windows[i];
            EXPECT_EQ(WindowAround(view, w.start, s.minElevation, 86400), w);
            EXPECT_EQ(WindowAround(view, w.end - 1, s.minElevation, 86400), w);
            EXPECT_FALSE(WindowAround(view, w.end, s.minElevation, 86400));
            // From anywhere between the previous window's start and this one's.
            EXPECT_EQ(NextWindowAfter(view, windows[i - 1].start, s.minElevation, 86400), w);
            EXPECT_EQ(NextWindowAfter(view, w.start - 1, s.minElevation, 86400), w);
            EXPECT_EQ(LastWindowBefore(view, w.end, s.minElevation, 86400), w);
            EXPECT_EQ(LastWindowBefore(view, windows[i + 1].start, s.minElevation, 86400), w);
        }
    }
}

TEST(PassWindow, TheHighestPointIsTheHighestSecond)
{
    for (const Span& s : kSpans) {
        SCOPED_TRACE(s.satellite);
        StationView view(ShippedModel(s.satellite), kLat, kLon, kHeight);
        const UtcSeconds day = ToUtcSeconds(Utc(2018, 2, 3));
        for (const ElevationWindow& w : FindElevationWindows(view, day, day + 43200, s.minElevation)) {
            UtcSeconds best = w.start;
            for (UtcSeconds t = w.start; t < w.end; ++t)
                if (view.Elevation(t) > view.Elevation(best))
                    best = t;
            const Culmination c = HighestPoint(view, w.start, w.end - 1);
            EXPECT_EQ(c.time, best);
            EXPECT_DOUBLE_EQ(c.elevation, view.Elevation(best));
            EXPECT_DOUBLE_EQ(c.azimuth, view.State(best).azimuth);
        }
    }
}

TEST(PassWindow, ADecayedSatelliteHasNoWindow)
{
    SatelliteRecord record = ShippedModel("Iss (zarya)").record();
    record.elements.decayRate = 0.5; // rev/day²: down within days of its epoch
    StationView view(OrbitModel(record), kLat, kLon, kHeight);
    const UtcSeconds later = ToUtcSeconds(Utc(2018, 6, 1));
    ASSERT_EQ(view.Elevation(later), -90.0);
    EXPECT_TRUE(FindElevationWindows(view, later, later + 86400, 0.0).empty());
    EXPECT_FALSE(NextWindowAfter(view, later, 0.0, 86400));
}

} // namespace
