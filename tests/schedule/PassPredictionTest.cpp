/*
 * Checks the pass search from its rules up to whole searches: step lengths by elevation, the clock
 * those steps advance, then the rise and set searches and the assembler that turns observed states
 * into a pass. The AO-7 tests rest on known minutes, in view from 00:36 to 00:56 on 21 January
 * 2018, so the element set, the station and the expected numbers belong together.
 */
#include <gtest/gtest.h>

#include "orbit/OrbitModel.h"
#include "orbit/PassPrediction.h"
#include "orbit/SatelliteState.h"
#include "tests/schedule/ScheduleFixtures.h"

using namespace tarvik::orbit;
using tarvik::test::At;
using tarvik::test::PassSet;
using tarvik::test::SampleStation;

// Steps are 1, 5 or 8 minutes, and the bands meet at 20 and 30 degrees on either side of the
// horizon. An edge value belongs to the shorter step: -20 gives 1, -20.01 gives 5. Approach
// lengthens the step on both sides, Schedule below the horizon alone and SetSearch above it alone.
TEST(StepRules, MinutesByElevation)
{
    struct Case {
        double elevation;
        int approach, schedule, setSearch;
    };
    const Case cases[] = {
        {-35, 8, 8, 1},  {-30.5, 8, 8, 1}, {-30, 5, 5, 1}, {-25, 5, 5, 1}, {-20.01, 5, 5, 1},
        {-20, 1, 1, 1},  {-15, 1, 1, 1},   {0, 1, 1, 1},   {15, 1, 1, 1},  {20, 1, 1, 1},
        {20.01, 5, 1, 5}, {25, 5, 1, 5},   {30, 5, 1, 5},  {30.01, 8, 1, 8}, {40, 8, 1, 8},
        {90, 8, 1, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.elevation);
        EXPECT_EQ(NextStep(StepRule::Approach, c.elevation), c.approach);
        EXPECT_EQ(NextStep(StepRule::Schedule, c.elevation), c.schedule);
        EXPECT_EQ(NextStep(StepRule::SetSearch, c.elevation), c.setSearch);
    }
    // A detailed schedule's step replaces the 1-minute step only.
    EXPECT_EQ(NextStep(StepRule::Schedule, 40, 10), 10);
    EXPECT_EQ(NextStep(StepRule::Schedule, -25, 10), 5);
    EXPECT_EQ(NextStep(StepRule::Approach, 10, 10), 1);
    EXPECT_FALSE(IsVisible(0.0));
    EXPECT_TRUE(IsVisible(1e-9));
}

// Elapsed days count the midnights passed, not spans of 24 hours: 8 minutes from 23:55 already
// make one day. Year 0 follows 99 and has a 29 February; the last two fields pass through
// unchanged.
TEST(ScanClock, CarriesMinutesIntoHoursDaysAndYears)
{
    struct Case {
        CalendarTime start;
        int minutes;
        CalendarTime end;
        int days;
    };
    const Case cases[] = {
        {{0, 2, 28, 23, 55, 12, 34}, 8, {0, 2, 29, 0, 3, 12, 34}, 1},
        {{1, 2, 28, 23, 55, 0, 0}, 8, {1, 3, 1, 0, 3, 0, 0}, 1},
        {{99, 12, 31, 23, 59, 0, 0}, 1, {0, 1, 1, 0, 0, 0, 0}, 1},
        {{18, 1, 30, 22, 10, 0, 0}, 125, {18, 1, 31, 0, 15, 0, 0}, 1},
        {{18, 1, 30, 10, 10, 0, 0}, 3 * 1440, {18, 2, 2, 10, 10, 0, 0}, 3},
        {{18, 1, 30, 10, 10, 0, 0}, 0, {18, 1, 30, 10, 10, 0, 0}, 0},
    };
    for (const auto& c : cases) {
        ScanClock clock(c.start);
        clock.Advance(c.minutes);
        EXPECT_EQ(clock.time(), c.end) << c.minutes;
        EXPECT_EQ(clock.elapsedDays(), c.days);
    }
    Duration d;
    d.Add(59);
    d.Add(8);
    EXPECT_EQ(d.hours, 1);
    EXPECT_EQ(d.minutes, 7);
}

class Ao7Pass : public ::testing::Test {
protected:
    // AO-7 rises at 00:36 UTC on 21 January 2018 for the sample station.
    double ElevationAt(int hour, int minute)
    {
        return ComputeSatelliteState(model, At(1, 21, hour, minute), station).elevation;
    }

    OrbitModel model{PassSet("Ao-7")};
    StationInfo station = SampleStation();
};

TEST_F(Ao7Pass, MinutesToAcquisitionCountsTheRiseMinute)
{
    // If the model moves the rise by a minute, the test stops here and not somewhere in the table
    // below.
    ASSERT_LE(ElevationAt(0, 35), 0.0);
    ASSERT_GT(ElevationAt(0, 36), 0.0);
    // From 00:25 (-24 degrees) and 00:26 (-22) the approach rule takes a
    // 5-minute step at 00:27 (-20.1) and lands on the whole minutes before the rise.
    ASSERT_LT(ElevationAt(0, 27), -20.0);
    struct Case {
        int startMinute;
        int limit;
        bool rises;
    };
    const Case cases[] = {
        {26, 10, true},  // rises 10 minutes after the start
        {25, 10, false}, // 11 minutes
        {25, 11, true},
        {35, 1, true},
        {35, 0, false},
        {40, 1000, false}, // in view at the start: no rise
    };
    for (const auto& c : cases) {
        // The search takes the start elevation from its caller, which is how the last check can
        // pass 0.0 for 00:26, where the satellite is really about 22 degrees below the horizon.
        const double start = ElevationAt(0, c.startMinute);
        EXPECT_EQ(MinutesToAcquisition(model, At(1, 21, 0, c.startMinute), start, c.limit, station), c.rises)
            << c.startMinute << " within " << c.limit;
    }
    // Exactly on the horizon counts as in view.
    EXPECT_FALSE(MinutesToAcquisition(model, At(1, 21, 0, 26), 0.0, 1000, station));
}

TEST_F(Ao7Pass, NextEventSearchFindsRiseAndSet)
{
    // One function searches both ways: a start below the horizon looks for a rise, a start above
    // it for a set. The returned state belongs to the minute found, so its elevation lies on the
    // other side of 0.
    const auto rise = NextEventSearch(model, At(1, 21, 0, 26), ElevationAt(0, 26), station);
    ASSERT_TRUE(rise.minutes);
    EXPECT_EQ(*rise.minutes, 10);
    EXPECT_GT(rise.state.elevation, 0);

    // In view at 00:40; the first minute out of view is 00:57.
    const auto set = NextEventSearch(model, At(1, 21, 0, 40), ElevationAt(0, 40), station);
    ASSERT_TRUE(set.minutes);
    // The set may be found late: a 5-minute step can pass over 00:57 and land up to 4 minutes
    // after it, so 17 to 21 minutes are accepted.
    EXPECT_GE(*set.minutes, 17);
    EXPECT_LE(*set.minutes, 17 + 4);
    EXPECT_LT(set.state.elevation, 0);

    // A geostationary satellite in view never sets.
    OrbitModel geo(PassSet("Meteosat-9 (msg-2)"));
    const double e = ComputeSatelliteState(geo, At(1, 21, 0, 0), station).elevation;
    ASSERT_GT(e, 0);
    EXPECT_FALSE(NextEventSearch(geo, At(1, 21, 0, 0), e, station).minutes);
}

// Observe comes before Stepped, since a step belongs to the time after its observation. The steps
// after minutes 1, 2 and 3 make the duration 3; those before the AOS and after the LOS do not
// count. An elevation of exactly 0.0 ends the pass, and an equal maximum does not replace an
// earlier one, so minute 2 keeps it over minute 3.
TEST_F(Ao7Pass, PassAssemblerTakesFirstOfEqualMaximaAndCountsSteps)
{
    PassAssembler passes;
    SatelliteState s;
    const auto observe = [&](int minute, double elevation, double azimuth) {
        s.elevation = elevation;
        s.azimuth = azimuth;
        const auto event = passes.Observe(At(1, 21, 0, minute), s);
        passes.Stepped(1);
        return event;
    };
    EXPECT_EQ(observe(0, -1, 10), PassAssembler::Event::None);
    EXPECT_EQ(observe(1, 2, 20), PassAssembler::Event::Aos);
    EXPECT_EQ(observe(2, 30, 30), PassAssembler::Event::None);
    EXPECT_EQ(observe(3, 30, 40), PassAssembler::Event::None);
    EXPECT_EQ(observe(4, 0.0, 50), PassAssembler::Event::Los);
    const PassRecord& p = passes.pass();
    EXPECT_EQ(p.aos.minute, 1);
    EXPECT_EQ(p.aosAzimuth, 20);
    EXPECT_EQ(p.max.minute, 2);
    EXPECT_EQ(p.maxAzimuth, 30);
    EXPECT_EQ(p.los.minute, 4);
    EXPECT_EQ(p.losAzimuth, 50);
    EXPECT_EQ(p.duration.minutes, 3);
}

// Osnsat's January 2018 set is below the surface all through March 2026, while
// its computed elevation over Tallinn keeps changing sign: no pass search
// finds a rise or a set, and it never enters acquisition.
TEST(DecayedSatellite, NeverRisesInAnyPassSearch)
{
    OrbitModel model(tarvik::test::AmateurSet("Osnsat"));
    const StationInfo station = SampleStation();
    ScanClock clock({26, 3, 1, 0, 0, 0, 0});
    PassAssembler passes;
    int signChanges = 0;
    double last = 0;
    for (int m = 0; m < 1440; m += 7, clock.Advance(7)) {
        const SatelliteState s = ComputeSatelliteState(model, clock.time(), station);
        ASSERT_TRUE(IsDecayed(s));
        ASSERT_TRUE(IsDecayed(ComputeVisibility(model, clock.time(), station)));
        // The searches below get this -90 as their start elevation, so they begin under the
        // horizon even where the computed value is positive.
        EXPECT_EQ(PassElevation(s), -90.0);
        EXPECT_FALSE(IsVisible(s));
        // The first sample has no predecessor; m > 0 keeps the initial 0 in last from counting as
        // a change.
        signChanges += m > 0 && (s.elevation > 0) != (last > 0);
        last = s.elevation;
        EXPECT_EQ(passes.Observe(clock.time(), s), PassAssembler::Event::None);
        // m runs in sevens, so this holds at 0, 420, 840 and 1260: four starts spread over the
        // day.
        if (m % 60 == 0) {
            EXPECT_FALSE(MinutesToAcquisition(model, clock.time(), PassElevation(s), 59, station));
            EXPECT_FALSE(NextEventSearch(model, clock.time(), PassElevation(s), station).minutes);
        }
    }
    EXPECT_GT(signChanges, 20); // without the rule it would rise and set all day
}
