// The live station controller on a map window with the in-process dummy
// rotator and radio, the station control dialog's settings, and the sky plot
// window's pass, live mark, drawing at odd sizes and printing.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include "map/StationControlSettings.h"
#include "map/ui/MapWindow.h"
#include "map/ui/SkyPlotWindow.h"
#include "map/ui/StationControlDialog.h"
#include "map/ui/StationController.h"
#include "platform/radio/HamlibLink.h"
#include "shell/base/ControlIds.h"
#include "tests/map_ui/MapTestFrame.h"
#include "tests/support/TestSupport.h"

namespace tarvik::map::test {
namespace {

void Wait(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

std::unique_ptr<ui::MapWindow> OpenMap(MapTestFrame& frame, const orbit::SatelliteRecord& record)
{
    auto w = std::make_unique<ui::MapWindow>(frame, frame.Resources(), std::span(&record, 1),
                                             ProjectionKind::Mercator);
    w->resize(900, 500);
    PressPause(w->Tracker().Clock());
    return w;
}

TEST(StationControlWindow, ControllerFollowsThePrimaryThroughAPassAndParksAfterLos)
{
    MapTestFrame frame;
    orbit::SatelliteRecord record = LowSatellite("SAT-1");
    record.beaconMHz = 145.8;
    auto map = OpenMap(frame, record);
    orbit::OrbitModel model(record);
    const auto pass = FindNextPass(model, map->Tracker().Qth(),
                                   ToUnixSeconds({2026, 12, 21, 0, 0, 0, 0}), 24, 1);
    ASSERT_TRUE(pass);

    StationControlSettings settings;
    settings.rotatorModel = platform::DummyRotatorModel();
    settings.radioModel = platform::DummyRadioModel();
    settings.rotator.range = {0, 450, 0, 90};
    ui::StationController controller;
    controller.Connect(*map, settings);
    Wait(300); // the link opens on its thread

    // Before the pass: nothing is sent until shortly before AOS.
    map->Tracker().Clock().SetTime(ToCalendarTime(pass->aos - 600));
    controller.Step();
    EXPECT_FALSE(controller.LastPointed());
    // In the pass: the rotator follows and the radio is tuned off the beacon.
    map->Tracker().Clock().SetTime(ToCalendarTime(pass->tca));
    controller.Step();
    ASSERT_TRUE(controller.LastPointed());
    ASSERT_TRUE(controller.LastTuned());
    EXPECT_NEAR(controller.LastTuned()->set.downlinkHz, 145.8e6, 5e3);
    EXPECT_NE(controller.LastTuned()->set.downlinkHz, 145.8e6);
    EXPECT_NEAR(controller.LastPointed()->elevation, pass->maxElevation, 1.0);
    Wait(100);
    EXPECT_TRUE(controller.StatusLine().contains("LOS")) << controller.StatusLine().toStdString();
    // After LOS: parked, and the next pass is planned.
    map->Tracker().Clock().SetTime(ToCalendarTime(pass->los + 5));
    controller.Step();
    EXPECT_TRUE(controller.StatusLine().contains("AOS")) << controller.StatusLine().toStdString();
    controller.Disconnect();
    EXPECT_FALSE(controller.Connected());
}

TEST(StationControlWindow, AModelThatCannotOpenIsReportedAndRetried)
{
    MapTestFrame frame;
    auto map = OpenMap(frame, LowSatellite("SAT-1"));
    StationControlSettings settings;
    settings.rotatorModel = platform::NetworkRotatorModel();
    settings.rotatorPort = "127.0.0.1:1"; // nothing listens there
    ui::StationController controller;
    controller.Connect(*map, settings);
    Wait(500);
    EXPECT_TRUE(controller.StatusLine().startsWith("Station control lost")) << controller.StatusLine().toStdString();
    EXPECT_TRUE(controller.StatusLine().contains("retrying"));
}

TEST(StationControlWindow, DialogTakesAndKeepsItsSettings)
{
    tarvik::test::TempDir dir;
    StationControlSettings s;
    s.rotator.range = {0, 450, 0, 180};
    s.radio.uplinkHz = 145.9e6;
    s.radio.inverting = true;
    s.downlinkMode = "USB";
    ui::StationControlDialog dialog(s, 435.8, "Fo-29");
    EXPECT_EQ(dialog.objectName(), "STATIONCONTROLDLG");
    // The downlink comes from the beacon when the settings have none.
    auto* down = shell::FindControl<QDoubleSpinBox>(&dialog, ui::kDownlinkId);
    ASSERT_TRUE(down);
    EXPECT_DOUBLE_EQ(down->value(), 435.8);
    shell::FindControl<QDoubleSpinBox>(&dialog, ui::kMinElevationId)->setValue(10);
    auto* models = shell::FindControl<QComboBox>(&dialog, ui::kRotatorModelId);
    models->setCurrentIndex(models->findData(platform::NetworkRotatorModel()));
    const StationControlSettings taken = dialog.Settings();
    EXPECT_EQ(taken.rotatorModel, platform::NetworkRotatorModel());
    EXPECT_DOUBLE_EQ(taken.rotator.minElevation, 10);
    EXPECT_DOUBLE_EQ(taken.rotator.range.elevationMax, 180);
    EXPECT_DOUBLE_EQ(taken.radio.downlinkHz, 435.8e6);
    EXPECT_TRUE(taken.radio.inverting);

    const auto ini = dir / "TARVIK.INI";
    tarvik::test::WriteText(ini, "[Tarvik for Windows]\r\nLat= 59.26\r\n");
    ASSERT_TRUE(WriteStationControlSettings(ini, taken));
    const StationControlSettings back = ReadStationControlSettings(ini);
    EXPECT_EQ(back.rotatorModel, taken.rotatorModel);
    EXPECT_DOUBLE_EQ(back.rotator.minElevation, 10);
    EXPECT_DOUBLE_EQ(back.radio.uplinkHz, 145.9e6);
    EXPECT_TRUE(back.radio.inverting);
    EXPECT_EQ(back.downlinkMode, "USB");
    EXPECT_NE(tarvik::test::ReadText(ini).find("Lat= 59.26"), std::string::npos) << "the rest of the file stays";
}

TEST(StationControlWindow, SkyPlotShowsThePassTheLiveMarkAndDrawsAtAnySize)
{
    MapTestFrame frame;
    const orbit::SatelliteRecord record = LowSatellite("SAT-1");
    orbit::StationInfo station;
    station.SetPosition(59.43, 24.75);
    UnixSeconds now = ToUnixSeconds({2026, 12, 21, 0, 0, 0, 0});
    ui::SkyPlotWindow window(frame, record, station);
    window.SetClock([&now] { return now; });
    ASSERT_TRUE(window.Pass());
    EXPECT_FALSE(window.Live());
    const PassTrack pass = *window.Pass();
    now = pass.tca;
    window.TimerTick();
    ASSERT_TRUE(window.Live());
    EXPECT_NEAR(window.Live()->elevation, pass.maxElevation, 1.0);
    // After LOS the next pass.
    now = pass.los + 10;
    window.TimerTick();
    ASSERT_TRUE(window.Pass());
    EXPECT_GT(window.Pass()->aos, pass.los);

    for (const QSize size : {QSize(520, 620), QSize(120, 140), QSize(1600, 300)}) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        window.Draw(painter, QRectF(QPointF(0, 0), QSizeF(size)));
        painter.end();
        int blue = 0;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                blue += qBlue(image.pixel(x, y)) > 150 && qRed(image.pixel(x, y)) < 80 ? 1 : 0;
        EXPECT_GT(blue, 10) << "the track is drawn at " << size.width() << "x" << size.height();
        EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 255));
    }
}

} // namespace
} // namespace tarvik::map::test
