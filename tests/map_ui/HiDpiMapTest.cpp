// On a 2880 x 1620 screen at 1.5x (Qt's scaling, as QT_SCALE_FACTOR=1.5
// gives it): the map image and the satellite layer have the screen's pixels,
// markers and pens grow with them, positions and clicks stay in the window's
// pixels, and the toolbar's images are drawn at the screen's pixels.

#include <QApplication>
#include <QMouseEvent>
#include <QScreen>
#include <gtest/gtest.h>

#include "map/ui/MapWindow.h"
#include "shell/ui/FrameWindow.h"
#include "shell/ui/Toolbar.h"
#include "tests/map_ui/MapTestFrame.h"
#include "tests/support/TestSupport.h"

namespace tarvik::map::test {
namespace {

using ui::MapWindow;

std::unique_ptr<MapWindow> OpenMap(MapTestFrame& frame, int satellites)
{
    std::vector<orbit::SatelliteRecord> records;
    for (int i = 0; i < satellites; ++i)
        records.push_back(LowSatellite("SAT-" + std::to_string(i), 360.0 * i / satellites, 100 + 37.0 * i));
    auto w = std::make_unique<MapWindow>(frame, frame.Resources(), records, ProjectionKind::EquidistantCylindrical);
    w->resize(900 + kTextPanelWidth, 500);
    w->Tracker().Clock().SetTime(orbit::CalendarTime{2026, 12, 21, 10, 0, 0, 0});
    PressPause(w->Tracker().Clock());
    return w;
}

// The widest run of pixels of one colour in a row of an image.
int WidestRun(const QImage& image, int y, int fromX, int toX, const std::function<bool(QColor)>& inked)
{
    int widest = 0, run = 0;
    for (int x = std::max(0, fromX); x <= std::min(image.width() - 1, toX); ++x) {
        run = inked(image.pixelColor(x, y)) ? run + 1 : 0;
        widest = std::max(widest, run);
    }
    return widest;
}

TEST(HiDpiMap, TheScreenIsOneAndAHalfTimesAsFine)
{
    ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
    EXPECT_DOUBLE_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), 1.5);
    EXPECT_EQ(QGuiApplication::primaryScreen()->geometry().size(), QSize(1920, 1080));
}

TEST(HiDpiMap, MapImageAndLayerHaveTheScreensPixels)
{
    MapTestFrame frame;
    frame.LoadShippedWorld();
    frame.State().displayPreferences.sunTerminator = false;
    auto w = OpenMap(frame, 3);
    EXPECT_DOUBLE_EQ(w->DeviceScale(), 1.5);
    w->TimerTick();
    const QImage& map = w->MapImage();
    const QImage& layer = w->SatelliteLayer();
    EXPECT_EQ(map.size(), QSize(1590, 750));
    EXPECT_EQ(layer.size(), QSize(1590, 750));
    EXPECT_DOUBLE_EQ(map.devicePixelRatio(), 1.5);

    // The marker circle of radius 3 map pixels, 7 across, is about 10 image
    // pixels across; its pen is drawn smooth about one and a half wide.
    const ScreenPoint at = w->Tracker().Satellites()[0].last;
    const int cx = int(std::lround((at.x + 0.5) * 1.5 - 0.5));
    const int cy = int(std::lround((at.y + 0.5) * 1.5 - 0.5));
    const int across = WidestRun(layer, cy, cx - 12, cx + 12, [](QColor c) {
        return c.red() > 120 && c.green() > 0; // the red ring's edges and the white fill
    });
    EXPECT_GE(across, 9);
    EXPECT_LE(across, 12);
    const QColor centre = layer.pixelColor(cx, cy);
    EXPECT_EQ(centre, QColor(255, 255, 255)); // "Map background" inside the ring

    // Positions and clicks stay in window pixels: a click on the marker's
    // place picks that satellite.
    const ScreenPoint third = w->Tracker().Satellites()[2].last;
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(third.x + w->TextPanelWidth(), third.y), QPointF(),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w.get(), &press);
    EXPECT_EQ(w->Tracker().Primary(), 2);

    // Labels are placed in window pixels inside the map.
    for (const QRect& box : w->LabelBoxes())
        EXPECT_TRUE(w->MapArea().contains(box));
}

TEST(HiDpiMap, ToolbarImagesAreDrawnAtTheScreensPixels)
{
    tarvik::test::TempDir dir;
    tarvik::test::ScopedCurrentDir cwd(dir.path());
    shell::FrameWindow frame(dir.path());
    frame.SetTimerStarter([&frame] { return frame.startTimer(3600 * 1000); });
    frame.resize(900, 500);
    frame.show();
    frame.Start();
    QApplication::processEvents();
    const shell::FrameToolbar* bar = frame.Toolbar();
    ASSERT_NE(bar, nullptr);
    ASSERT_FALSE(bar->Buttons().empty());
    for (const auto& button : bar->Buttons()) {
        EXPECT_DOUBLE_EQ(button.image.devicePixelRatio(), 1.5);
        EXPECT_EQ(button.image.size(), QSize(48, 45));
        EXPECT_EQ(button.rect.size(), QSize(36, 34)); // 32 x 30 and 4 pixels of border, in window pixels
    }
}

} // namespace
} // namespace tarvik::map::test
