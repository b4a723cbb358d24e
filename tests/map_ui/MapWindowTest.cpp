#include <QCoreApplication>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <gtest/gtest.h>
#include <cstdlib>
#include <ctime>
#include <set>
#include <string>

#include "map/Footprint.h"
#include "map/NightShade.h"
#include "map/StationSet.h"
#include "map/ui/MapCommands.h"
#include "map/ui/MapImageCanvas.h"
#include "map/ui/MapWindow.h"
#include "map/ui/PixelLines.h"
#include "orbit/SatelliteState.h"
#include "orbit/Sun.h"
#include "orbit/TimeUtil.h"
#include "shell/base/CommandIds.h"
#include "stream/ByteWriter.h"
#include "tests/map_ui/MapTestFrame.h"

namespace tarvik::map::test {
namespace {

using ui::MapWindow;

orbit::CalendarTime At(int hour, int minute, int second = 0)
{
    orbit::CalendarTime t;
    t.year = 2026;
    t.month = 12;
    t.day = 21;
    t.hour = std::uint16_t(hour);
    t.minute = std::uint16_t(minute);
    t.second = std::uint16_t(second);
    return t;
}

class MapWindowTest : public ::testing::Test {
protected:
    MapWindowTest()
    {
        frame.State().displayPreferences.sunTerminator = false;
    }

    std::unique_ptr<MapWindow> Open(int satellites, ProjectionKind p = ProjectionKind::EquidistantCylindrical)
    {
        std::vector<orbit::SatelliteRecord> records;
        for (int i = 0; i < satellites; ++i)
            records.push_back(LowSatellite("SAT-" + std::to_string(i), 360.0 * i / satellites, 100 + 7.0 * i));
        auto w = std::make_unique<MapWindow>(frame, frame.Resources(), records, p);
        w->SetLocalClock([this] { return localNow; });
        w->resize(900 + kTextPanelWidth, 500); // U = 140 on an equidistant map
        w->Tracker().Clock().SetTime(At(10, 0));
        PressPause(w->Tracker().Clock());
        return w;
    }

    MapTestFrame frame;
    orbit::CalendarTime localNow = At(10, 0);
};

TEST_F(MapWindowTest, TickDrawsTheSatelliteAtItsSubSatellitePixel)
{
    frame.Resources().antialiased = false; // the old drawing, pixel for pixel
    auto w = Open(1);
    w->TimerTick();
    const TrackedSatellite& sat = w->Tracker().Satellites()[0];
    // The same state computed independently, projected by hand.
    orbit::OrbitModel model(LowSatellite("SAT-0"));
    const orbit::SatelliteState s =
        orbit::ComputeSatelliteState(model, At(10, 0), frame.State().station.station);
    const double d = LongitudeDifference(s.subLon * kDegToRad, w->Tracker().Geometry().centreLon);
    const int x = int(RoundAway(140 * d)) + 450;
    const int y = 250 - int(RoundAway(140 * (s.subLat * kDegToRad)));
    EXPECT_EQ(sat.last, (ScreenPoint{std::int16_t(x), std::int16_t(y)}));

    // Marker: a circle of radius 3 in "Primary track" over "Map background".
    const QImage& layer = w->SatelliteLayer();
    EXPECT_EQ(layer.pixelColor(x + 3, y), QColor(255, 0, 0));
    EXPECT_EQ(layer.pixelColor(x - 3, y), QColor(255, 0, 0));
    EXPECT_EQ(layer.pixelColor(x, y + 1), QColor(255, 255, 255));
    // The small trace stays in the map image itself.
    EXPECT_EQ(w->MapImage().pixelColor(x, y), QColor(255, 0, 0));
}

// Satellites close together: each label moves off the others to a free
// place around its marker, inside the map.
TEST_F(MapWindowTest, LabelsOfNearbySatellitesDoNotCoverEachOther)
{
    std::vector<orbit::SatelliteRecord> records;
    for (int i = 0; i < 4; ++i)
        records.push_back(LowSatellite("SAT-" + std::to_string(i), 100 + 0.3 * i));
    MapWindow w(frame, frame.Resources(), records, ProjectionKind::EquidistantCylindrical);
    w.SetLocalClock([this] { return localNow; });
    w.resize(900 + kTextPanelWidth, 500);
    w.Tracker().Clock().SetTime(At(10, 0));
    PressPause(w.Tracker().Clock());
    w.TimerTick();
    // The texts without their halos: halos may touch, texts do not.
    std::vector<QRect> boxes;
    for (const QRect& box : w.LabelBoxes())
        boxes.push_back(box.adjusted(1, 1, -1, -1));
    ASSERT_EQ(boxes.size(), 4u);
    const ScreenPoint first = w.Tracker().Satellites()[0].last;
    const ScreenPoint last = w.Tracker().Satellites()[3].last;
    ASSERT_LE(std::abs(first.x - last.x) + std::abs(first.y - last.y), 12); // a cluster
    for (std::size_t a = 0; a < boxes.size(); ++a) {
        EXPECT_TRUE(w.SatelliteLayer().rect().contains(boxes[a]));
        for (std::size_t b = a + 1; b < boxes.size(); ++b)
            EXPECT_FALSE(boxes[a].intersects(boxes[b])) << a << " and " << b;
    }
}

TEST_F(MapWindowTest, MoveThresholdGrowsWithTheNumberOfSatellites)
{
    struct Case { int satellites; int offset; bool redrawn; };
    const Case cases[] = {
        {1, 1, true},  {2, 1, true},  {3, 1, false}, {3, 2, true},  {4, 1, false},
        {5, 3, false}, {7, 4, true},  {8, 4, false}, {8, 5, true},
    };
    for (const Case& c : cases) {
        auto w = Open(c.satellites);
        w->TimerTick(); // draws all
        const qint64 before = w->SatelliteLayer().cacheKey();
        w->Tracker().Satellites()[0].last.x = std::int16_t(w->Tracker().Satellites()[0].last.x + c.offset);
        w->TimerTick();
        EXPECT_EQ(w->SatelliteLayer().cacheKey() != before, c.redrawn)
            << c.satellites << " satellites, moved " << c.offset;
    }
}

TEST_F(MapWindowTest, ClockButtons)
{
    auto w = Open(1);
    MapClock& clock = w->Tracker().Clock();
    w->PressButton(ui::kButtonRealTime);
    w->PressButton(ui::kButtonForward);
    EXPECT_EQ(clock.mode, ClockMode::Forward);
    EXPECT_EQ(clock.speed, 1);
    w->TimerTick();
    w->TimerTick();
    EXPECT_EQ(clock.Time(), At(10, 0, 2)); // one second per tick

    // "<<" twice while running forward at speed 1: stop, then back at speed 1.
    w->PressButton(ui::kButtonBackward);
    EXPECT_EQ(clock.mode, ClockMode::Backward);
    EXPECT_EQ(clock.speed, 0);
    w->TimerTick();
    EXPECT_EQ(clock.Time(), At(10, 0, 2));
    w->PressButton(ui::kButtonBackward);
    EXPECT_EQ(clock.speed, 1);
    for (int i = 0; i < 3; ++i)
        w->TimerTick();
    EXPECT_EQ(clock.Time(), At(9, 59, 59));

    // Faster speeds: 10 and 30 minutes per tick, an hour, a day.
    struct Step { int presses; orbit::CalendarTime after; };
    w->PressButton(ui::kButtonPause);
    clock.SetTime(At(23, 50));
    for (int i = 0; i < 3; ++i)
        w->PressButton(ui::kButtonForward); // speed 3
    w->TimerTick();
    orbit::CalendarTime next = At(0, 0);
    next.day = 22;
    EXPECT_EQ(clock.Time(), next);
    w->PressButton(ui::kButtonForward);
    w->PressButton(ui::kButtonForward);
    w->PressButton(ui::kButtonForward);
    EXPECT_EQ(clock.speed, 6);
    w->PressButton(ui::kButtonForward);
    EXPECT_EQ(clock.speed, 6); // at most 6
    w->TimerTick();
    next.day = 23;
    EXPECT_EQ(clock.Time(), next);

    // Back to real time: the clock follows the PC clock (UTC at zone 0) and
    // the last elevations are forgotten.
    w->Tracker().Satellites()[0].lastElevation = 12;
    w->PressButton(ui::kButtonRealTime);
    EXPECT_EQ(w->Tracker().Satellites()[0].lastElevation, kUnknownElevation);
    localNow = At(14, 33, 12);
    w->TimerTick();
    EXPECT_EQ(clock.Time(), At(14, 33, 12));
    EXPECT_EQ(clock.mode, ClockMode::RealTime);
    EXPECT_EQ(clock.speed, 0);
}

/// The first whole minute after `from` at which the satellite is up.
orbit::CalendarTime FirstRise(const orbit::StationInfo& qth, orbit::CalendarTime from)
{
    orbit::OrbitModel model(LowSatellite("SAT-0"));
    double last = orbit::ComputeSatelliteState(model, from, qth).elevation;
    for (int m = 0; m < 24 * 60; ++m) {
        from.minute = std::uint16_t(from.minute + 1);
        if (from.minute == 60) {
            from.minute = 0;
            orbit::AddOneHour(from);
        }
        const double e = orbit::ComputeSatelliteState(model, from, qth).elevation;
        if (e > 0 && last < 0)
            return from;
        last = e;
    }
    ADD_FAILURE() << "no rise within a day";
    return from;
}

TEST_F(MapWindowTest, AcquisitionIsAnnouncedOnlyInRealTime)
{
    const orbit::StationInfo& qth = frame.State().station.station;
    const orbit::CalendarTime rise = FirstRise(qth, At(10, 0));

    // Forward at 10 minutes a tick through a whole day: passes come and go silently.
    auto w = Open(1);
    for (int i = 0; i < 3; ++i)
        w->PressButton(ui::kButtonForward);
    int crossings = 0;
    double last = 0;
    for (int i = 0; i < 144; ++i) {
        w->TimerTick();
        const double e = w->Tracker().Satellites()[0].state.elevation;
        crossings += i > 0 && (e > 0) != (last > 0);
        last = e;
    }
    EXPECT_GT(crossings, 0);
    EXPECT_EQ(frame.sound.Count("aos.wav"), 0);
    EXPECT_EQ(frame.sound.Count("los.wav"), 0);
    EXPECT_EQ(frame.sound.beeps, 0);

    // In real time, minute by minute across the rise: one acquisition, and
    // as aos.wav cannot be played, three beeps instead of the azimuth.
    auto r = Open(1);
    r->PressButton(ui::kButtonRealTime);
    localNow = rise;
    for (int back = 0; back < 3; ++back) {
        if (localNow.minute == 0) {
            localNow.minute = 59;
            localNow.hour = std::uint16_t(localNow.hour - 1);
        } else {
            localNow.minute = std::uint16_t(localNow.minute - 1);
        }
    }
    int sets = 0;
    double previous = -1;
    for (int i = 0; i < 6; ++i) {
        r->TimerTick();
        const double e = r->Tracker().Satellites()[0].state.elevation;
        sets += e < 0 && previous > 0;
        previous = e;
        localNow.minute = std::uint16_t(localNow.minute + 1);
        if (localNow.minute == 60) {
            localNow.minute = 0;
            orbit::AddOneHour(localNow);
        }
    }
    EXPECT_EQ(frame.sound.Count("aos.wav"), 1);
    EXPECT_EQ(frame.sound.beeps, 3);
    // This first pass only grazes the horizon: its set is announced too.
    EXPECT_EQ(frame.sound.Count("los.wav"), sets);
}

TEST_F(MapWindowTest, NextPassSearchRunsInRealTimeFifteenStepsATick)
{
    auto w = Open(1);
    w->PressButton(ui::kButtonRealTime);
    localNow = At(10, 0);
    w->TimerTick();
    const NextPassSearch& s = w->Tracker().Search();
    const TrackedSatellite& sat = w->Tracker().Satellites()[0];
    EXPECT_TRUE(s.running);
    int ticks = 1;
    while (!s.found && ticks < 200) {
        w->TimerTick();
        ++ticks;
    }
    ASSERT_TRUE(s.found);
    // The countdown matches an independent minute-by-minute scan to within
    // the last (at most 8 minute, 1 near the horizon) step.
    const orbit::CalendarTime rise = FirstRise(frame.State().station.station, At(10, 0));
    const int expected = (rise.day - 21) * 1440 + (rise.hour - 10) * 60 + rise.minute;
    const int countdown = sat.countdownHours * 60 + sat.countdownMinutes;
    if (sat.state.elevation < 0) {
        EXPECT_NEAR(countdown, expected, 1);
    }
}

TEST_F(MapWindowTest, ZoomRectangleRecentreAndSatellitePicking)
{
    auto w = Open(3);
    w->TimerTick();
    // Pick the third satellite by clicking on it.
    const ScreenPoint p = w->Tracker().Satellites()[2].last;
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(p.x + kTextPanelWidth + 2, p.y - 2), QPointF(),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w.get(), &press);
    EXPECT_EQ(w->Tracker().Primary(), 2);
    EXPECT_EQ(w->windowTitle(), "SAT-2 - Equidistant cilindrical");
    ASSERT_NE(frame.ActiveSatellite(), nullptr);
    EXPECT_EQ(frame.ActiveSatellite()->name, "SAT-2");
    EXPECT_EQ(frame.sound.Count("newsat.wav"), 1);

    // Zoom in: the timer stops, a dragged rectangle zooms, the timer restarts.
    ASSERT_TRUE(w->HandleCommand(shell::cmd::kZoomIn));
    EXPECT_EQ(frame.pauses, 1);
    auto mouse = [&](QEvent::Type type, int x, int y) {
        QMouseEvent e(type, QPointF(x, y), QPointF(), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w.get(), &e);
    };
    mouse(QEvent::MouseButtonPress, kTextPanelWidth + 450, 200);
    mouse(QEvent::MouseMove, kTextPanelWidth + 600, 250);
    mouse(QEvent::MouseButtonRelease, kTextPanelWidth + 750, 300);
    EXPECT_EQ(frame.pauses, 0);
    EXPECT_FALSE(w->InZoomMode());
    EXPECT_DOUBLE_EQ(w->Tracker().Geometry().zoom, 3.0);
    EXPECT_NEAR(w->Tracker().Geometry().centreLon, 150.0 / 140, 1e-9);
    w->HandleCommand(shell::cmd::kZoomOut);
    EXPECT_DOUBLE_EQ(w->Tracker().Geometry().zoom, 1.0);
    EXPECT_DOUBLE_EQ(w->Tracker().Geometry().centreLat, 0.0);
    EXPECT_NEAR(w->Tracker().Geometry().centreLon, 150.0 / 140, 1e-9);
    EXPECT_EQ(w->CommandEnabled(shell::cmd::kZoomIn), std::optional<bool>(true));
    EXPECT_EQ(w->ActiveHelpContext(), 40002);
}

TEST_F(MapWindowTest, SunTerminatorAndDefaultMapCommands)
{
    frame.State().displayPreferences.sunTerminator = true;
    auto w = Open(1);
    ASSERT_EQ(w->Tracker().Count(), 2);
    EXPECT_TRUE(w->Tracker().Satellites()[1].IsSun());
    w->TimerTick();
    // The sun's footprint, the terminator, is drawn in "Sun track" yellow.
    const QImage& layer = w->SatelliteLayer();
    int yellow = 0;
    for (int y = 0; y < layer.height(); ++y)
        for (int x = 0; x < layer.width(); ++x)
            yellow += layer.pixelColor(x, y) == QColor(255, 255, 0);
    EXPECT_GT(yellow, 500);

    // Frame commands: no active satellite, no window.
    ui::InstallMapCommands(frame);
    frame.ExecuteCommand(shell::cmd::kMercator);
    EXPECT_TRUE(frame.children.empty());
    frame.SetActiveSatellite(LowSatellite("ACTIVE"));
    frame.ExecuteCommand(shell::cmd::kOrthographic);
    ASSERT_EQ(frame.children.size(), 1u);
    std::unique_ptr<MapWindow> opened(static_cast<MapWindow*>(frame.children[0]));
    EXPECT_EQ(opened->Tracker().Geometry().projection, ProjectionKind::Orthographic);
    EXPECT_EQ(frame.sound.Count("ortho.wav"), 1);
    frame.currentMap = opened.get();
    frame.ExecuteCommand(shell::cmd::kAddToCurrentMap);
    EXPECT_EQ(opened->Tracker().Count(), 3); // ACTIVE, the sun, ACTIVE again
}

// In an empty folder the active satellite is the sun itself: its Mercator
// map shows one sun, one label, one terminator.
TEST_F(MapWindowTest, AMapOfTheSunHasTheSunOnce)
{
    frame.State().displayPreferences.sunTerminator = true;
    const std::vector<orbit::SatelliteRecord> sun{orbit::MakeSunRecord(2026)};
    MapWindow w(frame, frame.Resources(), sun, ProjectionKind::Mercator);
    w.resize(900 + kTextPanelWidth, 500);
    w.Tracker().Clock().SetTime(At(10, 0));
    PressPause(w.Tracker().Clock());
    w.TimerTick();
    ASSERT_EQ(w.Tracker().Count(), 1);
    EXPECT_TRUE(w.Tracker().Satellites()[0].IsSun());
    EXPECT_EQ(w.LabelBoxes().size(), 1u);
}

TEST_F(MapWindowTest, NewWindowShowsTheHomeStationThenTheCurrentStationSet)
{
    // No current set: the home station of the settings alone, drawn as an X.
    auto w = Open(1);
    ASSERT_EQ(w->Tracker().Stations().size(), 1u);
    const TrackingStation& home = w->Tracker().Stations()[0];
    EXPECT_EQ(home.name, "Home");
    EXPECT_DOUBLE_EQ(home.latitude, 52.0);
    EXPECT_DOUBLE_EQ(home.longitude, 5.0);
    w->TimerTick();
    const ScreenPoint at = w->Tracker().Stations()[0].pixel;
    ASSERT_NE(at, kInvisible);
    const QColor marker = ui::ColourOf(frame.State().displayPreferences, ColourIndex::PrimaryStationMarker);
    EXPECT_EQ(w->MapImage().pixelColor(at.x + 3, at.y + 3), marker);
    EXPECT_EQ(w->MapImage().pixelColor(at.x - 3, at.y + 3), marker);

    // With a current set its stations follow, converted from degrees and minutes.
    StationSet set("Default");
    ASSERT_TRUE(set.Insert({"Napoli", 40.4512, 14.0500, 17}));
    ASSERT_TRUE(set.Insert({"Aachen", 50.4600, 6.0500, 170}));
    frame.Resources().defaultStations = set;
    auto withSet = Open(1);
    const auto& stations = withSet->Tracker().Stations();
    ASSERT_EQ(stations.size(), 3u);
    EXPECT_EQ(stations[0].name, "Home");
    EXPECT_EQ(stations[1].name, "Aachen");
    EXPECT_EQ(stations[2].name, "Napoli");
    EXPECT_NEAR(stations[2].latitude, 40.752, 1e-9);
    EXPECT_NEAR(stations[2].longitude, 14.08333333, 1e-7);
    EXPECT_DOUBLE_EQ(stations[2].heightM, 17);
    EXPECT_EQ(withSet->Tracker().CurrentStation(), 0);
}

// The system clock runs in another zone than the station's: a new window's
// clock is still the system's true UTC.
TEST_F(MapWindowTest, RealTimeClockIsSystemUtcWhateverTheSystemZone)
{
    const char* saved = std::getenv("TZ");
    const std::string savedZone = saved ? saved : "";
    setenv("TZ", "XYZ-7", 1); // the machine says UTC+7
    tzset();
    frame.State().station.station.timeZoneHours = 2;
    frame.State().station.station.daylightSaving = false;
    const std::time_t before = std::time(nullptr);
    const std::vector<orbit::SatelliteRecord> records{LowSatellite("SAT")};
    MapWindow w(frame, frame.Resources(), records, ProjectionKind::Mercator);
    EXPECT_EQ(w.windowTitle(), "SAT - Mercator");
    const std::time_t after = std::time(nullptr);
    const orbit::CalendarTime t = w.Tracker().Clock().Time();
    bool matched = false;
    for (std::time_t s = before; s <= after && !matched; ++s) {
        std::tm gm{};
        gmtime_r(&s, &gm);
        matched = t.year == gm.tm_year + 1900 && t.month == gm.tm_mon + 1 && t.day == gm.tm_mday
            && t.hour == gm.tm_hour && t.minute == gm.tm_min && t.second == gm.tm_sec;
    }
    EXPECT_TRUE(matched) << "window clock " << t.hour << ":" << t.minute << ":" << t.second;
    if (saved)
        setenv("TZ", savedZone.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

} // namespace
} // namespace tarvik::map::test

namespace tarvik::map::test {
namespace {

// The part of the map image that is not "Map background": the map itself.
QRect MapExtent(const QImage& image, int mapWidth, const QColor& background)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < std::min(mapWidth, image.width()); ++x)
            if (image.pixelColor(x, y) != background)
                box |= QRect(x, y, 1, 1);
    return box;
}

// A new window in a large client area is shaped so that the map fills the
// area beside the panel (the scale bound by width and height alike), on a
// 96-dpi screen and on one of 144 dpi, where the panel is half as wide again;
// clicks still map back to the places drawn, and the desktop record keeps
// the 96-dpi panel width.
TEST_F(MapWindowTest, NewWindowInALargeAreaIsFilledByItsMap)
{
    QMdiArea area;
    area.resize(1900, 1000);
    area.show();
    const QColor background(255, 255, 255);
    for (const double scale : {1.0, 1.5}) {
        for (int p = 1; p <= 5; ++p) {
            const std::vector<orbit::SatelliteRecord> one{LowSatellite("SAT-0")};
            auto* w = new MapWindow(frame, frame.Resources(), one, ProjectionKind(p));
            w->SetPixelScale(scale);
            QMdiSubWindow* sub = area.addSubWindow(w);
            sub->show();
            w->resize(w->sizeHint());
            EXPECT_EQ(w->TextPanelWidth(), int(160 * scale));
            const int mapWidth = w->width() - w->TextPanelWidth();
            const int mapHeight = w->height();
            EXPECT_GT(mapHeight, 700) << p;
            EXPECT_LE(sub->frameGeometry().width(), 1900) << p;
            w->EnsureMapImage();
            const QRect map = MapExtent(w->MapImage(), mapWidth, background);
            // The divisors leave a few per cent, more at the top and bottom
            // of the cylinders for the time-zone labels.
            EXPECT_GE(map.width(), mapWidth * 92 / 100) << p << " " << scale;
            EXPECT_GE(map.height(), mapHeight * 84 / 100) << p << " " << scale;

            // The home station's pixel, clicked, is the home station (on the maps
            // whose inverse mapping is exact: the cylinders and the sinusoidal).
            const TrackingStation& home = w->Tracker().Stations()[0];
            if (p <= 3) {
                const auto at = ScreenToLatLon(w->Tracker().Geometry(), home.pixel.x + w->TextPanelWidth(),
                                               home.pixel.y);
                ASSERT_TRUE(at.has_value()) << p;
                const double pixel = 1.5 / w->Tracker().Geometry().unit;
                EXPECT_NEAR(at->lat, home.latitude * kDegToRad, 2 * pixel) << p;
                EXPECT_NEAR(at->lon, home.longitude * kDegToRad, 2 * pixel) << p;
            }
            // The record's last field, the panel width, as on a 96-dpi screen.
            stream::ByteWriter record;
            w->StoreDesktop(record);
            const auto& bytes = record.bytes();
            ASSERT_GE(bytes.size(), 2u);
            EXPECT_EQ(bytes[bytes.size() - 2] | (bytes[bytes.size() - 1] << 8), 160) << p;
            delete sub;
        }
    }
}

TEST(PixelLines, SegmentsLeaveTheirEndPixelAndClipToTheImage)
{
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    const std::vector<ScreenPoint> line = {{2, 2}, {6, 2}, {6, 5}, {-30, 5}};
    ui::DrawPixelPolyline(image, line, qRgb(255, 0, 0));
    auto red = [&](int x, int y) { return image.pixelColor(x, y) == QColor(255, 0, 0); };
    for (int x = 2; x <= 6; ++x)
        EXPECT_TRUE(red(x, 2)) << x;
    EXPECT_TRUE(red(6, 4));
    EXPECT_TRUE(red(6, 5)); // start of the last segment
    EXPECT_TRUE(red(0, 5));
    EXPECT_FALSE(red(7, 2));
    EXPECT_FALSE(red(6, 6));
    // The last point of a polyline stays unset, as with the old line drawing.
    QImage second(10, 10, QImage::Format_RGB32);
    second.fill(Qt::white);
    const std::vector<ScreenPoint> diagonal = {{1, 1}, {4, 4}};
    ui::DrawPixelPolyline(second, diagonal, qRgb(0, 0, 255));
    EXPECT_EQ(second.pixelColor(3, 3), QColor(0, 0, 255));
    EXPECT_EQ(second.pixelColor(4, 4), QColor(255, 255, 255));
}

// The straight-to-pixel drawing must give exactly what the slow way gives:
// the per-pixel clipped line, and the painter for dots and labels, at places
// inside, across and beyond every edge.
TEST(PixelLines, FastPathsGiveThePaintersPixels)
{
    const std::vector<QPoint> places = {{0, 0},   {37, 21}, {-3, -2}, {-7, 10}, {58, 35}, {63, 39},
                                        {30, -6}, {-40, 5}, {70, 12}, {61, -3}, {12, 38}};
    QImage background(64, 40, QImage::Format_RGB32);
    for (int y = 0; y < background.height(); ++y)
        for (int x = 0; x < background.width(); ++x)
            background.setPixel(x, y, qRgb(x * 4, y * 6, (x * y) % 256));

    // Lines: a plain Bresenham with a bounds test at every pixel.
    auto reference = [](QImage& image, int x0, int y0, int x1, int y1, QRgb c) {
        const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
        const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
        int err = dx + dy;
        while (x0 != x1 || y0 != y1) {
            if (image.rect().contains(x0, y0))
                image.setPixel(x0, y0, c);
            const int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x0 += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y0 += sy;
            }
        }
    };
    QImage fast = background, slow = background;
    for (std::size_t i = 0; i < places.size(); ++i)
        for (std::size_t j = 0; j < places.size(); ++j) {
            const QPoint a = places[i], b = places[j];
            auto at = [](QPoint q) { return ScreenPoint{std::int16_t(q.x()), std::int16_t(q.y())}; };
            const std::vector<ScreenPoint> line = {at(a), at(b)};
            const QRgb c = qRgb(int(i * 20), 255 - int(j * 20), 128);
            ui::DrawPixelPolyline(fast, line, c);
            reference(slow, a.x(), a.y(), b.x(), b.y(), c);
        }
    EXPECT_EQ(fast, slow);

    // Dots: a circle drawn once and stamped, against the painter at each place.
    for (const int r : {1, 3}) {
        QImage dot(2 * r + 5, 2 * r + 5, QImage::Format_ARGB32);
        dot.fill(Qt::transparent);
        {
            QPainter p(&dot);
            p.setPen(QPen(QColor(200, 30, 40), 0));
            p.setBrush(QColor(200, 30, 40));
            p.drawEllipse(QRect(2, 2, 2 * r, 2 * r));
        }
        QImage stamped = background, painted = background;
        QPainter p(&painted);
        p.setPen(QPen(QColor(200, 30, 40), 0));
        p.setBrush(QColor(200, 30, 40));
        QImage byRuns = background;
        const ui::StampRuns runs = ui::RunsOf(dot);
        for (const QPoint at : places) {
            ui::StampOpaque(stamped, at - QPoint(r + 2, r + 2), dot);
            ui::StampOpaque(byRuns, at - QPoint(r + 2, r + 2), runs);
            p.drawEllipse(QRect(at.x() - r, at.y() - r, 2 * r, 2 * r));
        }
        p.end();
        EXPECT_EQ(stamped, painted) << "radius " << r;
        EXPECT_EQ(byRuns, painted) << "radius " << r;
    }

    // Labels: antialiased text with partly transparent edges over a busy
    // background, blended here and by the painter.
    QImage label(30, 14, QImage::Format_ARGB32_Premultiplied);
    label.fill(Qt::transparent);
    {
        QPainter p(&label);
        p.setPen(QColor(255, 255, 0));
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(12);
        p.setFont(font);
        p.drawText(QPoint(1, 11), QStringLiteral("Ao-7"));
        p.fillRect(QRect(24, 2, 4, 4), QColor(0, 0, 255, 100));
    }
    QImage blended = background, drawn = background;
    QPainter p(&drawn);
    for (const QPoint at : places) {
        ui::BlendPremultiplied(blended, at, label);
        p.drawImage(at, label);
    }
    p.end();
    EXPECT_EQ(blended, drawn);
}

} // namespace
} // namespace tarvik::map::test

namespace tarvik::map::test {
namespace {

int CountColour(const QImage& image, const QColor& colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y) == colour;
    return n;
}

// While a modal dialog is open the frame's timer is stopped: a map image
// made again then (a repaint, a preference) still shows the satellites,
// footprints, sun and terminator as last drawn, and a satellite added from
// the selection dialog joins them without losing the traces.
TEST_F(MapWindowTest, OverlayStaysWhileTrackingPauses)
{
    frame.State().displayPreferences.sunTerminator = true;
    frame.Resources().antialiased = false; // colours compared pixel for pixel
    const QColor sun(255, 255, 0), primary(255, 0, 0), secondary(128, 128, 128);
    {
        // A message box opens before the first tick: the map it covers shows
        // the satellites at the clock's instant all the same.
        frame.pauses = 1;
        auto first = Open(3);
        first->EnsureMapImage();
        EXPECT_GT(CountColour(first->SatelliteLayer(), sun), 500);
        EXPECT_EQ(first->LabelBoxes().size(), 4u);
        frame.pauses = 0;
    }
    auto w = Open(3);
    w->PressButton(ui::kButtonForward); // moving: the layer is drawn each tick
    w->TimerTick();
    w->TimerTick();
    const int sunBefore = CountColour(w->SatelliteLayer(), sun);
    const int tracesBefore = CountColour(w->MapImage(), primary);
    ASSERT_GT(sunBefore, 500);
    ASSERT_GT(tracesBefore, 0);

    frame.pauses = 1; // a dialog is open
    w->InvalidateMap();
    w->EnsureMapImage();
    EXPECT_LT(CountColour(w->MapImage(), sun), 20); // the map image: the sun's trace dot only
    EXPECT_GT(CountColour(w->SatelliteLayer(), sun), sunBefore * 9 / 10);
    EXPECT_GT(CountColour(w->SatelliteLayer(), secondary), 100);
    EXPECT_EQ(w->LabelBoxes().size(), 4u);

    // "Add to map" while the dialog is open: drawn at once, traces kept.
    w->PressButton(ui::kButtonPause);
    frame.pauses = 0;
    for (int i = 0; i < 3; ++i) {
        w->PressButton(ui::kButtonForward);
        w->TimerTick(); // traces at a few more places
    }
    const int traces = CountColour(w->MapImage(), primary);
    frame.pauses = 1;
    ASSERT_TRUE(w->AddSatellite(LowSatellite("ADDED", 200, 40)));
    EXPECT_GE(CountColour(w->MapImage(), primary), traces);
    EXPECT_EQ(w->LabelBoxes().size(), 5u);
    frame.pauses = 0;
}

// The night side is shaded from the terminator the map draws, the sun's
// footprint: a degree on the sun's side of it is day, a degree beyond it
// twilight, twenty degrees beyond it night; the shade is made again when
// the clock's minute changes, and no more than once in kShadeEveryTicks.
TEST_F(MapWindowTest, NightShadingBeginsAtTheTerminator)
{
    frame.State().displayPreferences.sunTerminator = true;
    frame.Resources().nightShading = true;
    auto w = Open(1, ProjectionKind::Mercator);
    w->TimerTick();
    const TrackedSatellite& sun = w->Tracker().Satellites()[1];
    ASSERT_TRUE(sun.IsSun());
    const double beta = FootprintRadius(sun.state.heightKm);
    const LatLon s{sun.state.subLat * kDegToRad, sun.state.subLon * kDegToRad};
    std::vector<LatLon> terminator;
    ComputeFootprint(frame.Resources().trig, beta, s.lat, s.lon, terminator);
    // The place at angle theta from the sub-solar point towards q.
    auto towards = [&](const LatLon& q, double theta) {
        const double az = std::atan2(std::sin(q.lon - s.lon) * std::cos(q.lat),
                                     std::cos(s.lat) * std::sin(q.lat)
                                         - std::sin(s.lat) * std::cos(q.lat) * std::cos(q.lon - s.lon));
        const double lat = std::asin(std::sin(s.lat) * std::cos(theta) + std::cos(s.lat) * std::sin(theta) * std::cos(az));
        const double lon = s.lon + std::atan2(std::sin(az) * std::sin(theta) * std::cos(s.lat),
                                              std::cos(theta) - std::sin(s.lat) * std::sin(lat));
        return LatLon{lat, std::remainder(lon, 2 * 3.141592653589793)};
    };
    auto level = [&](const LatLon& p) {
        const ScreenPoint at = ProjectToScreen(w->Tracker().Geometry(), frame.Resources().trig, p.lat, p.lon);
        if (!at.Visible() || !w->MapArea().adjusted(3, 3, -3, -3).contains(at.x, at.y))
            return -1;
        return w->NightLevelAt(at.x, at.y);
    };
    const NightLevels levels;
    int checked = 0;
    for (const LatLon& q : terminator) {
        const int day = level(towards(q, beta - kDegToRad));
        const int dusk = level(towards(q, beta + kDegToRad));
        const int night = level(towards(q, beta + 20 * kDegToRad));
        if (day < 0 || dusk < 0 || night < 0)
            continue;
        EXPECT_EQ(day, 0);
        EXPECT_EQ(dusk, levels.twilight);
        EXPECT_EQ(night, levels.night);
        ++checked;
    }
    EXPECT_GT(checked, 10);
    // Night pixels are darker in the map image than by day.
    const LatLon deep = towards(terminator[10], beta + 30 * kDegToRad);
    const ScreenPoint at = ProjectToScreen(w->Tracker().Geometry(), frame.Resources().trig, deep.lat, deep.lon);
    ASSERT_TRUE(at.Visible());
    EXPECT_LT(qGray(w->MapImage().pixel(at.x, at.y)), 150);

    // Once a minute: the same minute keeps the shade, the next one moves it
    // after enough ticks.
    const int x = w->MapArea().center().x();
    int y = w->MapArea().top() + 5;
    while (y < w->MapArea().bottom() && w->NightLevelAt(x, y) == w->NightLevelAt(x, y + 1))
        ++y;
    ASSERT_LT(y, w->MapArea().bottom()); // a boundary under the centre column
    const int before = w->NightLevelAt(x, y);
    w->Tracker().Clock().hour = std::int16_t(w->Tracker().Clock().hour + 1);
    w->TimerTick();
    EXPECT_EQ(w->NightLevelAt(x, y), before); // not yet: ticks in between
    for (int i = 0; i < ui::MapWindow::kShadeEveryTicks; ++i)
        w->TimerTick();
    EXPECT_NE(w->NightLevelAt(x, y), before);
}

// With "Antialiased drawing" footprints and coasts have edges in between
// their colour and the map's; without it every pixel is one or the other.
TEST_F(MapWindowTest, AntialiasedDrawingHasSoftEdgesTheOldDrawingNone)
{
    frame.LoadShippedWorld();
    for (const bool smooth : {false, true}) {
        frame.Resources().antialiased = smooth;
        auto w = Open(1);
        w->TimerTick();
        const QImage& layer = w->SatelliteLayer();
        const QImage& map = w->MapImage();
        std::set<QRgb> mapColours, layerColours;
        for (int y = 0; y < map.height(); ++y)
            for (int x = 0; x < std::min(map.width(), w->MapArea().right()); ++x) {
                // The station's name is text, smooth either way.
                if (std::any_of(w->StationLabelBoxes().begin(), w->StationLabelBoxes().end(),
                                [&](const QRect& box) { return box.contains(x, y); }))
                    continue;
                mapColours.insert(map.pixel(x, y));
                layerColours.insert(layer.pixel(x, y));
            }
        if (smooth) {
            EXPECT_GT(mapColours.size(), 20u);
            EXPECT_GT(layerColours.size(), mapColours.size() + 10);
        } else {
            EXPECT_LE(mapColours.size(), 6u); // background, water, land, grid, coast, station
        }
    }
}

} // namespace
} // namespace tarvik::map::test

namespace tarvik::map::test {
namespace {

// The darkness a black line leaves on white, in pixels (255 a pixel).
double Ink(const QImage& image)
{
    double ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += (255 - qGray(image.pixel(x, y))) / 255.0;
    return ink;
}

// An antialiased line covers as much as its length times its width, at any
// angle; a polyline's joint is not covered twice; nothing is drawn off the
// line or outside the image.
TEST(PixelLines, SmoothLinesCoverTheirAreaAtEveryAngle)
{
    struct Case {
        QPointF a, b;
        double width;
    };
    const Case cases[] = {
        {{5, 20.5}, {55, 20.5}, 1},  {{5, 20}, {55, 20}, 1},     {{5, 5}, {55, 35}, 1},
        {{30, 2}, {33, 38}, 1},      {{5, 35}, {55, 3}, 1.5},    {{10, 10}, {50, 30}, 3},
        {{20.25, 4.75}, {41.5, 36.1}, 2},
    };
    for (const Case& c : cases) {
        QImage image(60, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        const std::vector<QPointF> line{c.a, c.b};
        ui::DrawSmoothPolyline(image, line, qRgb(0, 0, 0), c.width);
        const double length = std::hypot(c.b.x() - c.a.x(), c.b.y() - c.a.y());
        EXPECT_NEAR(Ink(image), length * c.width, 0.06 * length * c.width) << c.a.x() << "," << c.a.y();
        // Far from the line nothing changed.
        const QLineF l(c.a, c.b);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QPointF p(x + 0.5, y + 0.5);
                const QPointF n = l.unitVector().p2() - l.unitVector().p1();
                const double across = std::fabs((p.x() - c.a.x()) * n.y() - (p.y() - c.a.y()) * n.x());
                if (across > c.width / 2 + 1.5) {
                    ASSERT_EQ(image.pixel(x, y), qRgb(255, 255, 255)) << x << "," << y;
                }
            }
        // Split in two at its middle: the same pixels.
        QImage split(60, 40, QImage::Format_RGB32);
        split.fill(Qt::white);
        const QPointF mid((c.a.x() + c.b.x()) / 2, (c.a.y() + c.b.y()) / 2);
        const std::vector<QPointF> two{c.a, mid, c.b};
        ui::DrawSmoothPolyline(split, two, qRgb(0, 0, 0), c.width);
        EXPECT_NEAR(Ink(split), Ink(image), 0.5) << c.a.x() << "," << c.a.y();
        // Gathered in a mask and laid over a busy image at once: the same
        // pixels as drawn straight onto it.
        QImage busy(60, 40, QImage::Format_RGB32);
        for (int y = 0; y < busy.height(); ++y)
            for (int x = 0; x < busy.width(); ++x)
                busy.setPixel(x, y, qRgb(x * 4, y * 6, (x * y) % 256));
        QImage straight = busy, masked = busy;
        ui::DrawSmoothPolyline(straight, line, qRgb(200, 30, 90), c.width);
        ui::CoverageMask mask;
        mask.Reset(60, 40);
        ui::CoverSmoothPolyline(mask, line, c.width);
        ui::PaintCoverage(masked, mask, qRgb(200, 30, 90));
        EXPECT_EQ(masked, straight) << c.a.x() << "," << c.a.y();
    }
    // Across and beyond the edges: clipped, no crash.
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    const std::vector<QPointF> wild{{-500, -300}, {800, 400}, {10, 5}, {10, 5}, {-40, 12}};
    ui::DrawSmoothPolyline(image, wild, qRgb(0, 0, 0), 2);
    EXPECT_GT(Ink(image), 5);
}

} // namespace
} // namespace tarvik::map::test
