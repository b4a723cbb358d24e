// The locator dialog both ways with "&Show on Map", and the position readout
// of a map window while the right button is held.

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "map/ui/LocatorDialog.h"
#include "map/ui/MapWindow.h"
#include "map/ui/PositionReadout.h"
#include "shell/base/ControlIds.h"
#include "tests/map_ui/MapTestFrame.h"
#include "tests/shell/ShellTestSupport.h"

namespace tarvik::map::test {
namespace {

using namespace ui::locator_dialog;
using shell::FindControl;

struct Opened {
    QString title;
    double lat, lon;
};

TEST(LocatorDialog, ConvertsBothWaysAndShowsOneLocatorMap)
{
    std::vector<Opened> opened;
    std::vector<QPointer<QWidget>> maps;
    ui::LocatorDialog dialog([&](const QString& title, double lat, double lon) -> QWidget* {
        opened.push_back({title, lat, lon});
        maps.emplace_back(new QWidget);
        return maps.back();
    });
    EXPECT_EQ(dialog.objectName(), "LocatorDLG");
    EXPECT_EQ(dialog.windowTitle(), "LOCATOR");
    auto* lat = FindControl<QLineEdit>(&dialog, kLatitude);
    auto* lon = FindControl<QLineEdit>(&dialog, kLongitude);
    auto* loc = FindControl<QLineEdit>(&dialog, kLocator);
    EXPECT_EQ(lat->maxLength(), 7);
    EXPECT_EQ(loc->maxLength(), 8);

    lat->setText("52.52");
    lon->setText("13.40");
    FindControl<QPushButton>(&dialog, kToLocator)->click();
    EXPECT_EQ(loc->text(), "JO62QM");

    loc->setText("qf56od");
    FindControl<QPushButton>(&dialog, kToPosition)->click();
    EXPECT_EQ(lat->text(), "-33.86");
    EXPECT_EQ(lon->text(), "151.20");

    FindControl<QPushButton>(&dialog, kShowOnMap)->click();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].title.startsWith("Locator: QF56OD"));
    EXPECT_NEAR(opened[0].lat, -33.86, 0.01);

    // Empty locator, latitude beyond 90: the box says so and no map opens
    // (a map at latitude 0 would show a place nobody typed).
    loc->clear();
    lat->setText("95");
    lon->setText("10");
    QString seen;
    tarvik::test::ClickInNextMessageBox("OK", &seen);
    FindControl<QPushButton>(&dialog, kShowOnMap)->click();
    EXPECT_TRUE(seen.contains("Latitude")) << seen.toStdString();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_FALSE(maps[0].isNull());

    // Empty locator, a position: its locator, and the second map replaces the first.
    lat->setText("-45");
    lon->setText("10");
    FindControl<QPushButton>(&dialog, kShowOnMap)->click();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(loc->text(), "JE55AA");
    EXPECT_EQ(opened[1].lat, -45);
    EXPECT_EQ(opened[1].lon, 10);
    EXPECT_TRUE(maps[0].isNull());
    EXPECT_EQ(dialog.LocatorMap(), maps[1].data());
}

TEST(LocatorDialog, TabGoesFromTheLatitudeToTheLongitudeThenTheButtonsThenTheLocator)
{
    ui::LocatorDialog dialog([](const QString&, double, double) -> QWidget* { return nullptr; });
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    auto* lat = FindControl<QLineEdit>(&dialog, kLatitude);
    lat->setFocus();
    std::vector<int> order;
    for (int i = 0; i < 5; ++i) {
        order.push_back(shell::ControlId(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(order, (std::vector<int>{kLatitude, kLongitude, kToLocator, kToPosition, kLocator}));
}

TEST(LocatorDialog, SaysWhatIsWrongAndTakesASquareAsItsCentre)
{
    std::vector<Opened> opened;
    ui::LocatorDialog dialog([&](const QString& title, double lat, double lon) -> QWidget* {
        opened.push_back({title, lat, lon});
        return new QWidget;
    });
    auto* lat = FindControl<QLineEdit>(&dialog, kLatitude);
    auto* lon = FindControl<QLineEdit>(&dialog, kLongitude);
    auto* loc = FindControl<QLineEdit>(&dialog, kLocator);
    struct Case {
        const char* locator;
        int button;
        const char* said; ///< a part of the message
    };
    const Case cases[] = {
        {"ZZ99ZZ", kToPosition, "first two letters"}, {"JO6", kToPosition, "6 characters"},
        {"JOX2QM", kToPosition, "digits"},            {"JO62QZ", kToPosition, "last two letters"},
        {"ZZ99ZZ", kShowOnMap, "first two letters"},  {"", kToPosition, "Enter a locator"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locator);
        lat->setText("1.00");
        lon->setText("2.00");
        loc->setText(c.locator);
        QString seen;
        tarvik::test::ClickInNextMessageBox("OK", &seen);
        FindControl<QPushButton>(&dialog, c.button)->click();
        EXPECT_TRUE(seen.contains(c.said)) << seen.toStdString();
        EXPECT_EQ(lat->text(), "1.00"); // nothing changed, no map
        EXPECT_TRUE(opened.empty());
    }
    // Latitude and longitude out of range or not numbers, with "--&>" and with
    // "&Show on Map" and an empty locator.
    for (const auto& [la, lo, said] : {std::tuple{"95", "10", "Latitude"}, std::tuple{"45", "-181", "Longitude"},
                                       std::tuple{"north", "10", "Latitude"}, std::tuple{"45", "", "longitude"}}) {
        for (int button : {kToLocator, kShowOnMap}) {
            lat->setText(la);
            lon->setText(lo);
            loc->clear();
            QString seen;
            tarvik::test::ClickInNextMessageBox("OK", &seen);
            FindControl<QPushButton>(&dialog, button)->click();
            EXPECT_TRUE(seen.contains(said)) << la << " " << lo << ": " << seen.toStdString();
            EXPECT_TRUE(loc->text().isEmpty());
            EXPECT_TRUE(opened.empty());
        }
    }

    // A four-character grid, as FT8 gives it, is its square's centre.
    loc->setText("jo51");
    FindControl<QPushButton>(&dialog, kToPosition)->click();
    EXPECT_EQ(lat->text(), "51.50");
    EXPECT_EQ(lon->text(), "11.00");
    EXPECT_EQ(loc->text(), "JO51");
    FindControl<QPushButton>(&dialog, kShowOnMap)->click();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].title, "Locator: JO51  51.50N 11.00E");
    EXPECT_DOUBLE_EQ(opened[0].lat, 51.5);
    EXPECT_DOUBLE_EQ(opened[0].lon, 11.0);
}

class Readout : public ::testing::Test {
protected:
    Readout()
    {
        frame.State().displayPreferences.sunTerminator = false;
        ui::InstallPositionReadout(frame);
    }
    std::unique_ptr<ui::MapWindow> Open(ProjectionKind p)
    {
        auto w = std::make_unique<ui::MapWindow>(frame, frame.Resources(), std::vector{LowSatellite("SAT")}, p);
        w->resize(1000, 500);
        w->show();
        w->EnsureMapImage();
        return w;
    }
    static int Count(const QImage& image, const QRect& r, QColor colour)
    {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += image.pixelColor(x, y) == colour ? 1 : 0;
        return n;
    }
    MapTestFrame frame;
};

TEST_F(Readout, RightButtonShowsTheBoxOnFlatMapsOnly)
{
    for (ProjectionKind p : {ProjectionKind::Mercator, ProjectionKind::Hammer}) {
        SCOPED_TRACE(int(p));
        auto w = Open(p);
        const QRect box = ui::ReadoutBox(w->width(), w->TextPanelWidth());
        EXPECT_EQ(box.size(), QSize(348, 40));
        EXPECT_EQ(box.top(), 6);
        const QPoint at(w->TextPanelWidth() + 420, 260);
        QTest::mousePress(w.get(), Qt::RightButton, {}, at);
        QTest::mouseMove(w.get(), at + QPoint(5, 5));
        const QImage shown = w->grab().toImage();
        const bool flat = p == ProjectionKind::Mercator;
        EXPECT_EQ(Count(shown, box, QColor(192, 192, 192)) > 5000, flat);
        EXPECT_EQ(Count(shown, box, QColor(255, 0, 0)) > 20, flat);
        EXPECT_EQ(Count(shown, box, QColor(0, 128, 0)) > 20, flat);
        QTest::mouseRelease(w.get(), Qt::RightButton, {}, at);
        EXPECT_LT(Count(w->grab().toImage(), box, QColor(0, 128, 0)), 5);
    }
    // The box sits beside a wide panel and in the middle of a wide window.
    EXPECT_EQ(ui::ReadoutBox(600, 160).left(), 161);
    EXPECT_EQ(ui::ReadoutBox(1200, 160).left(), 600 - 174);
}

} // namespace
} // namespace tarvik::map::test
