/*
 * Checks what one timer tick of the text tracker does to its satellites, again without a window.
 * TextTrackerSatelliteStep handles the horizon crossing of one satellite, and TextTrackerTick
 * updates all of them, their pass searches and countdowns. Announcements go to a TrackerAnnouncer,
 * which the tests replace with a recorder. Crossings are made by writing the last and the current
 * elevation straight into a satellite, so no orbit has to be timed.
 */
#include <gtest/gtest.h>

#include "map/TextTrackerTick.h"
#include "orbit/SatelliteState.h"

namespace tarvik::map {
namespace {

orbit::SatelliteRecord Low(int i)
{
    orbit::SatelliteRecord r;
    r.name = "SAT-" + std::to_string(i);
    // Two of the values depend on i, which gives the three satellites different orbits and so
    // different elevations at the same instant.
    r.elements = {26354.5, 40.0 * i, 15.5, 51.6, 0.0005, 90, 100 + 37.0 * i, 50000, 0};
    return r;
}

// Records the calls instead of making sounds. The azimuth of each rise is kept because Crossing
// sets it to 100 + i, so the list shows which satellites were announced and in what order.
struct Counting : TrackerAnnouncer {
    void Acquisition(double azimuth) override { acquisitions.push_back(azimuth); }
    void LossOfSignal() override { ++losses; }
    void ThreeMinuteWarning() override { ++warnings; }
    std::vector<double> acquisitions;
    int losses = 0;
    int warnings = 0;
};

// The tracker is built from the preferences, tables and station declared before it. Members are
// constructed in order of declaration, so it must stay below them. Tests change prefs afterwards
// and expect the tracker to follow.
class TextTrackerTickTest : public ::testing::Test {
protected:
    TextTrackerTickTest() : trig(BuildTrigTables()), tracker(prefs, trig, qth, ProjectionKind(6))
    {
        qth.SetPosition(52, 5);
        qth.heightM = 10;
        for (int i = 0; i < 3; ++i)
            tracker.AddSatellite(Low(i));
        tracker.Clock().SetTime({2026, 12, 21, 10, 0, 0, 0});
    }

    // Satellite i crosses the horizon: elevation `now` after `before`.
    void Crossing(int i, double before, double now)
    {
        TrackedSatellite& s = tracker.Satellites()[std::size_t(i)];
        s.lastElevation = before;
        s.state.elevation = now;
        s.state.azimuth = 100 + i;
    }

    DisplayPreferences prefs;
    orbit::StationInfo qth;
    TrigTable trig;
    MapTracker tracker;
    NextPassSearch search;
    Counting said;
};

TEST_F(TextTrackerTickTest, EverySatelliteAnnouncesItsRiseAndSetInRealTime)
{
    tracker.Clock().mode = ClockMode::RealTime;
    Crossing(0, -1, 2);
    Crossing(2, -1, 2);
    Crossing(1, 3, -0.5);
    for (int i = 0; i < 3; ++i)
        TextTrackerSatelliteStep(tracker, i, search, said);
    EXPECT_EQ(said.acquisitions, (std::vector<double>{100, 102}));
    EXPECT_EQ(said.losses, 1);
    // The step stores the current elevation as the last one, so the same crossing is not announced
    // again on the next tick.
    EXPECT_EQ(tracker.Satellites()[1].lastElevation, -0.5);
}

TEST_F(TextTrackerTickTest, NoAnnouncementsOutsideRealTimeOrForOthersWhenOnlyThePrimaryWarns)
{
    tracker.Clock().mode = ClockMode::Forward;
    Crossing(1, -1, 2);
    TextTrackerSatelliteStep(tracker, 1, search, said);
    EXPECT_TRUE(said.acquisitions.empty());

    tracker.Clock().mode = ClockMode::RealTime;
    prefs.warningsPrimaryOnly = true;
    // The crossing is set up afresh, so the result does not depend on what the step in Forward
    // mode left behind.
    Crossing(1, -1, 2);
    Crossing(0, -1, 2);
    TextTrackerSatelliteStep(tracker, 1, search, said);
    TextTrackerSatelliteStep(tracker, 0, search, said);
    EXPECT_EQ(said.acquisitions, (std::vector<double>{100})); // the primary only

    // A satellite whose last elevation is not known yet (999) never sets.
    Crossing(2, kUnknownElevation, -5);
    // By sign alone, going from 999 to -5 would look like a set, so the marker for an unknown
    // elevation has to be ruled out first.
    TextTrackerSatelliteStep(tracker, 2, search, said);
    EXPECT_EQ(said.losses, 0);
    // Without the beep preference a rise is silent.
    prefs.warningsPrimaryOnly = false;
    prefs.beepOnAcquisition = false;
    Crossing(2, -1, 2);
    TextTrackerSatelliteStep(tracker, 2, search, said);
    EXPECT_EQ(said.acquisitions.size(), 1u);
}

// The current station is moved to the far one on purpose: the expected elevations are computed for
// qth, the home station, and would differ if the tick used the current station.
TEST_F(TextTrackerTickTest, StatesAreForTheHomeStationAndEachSatelliteSearches)
{
    tracker.AddStation({"Far", -33.9, 151.2, 40, kInvisible});
    tracker.SetCurrentStation(1);
    std::vector<NextPassSearch> searches;
    PressPause(tracker.Clock());
    TextTrackerTick(tracker, searches, {}, said);
    // The list starts empty; the tick itself gives each satellite its search.
    ASSERT_EQ(searches.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        orbit::OrbitModel model(Low(i));
        const auto home = orbit::ComputeSatelliteState(model, tracker.Clock().Time(), qth);
        EXPECT_DOUBLE_EQ(tracker.Satellites()[std::size_t(i)].state.elevation, home.elevation);
        EXPECT_TRUE(searches[std::size_t(i)].running);
        EXPECT_EQ(tracker.Satellites()[std::size_t(i)].countdownHours, 0); // started, waiting while paused
    }
    // The next-rise preference off marks every countdown unknown.
    prefs.nextRise = false;
    TextTrackerTick(tracker, searches, {}, said);
    for (const auto& s : tracker.Satellites())
        EXPECT_EQ(s.countdownHours, -1);
}

// The first tick fills in elevations and searches at 10:00:30, then a finished search with four
// minutes left is planted in each satellite. The second tick at 10:01:00 crosses a minute, which
// takes the countdown from 4 to 3 and triggers the warning.
TEST_F(TextTrackerTickTest, ThreeMinuteWarningOnTheMinuteForEverySatelliteBelowTheHorizon)
{
    tracker.Clock().mode = ClockMode::RealTime;
    std::vector<NextPassSearch> searches;
    TextTrackerTick(tracker, searches, {2026, 12, 21, 10, 0, 30, 0}, said);
    int below = 0;
    for (int i = 0; i < 3; ++i) {
        TrackedSatellite& s = tracker.Satellites()[std::size_t(i)];
        // A rise (or set) found four minutes ahead.
        s.countdownHours = 0;
        s.countdownMinutes = 4;
        searches[std::size_t(i)].found = true;
        searches[std::size_t(i)].durationDone = true;
        below += s.lastElevation < 0 ? 1 : 0;
    }
    // Without a satellite below the horizon the warning count would be 0 = 0 and prove nothing.
    ASSERT_GT(below, 0);
    // The PC clock (UTC here) moves on to the next minute: 3 minutes left.
    TextTrackerTick(tracker, searches, {2026, 12, 21, 10, 1, 0, 0}, said);
    EXPECT_EQ(said.warnings, below);
    EXPECT_EQ(tracker.Satellites()[0].countdownMinutes, 3);
}

} // namespace
} // namespace tarvik::map
