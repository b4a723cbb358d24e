// The ground track ahead on a map: its points against tarvik-cli's states at
// the same minutes, computed once a minute, dashed in the trace colour with a
// tick every ten minutes, for every satellite of a small map and the primary
// of a full one.

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "map/MapClock.h"
#include "map/TrackAhead.h"
#include "map/ui/MapWindow.h"
#include "orbit/SatelliteList.h"
#include "tests/map_ui/MapTestFrame.h"
#include "tests/support/TestSupport.h"

namespace tarvik::map::test {
namespace {

namespace fs = std::filesystem;
using ui::MapWindow;

orbit::CalendarTime Utc(int hour, int minute, int second)
{
    return {2027, 1, 4, std::uint16_t(hour), std::uint16_t(minute), std::uint16_t(second), 0};
}

orbit::CalendarTime PlusMinutes(orbit::CalendarTime t, int minutes)
{
    MapClock c;
    c.SetTime(t);
    c.speed = 2;
    for (int k = 0; k < minutes; ++k)
        StepClock(c, true);
    return c.Time();
}

std::unique_ptr<MapWindow> Open(MapTestFrame& frame, std::vector<orbit::SatelliteRecord> records,
                                const orbit::CalendarTime& at)
{
    auto w = std::make_unique<MapWindow>(frame, frame.Resources(), records, ProjectionKind::EquidistantCylindrical);
    w->SetLocalClock([at] { return at; });
    w->resize(900 + kTextPanelWidth, 500);
    w->Tracker().Clock().SetTime(at);
    PressPause(w->Tracker().Clock());
    return w;
}

double LonDifference(double a, double b)
{
    return std::remainder(a - b, 360.0);
}

#ifdef TARVIK_CLI
// The shipped ISS two revolutions ahead: each point is the sub-satellite
// point tarvik-cli state gives for its minute.
TEST(TrackAhead, PointsAreTheSubSatellitePointsOfTarvikCliAtTheirMinutes)
{
    tarvik::test::TempDir dir;
    for (const char* name : {"SATELLIT.DAT", "TARVIK.INI"})
        fs::copy_file(tarvik::test::DataFile(name), dir / name);
    const orbit::SatelliteList list = orbit::LoadSatelliteList(2027, dir.path());
    const auto iss = list.Find("Iss (zarya)");
    ASSERT_TRUE(iss.has_value());

    MapTestFrame frame;
    frame.State().displayPreferences.sunTerminator = true; // the sun gets no track
    frame.Resources().trackAhead = 2;
    auto w = Open(frame, {list[*iss]}, Utc(22, 3, 27));
    w->EnsureMapImage();
    w->TimerTick();
    const auto& tracks = w->Tracker().TracksAhead();
    ASSERT_EQ(tracks.size(), 1u);
    const TrackAhead& track = tracks[0];
    EXPECT_EQ(track.satellite, 0);
    EXPECT_EQ(track.start, Utc(22, 3, 0));
    const double period = 1440.0 / list[*iss].elements.meanMotion;
    EXPECT_EQ(track.points.size(), std::size_t(std::ceil(2 * period)) + 1);
    // Ticks at 22:10, 22:20, ...
    ASSERT_FALSE(track.ticks.empty());
    for (std::size_t k = 0; k < track.ticks.size(); ++k)
        EXPECT_EQ(track.ticks[k], 7 + 10 * k);

    for (const std::size_t k : {std::size_t(0), std::size_t(7), std::size_t(46), std::size_t(93),
                                track.points.size() - 1}) {
        const orbit::CalendarTime t = PlusMinutes(track.start, int(k));
        const QString at = QString::asprintf("%04d-%02d-%02dT%02d:%02d:00", t.year, t.month, t.day, t.hour, t.minute);
        QProcess cli;
        cli.start(QStringLiteral(TARVIK_CLI), {"--dir", QString::fromStdString(dir.path().string()), "state",
                                               "Iss (zarya)", "--at", at});
        ASSERT_TRUE(cli.waitForFinished(60000));
        ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
        const QJsonObject state = QJsonDocument::fromJson(cli.readAllStandardOutput()).object();
        ASSERT_TRUE(state.contains("subLat")) << at.toStdString();
        EXPECT_NEAR(track.points[k].lat / kDegToRad, state["subLat"].toDouble(), 1e-6) << at.toStdString();
        EXPECT_NEAR(LonDifference(track.points[k].lon / kDegToRad, state["subLon"].toDouble()), 0, 1e-6)
            << at.toStdString();
    }
}
#endif

// Ticks within one minute draw the track kept; a new minute computes it
// again. Its pixels are dashes in the primary's trace colour on the layer.
TEST(TrackAhead, ComputedOnceAMinuteAndDrawnDashedInTheTraceColour)
{
    MapTestFrame frame;
    frame.State().displayPreferences.sunTerminator = false;
    frame.Resources().antialiased = false; // colours compared pixel for pixel
    frame.Resources().trackAhead = 1;
    auto w = Open(frame, {LowSatellite("SAT-0")}, Utc(10, 0, 0));
    w->EnsureMapImage();
    for (int second = 0; second < 60; second += 10) {
        w->Tracker().Clock().SetTime(Utc(10, 4, second));
        w->Tracker().Satellites().front().last.x = kForceRedrawX;
        w->TimerTick();
    }
    EXPECT_EQ(w->Tracker().TrackAheadComputations(), 2); // 10:00 at the first drawing, then 10:04
    const TrackAhead& track = w->Tracker().TracksAhead().at(0);
    EXPECT_EQ(track.start, Utc(10, 4, 0));
    ASSERT_TRUE(track.projected);
    ASSERT_FALSE(track.ticks.empty());
    // Dashes: many more pieces than the 100-odd one-minute steps' runs, each
    // a few pixels long; every tick a piece of its own across the line.
    const std::size_t ticks = track.ticks.size();
    ASSERT_GT(track.pieces.size(), track.points.size() + ticks);
    const QColor primary(255, 0, 0);
    int drawn = 0;
    int starts = 0;
    const QImage& layer = w->SatelliteLayer();
    // (A line's last pixel is left to the next, as the pen draws it.)
    for (const TrackPiece& piece : track.pieces) {
        const ScreenPoint p = track.pixels[piece.first];
        ++starts;
        drawn += layer.rect().contains(p.x, p.y) && QColor(layer.pixel(p.x, p.y)) == primary;
    }
    EXPECT_GT(drawn, starts * 9 / 10); // a few lie under the marker and its label

    w->Tracker().Clock().SetTime(Utc(10, 5, 0));
    w->Tracker().Satellites().front().last.x = kForceRedrawX;
    w->TimerTick();
    EXPECT_EQ(w->Tracker().TrackAheadComputations(), 3);

    // Switched off: no track, none drawn.
    frame.Resources().trackAhead = 0;
    w->Tracker().Satellites().front().last.x = kForceRedrawX;
    w->TimerTick();
    EXPECT_TRUE(w->Tracker().TracksAhead().empty());
}

// Every satellite of a map of a few; the primary alone of a fuller map.
TEST(TrackAhead, EverySatelliteOfASmallMapThePrimaryOfAFullOne)
{
    struct Case {
        int satellites;
        int primary;
        std::vector<int> tracked;
    };
    const Case cases[] = {
        {1, 0, {0}},
        {3, 1, {0, 1, 2}},
        {kTrackAheadAllUpTo, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {kTrackAheadAllUpTo + 1, 0, {0}},
        {40, 17, {17}},
    };
    for (const Case& c : cases) {
        MapTestFrame frame;
        frame.State().displayPreferences.sunTerminator = true;
        frame.Resources().trackAhead = 3;
        std::vector<orbit::SatelliteRecord> records;
        for (int i = 0; i < c.satellites; ++i)
            records.push_back(LowSatellite("SAT-" + std::to_string(i), 360.0 * i / c.satellites));
        auto w = Open(frame, records, Utc(10, 0, 0));
        w->Tracker().SetPrimary(c.primary);
        w->EnsureMapImage();
        w->TimerTick();
        std::vector<int> tracked;
        for (const TrackAhead& t : w->Tracker().TracksAhead()) {
            tracked.push_back(t.satellite);
            // Three revolutions of about 93 minutes.
            EXPECT_NEAR(double(t.points.size()), 3 * 1440.0 / 15.5, 1.5);
        }
        EXPECT_EQ(tracked, c.tracked) << c.satellites;
    }
}

// Dashes of 6 pixels and gaps of 4 along a line, round its corners.
TEST(TrackAhead, DashesAlongAPolyline)
{
    struct Case {
        std::vector<ScreenPoint> line;
        std::vector<std::vector<ScreenPoint>> dashes;
    };
    const Case cases[] = {
        {{{0, 0}, {25, 0}}, {{{0, 0}, {6, 0}}, {{10, 0}, {16, 0}}, {{20, 0}, {25, 0}}}},
        {{{0, 0}, {4, 0}, {4, 10}}, {{{0, 0}, {4, 0}, {4, 2}}, {{4, 6}, {4, 10}}}},
        {{{5, 5}, {5, 5}}, {}},
    };
    for (const Case& c : cases) {
        std::vector<ScreenPoint> pixels;
        std::vector<TrackPiece> pieces;
        DashPolyline(c.line, kTrackAheadDash, kTrackAheadGap, pixels, pieces);
        std::vector<std::vector<ScreenPoint>> dashes;
        for (const TrackPiece& p : pieces)
            dashes.emplace_back(pixels.begin() + p.first, pixels.begin() + p.first + p.count);
        EXPECT_EQ(dashes, c.dashes);
    }
}

} // namespace
} // namespace tarvik::map::test
