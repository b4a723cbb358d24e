// The live station controller on a map window with the in-process dummy
// rotator and radio, a port that never connected, the station control
// dialog's settings and each satellite's frequencies in TARVIK.INI, and the
// sky plot window's pass, live mark, drawing at odd sizes and printing.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QThread>
#include <QToolTip>
#include <chrono>
#include <functional>

#include "map/StationControlSettings.h"
#include "map/ui/MapWindow.h"
#include "map/ui/SkyPlotWindow.h"
#include "map/ui/StationControlDialog.h"
#include "map/ui/StationController.h"
#include "platform/radio/HamlibLink.h"
#include "shell/base/ControlIds.h"
#include "tests/map_ui/MapTestFrame.h"
#include "tests/support/HamlibPeers.h"
#include "tests/support/TestSupport.h"

namespace tarvik::map::test {
namespace {

/// Steps the controller as its timer would until `done`, or 10 s pass.
bool WaitFor(ui::StationController& controller, const std::function<bool()>& done)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 10000) {
        controller.Step();
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(20);
    }
    return done();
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
    // The window's clock stands before the pass from the start: in real time the satellite may be in
    // view of the station while the devices connect.
    map->Tracker().Clock().SetTime(ToCalendarTime(pass->aos - 600));
    ui::StationController controller;
    controller.Connect(*map, settings);
    ASSERT_TRUE(WaitFor(controller, [&] { return controller.StatusLine() != "Connecting..."; }));

    // Before the pass: nothing is sent until shortly before AOS.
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
    EXPECT_TRUE(controller.StatusLine().contains("LOS")) << controller.StatusLine().toStdString();
    // After LOS: parked, and the next pass is planned.
    map->Tracker().Clock().SetTime(ToCalendarTime(pass->los + 5));
    controller.Step();
    EXPECT_TRUE(controller.StatusLine().contains("AOS")) << controller.StatusLine().toStdString();
    controller.Disconnect();
    EXPECT_FALSE(controller.Connected());
}

TEST(StationControlWindow, APortThatNeverConnectedCannotConnectAndTheLineIsOneLine)
{
    MapTestFrame frame;
    auto map = OpenMap(frame, LowSatellite("SAT-1"));
    StationControlSettings settings;
    settings.rotatorModel = platform::NetworkRotatorModel();
    settings.rotatorPort = "127.0.0.1:" + std::to_string(tarvik::test::FreePort()); // nothing listens there
    settings.radioModel = platform::NetworkRadioModel();
    settings.radioPort = settings.rotatorPort;
    ui::StationController controller;
    controller.Connect(*map, settings);
    ASSERT_TRUE(WaitFor(controller, [&] { return controller.StatusLine().contains("radio"); }));
    EXPECT_TRUE(controller.StatusIsFailure());
    // Never connected: "cannot connect", not "lost"; Hamlib's line breaks gone.
    const QString line = controller.StatusLine();
    EXPECT_TRUE(line.startsWith("Rotator cannot connect: ")) << line.toStdString();
    EXPECT_TRUE(line.contains("radio cannot connect: ")) << line.toStdString();
    EXPECT_TRUE(line.endsWith("(retrying)")) << line.toStdString();
    EXPECT_FALSE(line.contains('\n')) << line.toStdString();
    EXPECT_FALSE(line.contains("lost")) << line.toStdString();

    // The panel draws it on one line in its 160 pixels, the whole text its tooltip.
    frame.Resources().panelStatus = [&](const ui::MapWindow&) {
        return ui::PanelStatus{controller.StatusLine().toStdString(), controller.StatusIsFailure()};
    };
    const QRect box = map->PanelStatusRect();
    EXPECT_LE(box.height(), QFontMetrics(frame.SmallTextFont()).height() + 1);
    EXPECT_LE(box.right(), map->TextPanelWidth());
    QImage image(map->size(), QImage::Format_RGB32);
    map->render(&image);
    int redRows = 0;
    for (int y = 0; y < image.height(); ++y) {
        bool red = false;
        for (int x = 0; x < map->TextPanelWidth(); ++x) {
            const QRgb c = image.pixel(x, y);
            red = red || (qRed(c) > 150 && qGreen(c) < 90 && qBlue(c) < 90);
        }
        redRows += red ? 1 : 0;
        if (red) {
            EXPECT_GE(y, box.top()) << "red text above the status line";
            EXPECT_LE(y, box.bottom()) << "red text below the status line";
        }
    }
    EXPECT_GT(redRows, 3) << "the failure is drawn";
    QHelpEvent help(QEvent::ToolTip, box.center(), map->mapToGlobal(box.center()));
    QApplication::sendEvent(map.get(), &help);
    EXPECT_EQ(QToolTip::text(), line);
    QToolTip::hideText();
}

TEST(StationControlWindow, AnOpenThatFailsIsRetriedOnlyAfterItEndedAndThenLessOften)
{
    // A rotctld that takes the connection and never answers: each open ends
    // by its timeout; the next waits 5 s after that, the one after 10 s. The
    // controller steps four times a second all the while.
    MapTestFrame frame;
    auto map = OpenMap(frame, LowSatellite("SAT-1"));
    const auto silent = tarvik::test::SilentPeer();
    StationControlSettings settings;
    settings.rotatorModel = platform::NetworkRotatorModel();
    settings.rotatorPort = silent->Address();
    ui::StationController controller;
    const auto start = std::chrono::steady_clock::now();
    controller.Connect(*map, settings);
    const auto seconds = [&](std::chrono::steady_clock::time_point t) {
        return std::chrono::duration<double>(t - start).count();
    };
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(14)) {
        controller.Step();
        QApplication::processEvents();
        QThread::msleep(250);
    }
    const auto accepted = silent->Accepted();
    ASSERT_GE(accepted.size(), 2u);
    EXPECT_LE(accepted.size(), 3u) << "opens queued behind each other";
    // The first open took at least one timeout; the retry came 5 s after it ended.
    const double timeout = platform::kDeviceTimeoutMs / 1000.0;
    EXPECT_GE(seconds(accepted[1]) - seconds(accepted[0]), timeout + 5 - 0.3);
    if (accepted.size() > 2) {
        EXPECT_GE(seconds(accepted[2]) - seconds(accepted[1]), timeout + 10 - 0.3);
    }
    EXPECT_TRUE(controller.StatusLine().startsWith("Rotator cannot connect: ")) << controller.StatusLine().toStdString();
}

TEST(StationControlWindow, DialogKeepsEachSatellitesFrequenciesAndItsStatusOnOneLine)
{
    tarvik::test::TempDir dir;
    StationControlSettings s;
    s.rotator.range = {0, 450, 0, 180};
    s.rotator.speedDegreesPerSecond = 3;
    SatelliteRadio iss;
    iss.downlinkHz = 437.8e6;
    iss.uplinkHz = 145.99e6;
    iss.downlinkMode = "FM";
    iss.uplinkMode = "FM";
    s.satellites.Set("ISS (ZARYA)", iss);
    orbit::SatelliteRecord fo29 = LowSatellite("Fo-29");
    fo29.beaconMHz = 435.8;
    orbit::SatelliteRecord ao7 = LowSatellite("Ao-7");
    ao7.beaconMHz = 145.9775;
    orbit::SatelliteRecord issRecord = LowSatellite("ISS (ZARYA)");
    issRecord.beaconMHz = 145.8;

    // A satellite without its own entry shows its beacon and, left as it
    // is, gets none.
    {
        ui::StationControlDialog dialog(s, ao7);
        EXPECT_EQ(dialog.objectName(), "STATIONCONTROLDLG");
        EXPECT_DOUBLE_EQ(shell::FindControl<QDoubleSpinBox>(&dialog, ui::kDownlinkId)->value(), 145.9775);
        EXPECT_DOUBLE_EQ(shell::FindControl<QDoubleSpinBox>(&dialog, ui::kUplinkId)->value(), 0);
        EXPECT_DOUBLE_EQ(shell::FindControl<QDoubleSpinBox>(&dialog, ui::kRotatorSpeedId)->value(), 3);
        const StationControlSettings taken = dialog.Settings();
        EXPECT_EQ(taken.satellites.Find("Ao-7"), nullptr);
        EXPECT_NE(taken.satellites.Find("ISS (ZARYA)"), nullptr);
    }
    // The ISS shows its own, not its beacon.
    {
        ui::StationControlDialog dialog(s, issRecord);
        EXPECT_DOUBLE_EQ(shell::FindControl<QDoubleSpinBox>(&dialog, ui::kDownlinkId)->value(), 437.8);
        EXPECT_DOUBLE_EQ(shell::FindControl<QDoubleSpinBox>(&dialog, ui::kUplinkId)->value(), 145.99);
    }
    // A new entry for FO-29 leaves the ISS's alone.
    ui::StationControlDialog dialog(s, fo29);
    shell::FindControl<QDoubleSpinBox>(&dialog, ui::kMinElevationId)->setValue(10);
    shell::FindControl<QDoubleSpinBox>(&dialog, ui::kUplinkId)->setValue(145.95);
    shell::FindControl<QCheckBox>(&dialog, ui::kInvertingId)->setChecked(true);
    shell::FindControl<QLineEdit>(&dialog, ui::kDownlinkModeId)->setText("usb");
    auto* models = shell::FindControl<QComboBox>(&dialog, ui::kRotatorModelId);
    models->setCurrentIndex(models->findData(platform::NetworkRotatorModel()));
    const StationControlSettings taken = dialog.Settings();
    EXPECT_EQ(taken.rotatorModel, platform::NetworkRotatorModel());
    EXPECT_DOUBLE_EQ(taken.rotator.minElevation, 10);
    EXPECT_DOUBLE_EQ(taken.rotator.range.elevationMax, 180);
    ASSERT_NE(taken.satellites.Find("FO-29"), nullptr);
    EXPECT_DOUBLE_EQ(taken.satellites.Find("Fo-29")->downlinkHz, 435.8e6);
    EXPECT_DOUBLE_EQ(taken.satellites.Find("Fo-29")->uplinkHz, 145.95e6);
    EXPECT_EQ(taken.satellites.Find("Fo-29")->downlinkMode, "USB");
    EXPECT_TRUE(taken.satellites.Find("Fo-29")->inverting);
    EXPECT_EQ(*taken.satellites.Find("ISS (ZARYA)"), iss);

    // Kept in TARVIK.INI, each satellite under its own key; the rest stays.
    const auto ini = dir / "TARVIK.INI";
    tarvik::test::WriteText(ini, "[Tarvik for Windows]\r\nLat= 59.26\r\n[Station control]\r\nDownlinkHz=437800000\r\n");
    ASSERT_TRUE(WriteStationControlSettings(ini, taken));
    const std::string text = tarvik::test::ReadText(ini);
    EXPECT_NE(text.find("Radio Fo-29=435800000,145950000,USB,,1\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Radio ISS (ZARYA)=437800000,145990000,FM,FM,0\r\n"), std::string::npos) << text;
    // The one pair all satellites once shared is no longer read, but a user's old values are not thrown away.
    EXPECT_NE(text.find("DownlinkHz=437800000"), std::string::npos) << text;
    EXPECT_NE(text.find("Lat= 59.26"), std::string::npos) << "the rest of the file stays";
    const StationControlSettings back = ReadStationControlSettings(ini);
    EXPECT_EQ(back.rotatorModel, taken.rotatorModel);
    EXPECT_DOUBLE_EQ(back.rotator.minElevation, 10);
    EXPECT_DOUBLE_EQ(back.rotator.speedDegreesPerSecond, 3);
    EXPECT_EQ(back.satellites, taken.satellites);

    // Each satellite is tuned to its own, or to its beacon.
    EXPECT_DOUBLE_EQ(RadioFor(back, issRecord).radio.downlinkHz, 437.8e6);
    EXPECT_DOUBLE_EQ(RadioFor(back, issRecord).radio.uplinkHz, 145.99e6);
    EXPECT_DOUBLE_EQ(RadioFor(back, ao7).radio.downlinkHz, 145.9775e6);
    EXPECT_DOUBLE_EQ(RadioFor(back, ao7).radio.uplinkHz, 0);
    EXPECT_FALSE(RadioFor(back, ao7).ownEntry);

    // A long status stays on one line: the buttons do not move, the whole
    // text is the tooltip.
    dialog.resize(dialog.sizeHint());
    dialog.show();
    QApplication::processEvents();
    auto* ok = shell::FindControl<QPushButton>(&dialog, 1);
    ASSERT_TRUE(ok);
    const QPoint before = ok->mapTo(&dialog, QPoint(0, 0));
    const QString longText = QString("Rotator lost: Communication timed out; ").repeated(6) + "(retrying)";
    dialog.SetStatus(longText, true);
    QApplication::processEvents();
    EXPECT_EQ(ok->mapTo(&dialog, QPoint(0, 0)), before);
    EXPECT_EQ(dialog.Status().toolTip(), longText);
    EXPECT_LE(dialog.Status().height(), dialog.Status().fontMetrics().height() + 4);
    EXPECT_TRUE(dialog.Status().text().endsWith(QChar(0x2026))) << dialog.Status().text().toStdString();
}

TEST(StationControlSettings, SatelliteKeysTakeAnyNameAndAnImportAddsEntries)
{
    tarvik::test::TempDir dir;
    const auto ini = dir / "TARVIK.INI";
    tarvik::test::WriteText(ini, "[Station control]\r\nRotatorModel=2\r\n");
    // Names that cannot be keys as they stand: '=', a leading '[' or blank.
    const std::vector<std::pair<std::string, SatelliteRadio>> entries = {
        {"A=B", {145.8e6, 0, "FM", "", false}},
        {"[X]", {435.1e6, 145.9e6, "USB", "LSB", true}},
        {" sun", {1, 2, "", "", false}},
        {"100%", {3, 4, "CW", "CW", false}},
    };
    ASSERT_TRUE(WriteSatelliteRadios(ini, entries));
    const StationControlSettings s = ReadStationControlSettings(ini);
    EXPECT_EQ(s.rotatorModel, 2);
    ASSERT_EQ(s.satellites.Count(), entries.size());
    for (const auto& [name, radio] : entries) {
        ASSERT_NE(s.satellites.Find(name), nullptr) << name;
        EXPECT_EQ(*s.satellites.Find(name), radio) << name;
    }
    // A damaged entry is left out, never taken as frequencies.
    tarvik::test::WriteText(ini, "[Station control]\r\nRadio AO-7=abc,0,FM,FM,0\r\nRadio FO-29=1,2,F M,,0\r\n"
                                 "Radio SO-50=145850000,436795000,FM,FM,2\r\n");
    EXPECT_EQ(ReadStationControlSettings(ini).satellites.Count(), 0u);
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
