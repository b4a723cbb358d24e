#include <gtest/gtest.h>

#include <chrono>

#include <cstdlib>
#include <ctime>
#include <string>

#include "orbit/StationInfo.h"
#include "orbit/SystemClock.h"
#include "orbit/TimeUtil.h"
#include "tests/orbit/OrbitTestSupport.h"

using namespace tarvik::orbit;
using namespace tarvik::orbit::test;

namespace {

StationInfo Zone(double hours, bool dst)
{
    StationInfo s;
    s.timeZoneHours = hours;
    s.daylightSaving = dst;
    return s;
}

} // namespace

TEST(LocalToUtc, ZonesDaylightSavingAndRollOver)
{
    struct Case {
        const char* what;
        double zone;
        bool dst;
        CalendarTime local;
        CalendarTime utc;
    };
    const Case cases[] = {
        {"+1 with summer time, same day", 1, true, Utc(1995, 12, 31, 23, 30), Utc(1995, 12, 31, 21, 30)},
        {"+1 back into the old year", 1, false, Utc(1996, 1, 1, 0, 30), Utc(1995, 12, 31, 23, 30)},
        {"-5 into the new year", -5, false, Utc(1995, 12, 31, 20, 0), Utc(1996, 1, 1, 1, 0)},
        {"+5.5 borrows an hour", 5.5, false, Utc(1995, 6, 1, 10, 15), Utc(1995, 6, 1, 4, 45)},
        {"+5.5 without borrowing", 5.5, false, Utc(1995, 6, 1, 10, 45), Utc(1995, 6, 1, 5, 15)},
        {"-3.5 carries an hour", -3.5, false, Utc(1995, 6, 1, 10, 45), Utc(1995, 6, 1, 14, 15)},
        {"+1 back to 29 February", 1, false, Utc(1996, 3, 1, 0, 30), Utc(1996, 2, 29, 23, 30)},
        {"+1 back to 28 February", 1, false, Utc(1995, 3, 1, 0, 30), Utc(1995, 2, 28, 23, 30)},
        {"+1 back to 31 July", 1, false, Utc(1995, 8, 1, 0, 30), Utc(1995, 7, 31, 23, 30)},
        {"+1 back to 30 April", 1, false, Utc(1995, 5, 1, 0, 30), Utc(1995, 4, 30, 23, 30)},
        {"-1 forward from 30 June", -1, false, Utc(1995, 6, 30, 23, 5), Utc(1995, 7, 1, 0, 5)},
        {"-1 with summer time is UTC", -1, true, Utc(1995, 6, 30, 23, 5), Utc(1995, 6, 30, 23, 5)},
        {"0 leaves the time", 0, false, Utc(2024, 2, 29, 12, 0), Utc(2024, 2, 29, 12, 0)},
        {"two-digit year 00 back to 99", 1, false, Utc(0, 1, 1, 0, 10), Utc(99, 12, 31, 23, 10)},
        {"two-digit year 99 on to 00", -2, false, Utc(99, 12, 31, 23, 10), Utc(0, 1, 1, 1, 10)},
        {"+12 back a day", 12, false, Utc(2026, 1, 1, 11, 0), Utc(2025, 12, 31, 23, 0)},
        {"-12 on a day", -12, false, Utc(2026, 12, 31, 12, 0), Utc(2027, 1, 1, 0, 0)},
    };
    for (const Case& c : cases) {
        CalendarTime t = c.local;
        t.second = 42;
        t.hundredths = 17;
        LocalToUtc(t, Zone(c.zone, c.dst));
        CalendarTime expected = c.utc;
        expected.second = 42;
        expected.hundredths = 17;
        EXPECT_EQ(t, expected) << c.what;
        // And back: the station's local time of that UTC instant.
        UtcToLocal(t, Zone(c.zone, c.dst));
        CalendarTime local = c.local;
        local.second = 42;
        local.hundredths = 17;
        EXPECT_EQ(t, local) << "back: " << c.what;
    }
}

TEST(AddOneHour, RollsDaysMonthsAndYears)
{
    struct Case {
        CalendarTime from, to;
    };
    const Case cases[] = {
        {Utc(1996, 2, 28, 23, 7), Utc(1996, 2, 29, 0, 7)},
        {Utc(1995, 2, 28, 23, 7), Utc(1995, 3, 1, 0, 7)},
        {Utc(96, 2, 28, 23, 7), Utc(96, 2, 29, 0, 7)},
        {Utc(95, 2, 28, 23, 7), Utc(95, 3, 1, 0, 7)},
        {Utc(1995, 12, 31, 23, 0), Utc(1996, 1, 1, 0, 0)},
        {Utc(1995, 4, 30, 23, 59), Utc(1995, 5, 1, 0, 59)},
        {Utc(1995, 4, 29, 22, 0), Utc(1995, 4, 29, 23, 0)},
    };
    for (const Case& c : cases) {
        CalendarTime t = c.from;
        AddOneHour(t);
        EXPECT_EQ(t, c.to) << c.from.year << "-" << c.from.month << "-" << c.from.day;
    }
}

TEST(UtcNow, AppliesTheStationZoneToTheClockReading)
{
    CalendarTime reading = Utc(2026, 12, 22, 16, 5, 30, 55);
    EXPECT_EQ(UtcNow(reading, Zone(1, false)), Utc(2026, 12, 22, 15, 5, 30, 55));
}

TEST(DayOfYear, YearModuloHundredAndLeapDays)
{
    struct Case {
        CalendarTime utc;
        int year;
        double day;
    };
    const Case cases[] = {
        {Utc(1995, 1, 1), 95, 1.0},
        {Utc(1996, 3, 1), 96, 61.0},
        {Utc(1995, 3, 1), 95, 60.0},
        {Utc(95, 3, 1), 95, 60.0},
        {Utc(2000, 3, 1), 0, 61.0},      // 00 counts as leap
        {Utc(2100, 12, 31), 0, 366.0},
        {Utc(1999, 12, 31), 99, 365.0},
        {Utc(2024, 12, 31), 24, 366.0},
        {Utc(1995, 5, 3, 12), 95, 123.5},
        {Utc(1995, 1, 1, 6, 30, 15, 50), 95, 1.0 + 6 / 24.0 + 30 / 1440.0 + 15.5 / 86400.0},
        {Utc(1995, 0, 10), 95, -10000 + 10},   // invalid month
        {Utc(1995, 13, 1), 95, 366.0},         // entry 13 holds 365
    };
    for (const Case& c : cases) {
        const YearAndDay d = DayOfYear(c.utc);
        EXPECT_EQ(d.year, c.year) << c.utc.year << "-" << c.utc.month;
        EXPECT_NEAR(d.day, c.day, 1e-10) << c.utc.year << "-" << c.utc.month;
    }
    // The year factor of 0.01 is not exact in binary: every four-digit year
    // must still give its own last two digits.
    for (int year = 1900; year < 2100; ++year)
        ASSERT_EQ(DayOfYear(Utc(year, 1, 1)).year, year % 100) << year;
}

TEST(SplitEpoch, YearAndDayOfTheEpoch)
{
    struct Case {
        double epoch;
        int year;
        double day;
    };
    const Case cases[] = {
        {95001.0, 95, 1.0},
        {95123.5, 95, 123.5},
        {18020.89808844, 18, 20.89808844},
        {366.25, 0, 366.25},
        {99365.99999999, 99, 365.99999999},
    };
    for (const Case& c : cases) {
        const YearAndDay d = SplitEpoch(c.epoch);
        EXPECT_EQ(d.year, c.year) << c.epoch;
        EXPECT_NEAR(d.day, c.day, 1e-7) << c.epoch;
    }
}

TEST(DayNumber, ContinuousWithinTheCentury)
{
    EXPECT_EQ(DayNumber(95, 1.0), 34333.0 + 1.0);
    EXPECT_EQ(DayNumber(1, 1.0), 1.0);
    // Each year begins the day after the last day of the one before.
    for (int yy = 0; yy < 99; ++yy) {
        const double lastDay = DayOfYear(Utc(yy, 12, 31)).day;
        EXPECT_EQ(DayNumber(yy, lastDay) + 1.0, DayNumber(yy + 1, 1.0)) << yy;
    }
    // At the epoch itself T = 0.
    const YearAndDay epoch = SplitEpoch(95001.0);
    const YearAndDay now = DayOfYear(Utc(1995, 1, 1));
    EXPECT_EQ(DayNumber(now.year, now.day) - DayNumber(epoch.year, epoch.day), 0.0);
    // A 99 epoch used at a 00 date lies about a century back.
    EXPECT_NEAR(DayNumber(0, 1.0) - DayNumber(99, 1.0), -36160.0, 1.0);
}

TEST(EpochFullYear, TwoLineCenturyRule)
{
    EXPECT_EQ(EpochFullYear(57), 1957);
    EXPECT_EQ(EpochFullYear(99), 1999);
    EXPECT_EQ(EpochFullYear(0), 2000);
    EXPECT_EQ(EpochFullYear(18), 2018);
    EXPECT_EQ(EpochFullYear(56), 2056);
}

// The tracking windows read the station's clock, which is the system's UTC
// moved into the station's zone; the system's own zone must not enter.
TEST(StationClock, FollowsSystemUtcWhateverTheSystemZone)
{
    const char* saved = std::getenv("TZ");
    const std::string savedZone = saved ? saved : "";
    for (const char* systemZone : {"UTC0", "XYZ-7", "ABC+5"}) {
        setenv("TZ", systemZone, 1);
        tzset();
        // The system times from the same clock the station clock reads: time()
        // may use a coarser clock that is a few milliseconds behind.
        const auto secondsNow = [] {
            return std::chrono::system_clock::to_time_t(
                std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()));
        };
        const std::time_t before = secondsNow();
        const CalendarTime local = StationClockNow(Zone(2, true)); // Tallinn in summer: UTC+3
        const std::time_t after = secondsNow();
        CalendarTime utc = local;
        LocalToUtc(utc, Zone(2, true));
        std::tm gm{};
        // Take the reading between the two system times (a second boundary may fall in between).
        bool matched = false;
        for (std::time_t t = before; t <= after && !matched; ++t) {
            gmtime_r(&t, &gm);
            matched = utc.year == gm.tm_year + 1900 && utc.month == gm.tm_mon + 1 && utc.day == gm.tm_mday
                && utc.hour == gm.tm_hour && utc.minute == gm.tm_min && utc.second == gm.tm_sec;
        }
        EXPECT_TRUE(matched) << "system zone " << systemZone << ": station UTC " << utc.hour << ":" << utc.minute
                             << ", system UTC " << gm.tm_hour << ":" << gm.tm_min;
        CalendarTime three = utc;
        AddOneHour(three);
        AddOneHour(three);
        AddOneHour(three);
        EXPECT_EQ(local, three) << systemZone;
    }
    if (saved)
        setenv("TZ", savedZone.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}
