#include <gtest/gtest.h>

#include "map/Footprint.h"
#include "map/MapTracker.h"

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
