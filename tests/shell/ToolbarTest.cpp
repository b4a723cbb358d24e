// The toolbar of the frame: its two button sets, the strip it takes from the
// client area, clicking, grayed buttons, the help boxes and the size commands.

#include <QApplication>
#include <QMdiArea>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>
#include <set>

#include "shell/base/CommandIds.h"
#include "shell/base/CommandRegistry.h"
#include "shell/ui/FrameWindow.h"
#include "shell/ui/Toolbar.h"
#include "tests/support/TestSupport.h"

namespace tarvik::shell {
namespace {

TEST(ToolbarData, BothSetsHoldTheSameThirtyEntriesWithTheirOwnImages)
{
    const auto big = ToolbarData(true);
    const auto small = ToolbarData(false);
    ASSERT_EQ(big.size(), 30u);
    ASSERT_EQ(small.size(), 30u);
    std::set<int> images;
    for (std::size_t i = 0; i < big.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(big[i].command, small[i].command);
        EXPECT_EQ(big[i].helpString, small[i].helpString);
        if (big[i].bitmap == 0) {
            EXPECT_EQ(small[i].bitmap, 0);
            EXPECT_EQ(big[i].command, 8);
            continue;
        }
        EXPECT_EQ(small[i].bitmap, big[i].bitmap + 100);
        EXPECT_FALSE(ToolbarHelpText(big[i].helpString).isEmpty());
        images.insert(big[i].bitmap);
    }
    EXPECT_EQ(images.size(), 21u);
    // All 22 images draw something at both sizes, and no two are alike.
    std::set<QByteArray> seen;
    for (int bitmap = 200; bitmap <= 221; ++bitmap) {
        for (int set : {0, 100}) {
            SCOPED_TRACE(bitmap + set);
            const QImage image = ToolbarBitmap(bitmap + set).toImage();
            ASSERT_EQ(image.size(), set == 0 ? QSize(32, 30) : QSize(24, 22));
            int inked = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    inked += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
            EXPECT_GT(inked, image.width() * image.height() / 8);
            seen.insert(QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()));
        }
    }
    EXPECT_EQ(seen.size(), 44u);
    EXPECT_TRUE(ToolbarBitmap(222).isNull());
}

// At 1.25x, 1.5x and 2x the images are drawn from their vectors at the
// screen's pixels (a 32 x 30 button of 64 x 60 pixels at 2x), and on a
// 144-dpi screen without Qt's scaling they grow half as large again.
TEST(ToolbarImages, DrawnAtTheDevicePixelRatioAndGrownOnFinerScreens)
{
    struct Case {
        int bitmap;
        double ratio;
        double scale;
        QSize pixels;
        QSize logical;
    };
    const Case cases[] = {
        {200, 1.25, 1.0, {40, 38}, {32, 30}}, {200, 1.5, 1.0, {48, 45}, {32, 30}},
        {200, 2.0, 1.0, {64, 60}, {32, 30}},  {300, 1.5, 1.0, {36, 33}, {24, 22}},
        {212, 1.0, 1.5, {48, 45}, {48, 45}},  {212, 2.0, 1.5, {96, 90}, {48, 45}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bitmap);
        SCOPED_TRACE(c.ratio);
        const QPixmap image = ToolbarBitmap(c.bitmap, c.ratio, c.scale);
        EXPECT_EQ(image.size(), c.pixels);
        EXPECT_DOUBLE_EQ(image.devicePixelRatio(), c.ratio);
        EXPECT_EQ(image.deviceIndependentSize().toSize(), c.logical);
    }
    // Not the small image blown up: at 2x there are more distinct shades
    // along the edges than nearest-neighbour scaling of the 1x image keeps.
    const QImage fine = ToolbarBitmap(216, 2.0).toImage();
    const QImage coarse = ToolbarBitmap(216, 1.0).toImage().scaled(fine.size(), Qt::IgnoreAspectRatio,
                                                                    Qt::FastTransformation);
    EXPECT_NE(fine.convertToFormat(QImage::Format_ARGB32), coarse.convertToFormat(QImage::Format_ARGB32));
}

TEST(ToolbarHelp, LongTextIsWrappedIntoCentredLinesAndTheBoxStaysOnTheScreen)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(13);
    const QStringList lines = BreakHelpText(ToolbarHelpText(90), font);
    EXPECT_GE(lines.size(), 2);
    EXPECT_EQ(lines.join(' '), "Selection of active satellite (acquired satellites marked)");
    for (const QString& line : lines)
        EXPECT_LE(QFontMetrics(font).horizontalAdvance(line), 117);

    ButtonHelp box(font);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    box.ShowAt(ToolbarHelpText(88), QPoint(100, 50), 20);
    EXPECT_EQ(box.pos(), QPoint(100, 70));
    box.ShowAt(ToolbarHelpText(88), QPoint(screen.right() - 5, 50), 20);
    EXPECT_EQ(box.x(), screen.right() - 5 - box.width());
    EXPECT_LE(box.width(), 125);
}

class ToolbarFrame : public ::testing::Test {
protected:
    ToolbarFrame() : cwd(dir.path()), frame(dir.path())
    {
        frame.SetTimerStarter([this] { return frame.startTimer(3600 * 1000); });
        frame.Commands().Install(cmd::kLocator, {[this] { ++locatorRuns; }, {}, {}});
        frame.resize(700, 500);
        frame.show();
        frame.Start();
        QApplication::processEvents();
    }

    QPoint CentreOf(int command) const { return frame.Toolbar()->ButtonOf(command)->rect.center(); }

    test::TempDir dir;
    test::ScopedCurrentDir cwd;
    FrameWindow frame;
    int locatorRuns = 0;
};

TEST_F(ToolbarFrame, SmallSetIsEightPixelsLowerAndTheClientGrows)
{
    ASSERT_NE(frame.Toolbar(), nullptr);
    EXPECT_EQ(frame.Toolbar()->objectName(), "OWLToolbar");
    EXPECT_TRUE(frame.Toolbar()->Big());
    const int bigHeight = frame.Toolbar()->height();
    const int client = frame.MdiArea()->height();
    EXPECT_EQ(bigHeight, 30 + 4 + 8);
    EXPECT_EQ(frame.Toolbar()->width(), frame.centralWidget()->width());

    frame.ExecuteCommand(cmd::kSmallButtons);
    QApplication::processEvents();
    EXPECT_FALSE(frame.Toolbar()->Big());
    EXPECT_FALSE(frame.State().displayPreferences.bigButtons);
    EXPECT_EQ(frame.Toolbar()->height(), bigHeight - 8);
    EXPECT_EQ(frame.MdiArea()->height(), client + 8);
    EXPECT_TRUE(frame.CommandAction(cmd::kSmallButtons)->isChecked());
    EXPECT_FALSE(frame.CommandAction(cmd::kBigButtons)->isChecked());
    EXPECT_EQ(frame.findChildren<FrameToolbar*>().size(), 1);

    frame.ExecuteCommand(cmd::kBigButtons);
    QApplication::processEvents();
    EXPECT_EQ(frame.Toolbar()->height(), bigHeight);
    EXPECT_TRUE(frame.CommandAction(cmd::kBigButtons)->isChecked());
}

TEST_F(ToolbarFrame, AClickPostsTheCommandAndDraggingOffIssuesNone)
{
    FrameToolbar* bar = frame.Toolbar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, CentreOf(cmd::kLocator));
    QApplication::processEvents();
    EXPECT_EQ(locatorRuns, 1);

    QTest::mousePress(bar, Qt::LeftButton, {}, CentreOf(cmd::kLocator));
    QTest::mouseMove(bar, CentreOf(cmd::kContextHelp));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, CentreOf(cmd::kContextHelp));
    QApplication::processEvents();
    EXPECT_EQ(locatorRuns, 1);
}

TEST_F(ToolbarFrame, ButtonsFollowTheCommandsAndAGrayedOneDoesNothing)
{
    FrameToolbar* bar = frame.Toolbar();
    EXPECT_FALSE(bar->ButtonOf(cmd::kPrint)->enabled); // no text window open
    EXPECT_FALSE(bar->ButtonOf(cmd::kZoomIn)->enabled); // no map
    EXPECT_TRUE(bar->ButtonOf(cmd::kLocator)->enabled);
    frame.Commands().Install(cmd::kLocator, {[this] { ++locatorRuns; }, [] { return false; }, {}});
    frame.RefreshCommandStates();
    EXPECT_FALSE(bar->ButtonOf(cmd::kLocator)->enabled);
    QTest::mouseClick(bar, Qt::LeftButton, {}, CentreOf(cmd::kLocator));
    QTest::mouseClick(bar, Qt::LeftButton, {}, CentreOf(cmd::kPrint));
    QApplication::processEvents();
    EXPECT_EQ(locatorRuns, 0);
}

TEST_F(ToolbarFrame, RestingOnAButtonShowsItsHelpBox)
{
    FrameToolbar* bar = frame.Toolbar();
    frame.activateWindow();
    QApplication::setActiveWindow(&frame);
    QTest::mouseMove(bar, CentreOf(cmd::kMercator));
    EXPECT_TRUE(QTest::qWaitFor([bar] { return bar->HelpBox() != nullptr; }, 5000));
    ButtonHelp* box = bar->HelpBox();
    ASSERT_TRUE(box);
    EXPECT_TRUE(QTest::qWaitFor([box] { return box->isVisible(); }, 5000));
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->objectName(), "ButtonHelp");
    EXPECT_EQ(box->Lines(), QStringList{"Mercator projection"});
    // Moving off the buttons hides it.
    QTest::mouseMove(bar, QPoint(bar->width() - 3, bar->height() / 2));
    EXPECT_FALSE(box->isVisible());
}

TEST_F(ToolbarFrame, SaveSettingsOnExitFollowsItsMenuItem)
{
    EXPECT_TRUE(frame.CommandIsEnabled(cmd::kSaveSettingsOnExit));
    frame.CommandAction(cmd::kSaveSettingsOnExit)->trigger();
    EXPECT_FALSE(frame.State().saveSettingsOnExit);
    EXPECT_FALSE(frame.CommandAction(cmd::kSaveSettingsOnExit)->isChecked());
    frame.CommandAction(cmd::kSaveSettingsOnExit)->trigger();
    EXPECT_TRUE(frame.State().saveSettingsOnExit);
}

} // namespace
} // namespace tarvik::shell
