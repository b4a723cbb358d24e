#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "map/Footprint.h"
#include "map/MapTracker.h"
#include "map/TextTrackerTick.h"

namespace tarvik::map {
namespace {

orbit::SatelliteRecord Low(const std::string& name, double meanAnomaly = 0)
{
    orbit::SatelliteRecord r;
    r.name = name;
    r.elements = {26354.5, meanAnomaly, 15.5, 51.6, 0.0005, 90, 100, 50000, 0};
    return r;
}

/// Counts what the tick asks of the window.
class RecordingView : public TrackingView {
public:
    void BeginSatelliteLayer() override { ++layers; }
    void DrawMarker(const SatelliteMarker& m) override { markers.push_back(m.at); }
    void DrawTrace(ScreenPoint, ColourIndex, bool) override { ++traces; }
    void DrawFootprintRun(std::span<const ScreenPoint> run, ColourIndex, int) override
    {
        runs.emplace_back(run.begin(), run.end());
    }
    void PresentSatelliteLayer() override { ++presents; }
    void RequestFullRedraw() override { ++redraws; }
    void Acquisition(double) override { ++aos; }
    void LossOfSignal() override { ++los; }

    int layers = 0, traces = 0, presents = 0, redraws = 0, aos = 0, los = 0;
    std::vector<ScreenPoint> markers;
    std::vector<std::vector<ScreenPoint>> runs;
};

class MapTrackerTest : public ::testing::Test {
protected:
    MapTrackerTest()
    {
        qth.location = "Home";
        qth.SetPosition(52.0, 5.0);
    }
    orbit::CalendarTime At(int hour, int minute)
    {
        return {2026, 12, 21, std::uint16_t(hour), std::uint16_t(minute), 0, 0};
    }

    DisplayPreferences prefs;
    TrigTable trig;
    orbit::StationInfo qth;
    RecordingView view;
};

// The shipped element sets are from January 2018. Two of them carry a decay
// rate that takes the model's orbit below the Earth long before 2026: one of
// them (Osnsat) falls through the centre within a year and comes out with a
// height of minus 100 000 km "above" the horizon.
orbit::SatelliteRecord Osnsat()
{
    orbit::SatelliteRecord r;
    r.name = "Osnsat";
    r.elements = {18011.28402027, 128.9202, 16.43639489, 51.6147, 0.0001091, 231.1728, 38.9582, 5577, 0.11925055};
    return r;
}

orbit::SatelliteRecord Eagle2()
{
    orbit::SatelliteRecord r;
    r.name = "Eagle 2";
    r.elements = {18020.58256987, 353.5858, 15.56023190, 97.7125, 0.00055, 6.5467, 144.8461, 22906, 0.00069894};
    return r;
}

bool Sane(ScreenPoint p)
{
    return !p.Visible() || (std::abs(p.x) < 5000 && std::abs(p.y) < 5000);
}

void ExpectSaneState(const orbit::SatelliteState& s, const std::string& name)
{
    const double values[] = {s.azimuth, s.elevation, s.rangeKm, s.heightKm, s.dopplerHz, s.subLat, s.subLon};
    for (double v : values)
        ASSERT_TRUE(std::isfinite(v)) << name;
    ASSERT_GE(s.heightKm, 0) << name;
    ASSERT_LE(std::fabs(s.subLat), 90) << name;
    ASSERT_LE(std::fabs(s.subLon), 180) << name;
}

TEST(GroundDecayedState, OrbitsBelowTheEarthAndNonFiniteValuesAreShownDown)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case { double height, elevation, lat, lon; bool changed; double wantLat; };
    const Case cases[] = {
        {400, 12, 40, 10, false, 40},          // a good state stays as it is
        {0, -3, 40, 10, false, 40},            // on the surface still counts as up
        {-262, -43, 36.5, -136.4, true, 36.5}, // decayed: down at its sub-point
        {-103115, 35, -44.5, 86.2, true, -44.5}, // through the Earth, "visible"
        {nan, 10, 40, 10, true, 40},
        {400, inf, 40, 10, true, 40},
        {400, 10, nan, 10, true, 0},            // no sub-point: 0, 0
    };
    for (const Case& c : cases) {
        orbit::SatelliteState s;
        s.heightKm = c.height;
        s.elevation = c.elevation;
        s.subLat = c.lat;
        s.subLon = c.lon;
        s.rangeKm = 1000;
        s.azimuth = 33;
        EXPECT_EQ(GroundDecayedState(s), c.changed) << c.height;
        EXPECT_DOUBLE_EQ(s.subLat, c.wantLat);
        if (c.changed) {
            EXPECT_EQ(s.elevation, -90);
            EXPECT_EQ(s.heightKm, 0);
            EXPECT_EQ(s.rangeKm, 0);
            EXPECT_EQ(FootprintRadius(s.heightKm), 0);
        }
    }
}

TEST_F(MapTrackerTest, EightYearOldSetsWithDecayStaySaneOnEveryProjection)
{
    prefs.nextRise = true;
    for (int p = 1; p <= 5; ++p) {
        MapTracker t(prefs, trig, qth, ProjectionKind(p));
        t.AddSatellite(Osnsat());
        t.AddSatellite(Eagle2());
        t.AddSatellite(Low("S"));
        t.Clock().SetTime({2018, 1, 12, 0, 0, 0, 0});
        t.SetInitialCentre();
        t.PrepareFullRedraw(1060, 600);
        // Forward a day a tick from the epochs to late 2026, through the decay.
        t.Clock().mode = ClockMode::Forward;
        t.Clock().speed = 6;
        RecordingView v;
        for (int day = 0; day < 3270; ++day) {
            t.Tick(At(0, 0), v);
            for (const TrackedSatellite& sat : t.Satellites())
                ExpectSaneState(sat.state, sat.model.record().name);
            if (HasFatalFailure())
                return;
        }
        EXPECT_EQ(t.Clock().year, 2026);
        for (ScreenPoint m : v.markers)
            EXPECT_TRUE(Sane(m));
        for (const auto& run : v.runs)
            for (ScreenPoint q : run)
                ASSERT_TRUE(Sane(q)) << p;
        EXPECT_EQ(t.Satellites()[0].state.heightKm, 0);
        EXPECT_EQ(t.Satellites()[1].state.heightKm, 0);

        // In real time now: the decayed primary never rises, nothing is
        // announced for it, and its pass search ends after 24 hours.
        MapTracker now(prefs, trig, qth, ProjectionKind(p));
        now.AddSatellite(Osnsat());
        now.AddSatellite(Eagle2());
        now.PrepareFullRedraw(1060, 600);
        RecordingView rv;
        for (int tick = 0; tick < 40; ++tick)
            now.Tick({2026, 12, 22, 12, std::uint16_t(tick / 20), std::uint16_t(tick % 20), 0}, rv);
        EXPECT_EQ(rv.aos + rv.los, 0);
        EXPECT_FALSE(now.Search().found);
        EXPECT_EQ(now.PrimarySatellite().countdownHours, 24);
    }
}

TEST_F(MapTrackerTest, TextTrackerSearchesOfDecayedSetsEndWithoutACrossing)
{
    struct Announcer : TrackerAnnouncer {
        void Acquisition(double) override { ++calls; }
        void LossOfSignal() override { ++calls; }
        void ThreeMinuteWarning() override { ++calls; }
        int calls = 0;
    } announcer;
    prefs.nextRise = true;
    MapTracker t(prefs, trig, qth, ProjectionKind::Mercator);
    t.AddSatellite(Osnsat());
    t.AddSatellite(Eagle2());
    std::vector<NextPassSearch> searches;
    for (int tick = 0; tick < 40; ++tick) {
        TextTrackerTick(t, searches, {2026, 12, 22, 12, std::uint16_t(tick / 20), std::uint16_t(tick % 20), 0},
                        announcer);
        for (const TrackedSatellite& sat : t.Satellites())
            ExpectSaneState(sat.state, sat.model.record().name);
    }
    EXPECT_EQ(announcer.calls, 0);
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(searches[std::size_t(i)].found);
        EXPECT_EQ(t.Satellites()[std::size_t(i)].countdownHours, 24);
    }
}

TEST_F(MapTrackerTest, LimitsOfSatellitesAndStations)
{
    MapTracker t(prefs, trig, qth, ProjectionKind::Mercator);
    for (int i = 0; i < kMapSatelliteLimit; ++i)
        ASSERT_TRUE(t.AddSatellite(Low("S")));
    EXPECT_FALSE(t.AddSatellite(Low("one too many")));
    EXPECT_EQ(t.Count(), 1999);

    // The default set fills the station array up to its 101 entries, QTH included.
    int appended = 0;
    for (int i = 0; i < 150; ++i)
        appended += t.AppendDefaultStation({"S" + std::to_string(i), 1, 2, 3, kInvisible});
    EXPECT_EQ(appended, 100);
    EXPECT_EQ(t.Stations().size(), 101u);
    EXPECT_EQ(t.Stations().front().name, "Home");

    // Stations the user adds stop at 100; the 100th is overwritten after that.
    MapTracker u(prefs, trig, qth, ProjectionKind::Mercator);
    for (int i = 0; i < 102; ++i)
        u.AddStation({"U" + std::to_string(i), 1, 2, 3, kInvisible});
    EXPECT_EQ(u.Stations().size(), 100u);
    EXPECT_EQ(u.Stations()[99].name, "U101");
    EXPECT_EQ(u.Stations()[98].name, "U97");
}

TEST_F(MapTrackerTest, UnknownLastElevationNeverAnnouncesALoss)
{
    MapTracker t(prefs, trig, qth, ProjectionKind::Mercator);
    t.AddSatellite(Low("S"));
    t.PrepareFullRedraw(1060, 800);
    // Real time, below the horizon: P is 999 on the first tick, -x after it.
    orbit::CalendarTime now = At(10, 0);
    t.Tick(now, view);
    ASSERT_LT(t.Satellites()[0].state.elevation, 0);
    EXPECT_EQ(view.los, 0);
    // A last elevation above the horizon, though, does announce.
    t.Satellites()[0].lastElevation = 5;
    t.Tick(now, view);
    EXPECT_EQ(view.los, 1);
    // And with P = 999 again (after the real-time button) it does not.
    t.ForgetElevations();
    t.Tick(now, view);
    EXPECT_EQ(view.los, 1);
}

TEST_F(MapTrackerTest, NarrowWindowsBreakFootprintSegmentsAt25Pixels)
{
    for (int width : {300, 1200}) { // client widths, the text panel included
        MapTracker t(prefs, trig, qth, ProjectionKind::EquidistantCylindrical);
        t.AddSatellite(Low("S"));
        t.PrepareFullRedraw(width, width / 2);
        PressPause(t.Clock());
        t.Clock().SetTime(At(10, 0));
        RecordingView v;
        t.Tick(At(10, 0), v);
        ASSERT_FALSE(v.runs.empty());
        const int limit = FootprintJumpLimit(width);
        EXPECT_EQ(limit, width == 300 ? 25 : 100);
        for (const auto& run : v.runs)
            for (std::size_t k = 1; k < run.size(); ++k)
                EXPECT_LE(std::abs(run[k].x - run[k - 1].x), limit);
        EXPECT_EQ(v.presents, 1);
        EXPECT_EQ(v.layers, 1);
        EXPECT_EQ(v.traces, 1); // small trace by default
    }
}

TEST_F(MapTrackerTest, GlobeFollowsThePrimaryUnlessPaused)
{
    for (bool paused : {false, true}) {
        MapTracker t(prefs, trig, qth, ProjectionKind::Orthographic);
        t.AddSatellite(Low("S"));
        t.Clock().SetTime(At(10, 0));
        t.SetInitialCentre();
        t.PrepareFullRedraw(760, 600);
        // One hour later the satellite is far from the centre.
        t.Clock().SetTime(At(11, 0));
        if (paused)
            PressPause(t.Clock());
        else
            t.Clock().mode = ClockMode::Forward; // speed 0: the clock stands still
        RecordingView v;
        t.Tick(At(11, 0), v);
        EXPECT_EQ(v.redraws, paused ? 0 : 1);
        const auto& st = t.Satellites()[0].state;
        if (!paused) {
            EXPECT_NEAR(t.Geometry().centreLat, st.subLat * kDegToRad, 1e-12);
            EXPECT_NEAR(t.Geometry().centreLon, st.subLon * kDegToRad, 1e-12);
        }
    }
}

TEST_F(MapTrackerTest, PickingAndHitTests)
{
    MapTracker t(prefs, trig, qth, ProjectionKind::EquidistantCylindrical);
    for (int i = 0; i < 3; ++i)
        t.AddSatellite(Low("S" + std::to_string(i), 120.0 * i));
    t.PrepareFullRedraw(1060, 500);
    PressPause(t.Clock());
    t.Clock().SetTime(At(10, 0));
    t.Tick(At(10, 0), view);
    const ScreenPoint p = t.Satellites()[1].last;
    EXPECT_EQ(t.HitSatellite(p.x + 6, p.y - 6), 1);
    EXPECT_EQ(t.HitSatellite(p.x + 7, p.y), -1);
    t.SetPrimary(1);
    EXPECT_EQ(t.Primary(), 1);
    EXPECT_EQ(t.Satellites()[2].last.x, kForceRedrawX);
    EXPECT_EQ(t.Satellites()[1].countdownHours, -1); // its search starts afresh
    const ScreenPoint home = t.Stations()[0].pixel;
    EXPECT_EQ(t.HitStation(home.x + 2, home.y + 2), 0);
    EXPECT_EQ(t.HitStation(home.x + 3, home.y), -1);
}

} // namespace
} // namespace tarvik::map
