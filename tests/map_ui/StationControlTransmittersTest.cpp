// Station control with real frequencies, against Hamlib's rigctld dummy
// behind a proxy that records what the daemon receives:
// - AO-73's beacon of the shipped database (145.935 MHz, from gr-satellites)
//   is tuned through its pass with the Doppler shift python3-sgp4 gives
//   (tests/fixtures/map/ao73_pass_reference.csv, made by
//   tools/make_beacon_doppler_fixture.py), with no frequency typed anywhere;
// - after an import of a SatNOGS transmitter list, the Station control
//   command offers FO-29's transmitters, starts on its main downlink, and a
//   transmitter chosen in the dialog fills the satellite's entry, which
//   TARVIK.INI keeps and the radio is tuned to.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>

#include "map/StationControl.h"
#include "map/StationControlSettings.h"
#include "map/ui/MapWindow.h"
#include "map/ui/StationControlCommands.h"
#include "map/ui/StationControlDialog.h"
#include "map/ui/StationController.h"
#include "orbit/ElementImportFrame.h"
#include "orbit/Sgp4Companion.h"
#include "orbit/SatelliteList.h"
#include "orbit/Transmitters.h"
#include "orbit/transmitters/TransmitterImport.h"
#include "platform/radio/HamlibLink.h"
#include "shell/base/CommandIds.h"
#include "shell/base/ControlIds.h"
#include "shell/core/SettingsFile.h"
#include "tests/map_ui/MapTestFrame.h"
#include "tests/support/HamlibPeers.h"
#include "tests/support/TestSupport.h"

namespace tarvik::map::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr double kLightKmS = 299792.458;

/// A frequency rigctld was set to, with the map's time then.
struct Tuned {
    UnixSeconds at = 0;
    double hz = 0;
};

/// The shipped data (database, station) with its catalogue numbers, in a
/// folder of its own that is the frame's data folder.
class RealFrequencies : public ::testing::Test {
protected:
    tarvik::test::TempDir dir;
    MapTestFrame frame;
    tarvik::test::Daemon rigctld{"rigctld"};
    tarvik::test::RecordingProxy radioProxy{rigctld.Port()};
    orbit::SatelliteList list;
    std::unique_ptr<ui::MapWindow> map;
    ui::StationController* controller = nullptr;
    std::unique_ptr<ui::StationController> own;
    double wall = 1000;
    std::vector<Tuned> tuned;
    std::size_t seen = 0;

    void SetUp() override
    {
        for (const char* name : {"SATELLIT.DAT", "TARVIK.INI"})
            fs::copy_file(tarvik::test::DataFile(name), dir / name);
        ASSERT_TRUE(orbit::ImportElementFile(tarvik::test::DataFile("amateur.tle"), orbit::ElementFileFormat::TwoLine,
                                             orbit::ImportMode::Update, 2018, {}, nullptr, dir.path()));
        list = orbit::LoadSatelliteList(2018, dir.path());
        frame.SetDataDirectory(dir.path());
        frame.State().station = *shell::ReadStationSettings(dir / "TARVIK.INI");
    }

    void Open(const char* satellite)
    {
        const orbit::SatelliteRecord record = list[*list.Find(satellite)];
        map = std::make_unique<ui::MapWindow>(frame, frame.Resources(), std::span(&record, 1),
                                              ProjectionKind::Mercator);
        map->resize(900, 500);
        // The orbit model of python3-sgp4, with the terms of SATELLIT.SGP.
        map->UseOrbitModel(orbit::OrbitModelKind::Sgp4, orbit::ReadSgp4CompanionFile(dir.path()));
        frame.currentMap = map.get();
    }

    MapClock& Clock() { return map->Tracker().Clock(); }

    void StartAt(const orbit::CalendarTime& t)
    {
        PressPause(Clock());
        Clock().SetTime(t);
    }

    StationControlSettings RadioOnly() const
    {
        StationControlSettings s = ReadStationControlSettings(dir / "TARVIK.INI");
        s.radioModel = platform::NetworkRadioModel();
        s.radioPort = radioProxy.Address();
        return s;
    }

    void Connected()
    {
        ASSERT_TRUE(tarvik::test::WaitFor(
            [&] {
                Step(0);
                return controller->StatusLine() != "Connecting..." && controller->DevicesIdle();
            },
            10s));
        ASSERT_FALSE(controller->StatusIsFailure()) << controller->StatusLine().toStdString();
    }

    /// One control step after `ticks` ticks of the map's timer (a second
    /// each with ">>"); what rigctld received is collected with the map time.
    void Step(int ticks = 5)
    {
        for (int i = 0; i < ticks; ++i)
            StepClock(Clock(), true);
        wall += 0.25;
        controller->Step();
        ASSERT_TRUE(tarvik::test::WaitFor([&] { return controller->DevicesIdle(); }, 10s));
        const auto lines = radioProxy.Lines();
        for (; seen < lines.size(); ++seen) {
            double hz = 0;
            if (std::sscanf(lines[seen].text.c_str(), "F %lf", &hz) == 1)
                tuned.push_back({ToUnixSeconds(Clock().Time()), hz});
        }
    }

    void RunUntil(UnixSeconds end)
    {
        while (ToUnixSeconds(Clock().Time()) < end)
            Step();
    }
};

/// time -> range rate km/s, from the fixture.
std::map<long, double> RangeRates(const fs::path& csv)
{
    std::map<long, double> rates;
    std::ifstream in(csv);
    std::string line;
    while (std::getline(in, line)) {
        orbit::CalendarTime t{};
        unsigned y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
        double az = 0, el = 0, range = 0, rate = 0;
        if (std::sscanf(line.c_str(), "%u-%u-%uT%u:%u:%u,%lf,%lf,%lf,%lf", &y, &mo, &d, &h, &mi, &s, &az, &el, &range,
                        &rate)
            != 10)
            continue;
        t = {std::uint16_t(y), std::uint16_t(mo), std::uint16_t(d), std::uint16_t(h), std::uint16_t(mi),
             std::uint16_t(s), 0};
        rates[long(ToUnixSeconds(t))] = rate;
    }
    return rates;
}

TEST_F(RealFrequencies, TheShippedBeaconIsTunedThroughThePassWithPythonSgp4sDoppler)
{
    const auto rates = RangeRates(tarvik::test::Fixture("map/ao73_pass_reference.csv"));
    ASSERT_GT(rates.size(), 700u);
    Open("Ao-73");
    const double beaconHz = map->Tracker().PrimarySatellite().model.record().beaconMHz * 1e6;
    ASSERT_NEAR(beaconHz, 145.935e6, 1e-3) << "the beacon of the shipped database";
    StartAt({2018, 1, 21, 7, 24, 30, 0});
    own = std::make_unique<ui::StationController>();
    controller = own.get();
    controller->SetWallClock([this] { return wall; });
    controller->Connect(*map, RadioOnly());
    Connected();
    const StationControlSession* session = controller->Session();
    ASSERT_NE(session, nullptr);
    EXPECT_FALSE(session->Tuning().ownEntry);
    EXPECT_FALSE(session->Tuning().mainDownlink);
    PressForward(Clock());
    RunUntil(ToUnixSeconds({2018, 1, 21, 7, 39, 0, 0}));

    int compared = 0;
    double worst = 0, lowest = 1e12, highest = 0;
    for (const Tuned& t : tuned) {
        const auto it = rates.find(long(t.at));
        ASSERT_NE(it, rates.end()) << "tuned while the satellite is down, at " << t.at;
        const double expected = beaconHz * (1 - it->second / kLightKmS);
        worst = std::max(worst, std::fabs(t.hz - expected));
        lowest = std::min(lowest, t.hz);
        highest = std::max(highest, t.hz);
        ++compared;
    }
    EXPECT_GE(compared, 40) << "frequencies rigctld got during the 13-minute pass";
    // SGP4 here and in python3-sgp4: the same shift to a tenth of a hertz (the
    // J2 model, an orbit a day from its epoch, is far off: the pass's times
    // differ by seconds).
    EXPECT_LE(worst, 1.0);
    // The whole Doppler swing of a low orbit at 2 m: over 6 kHz.
    EXPECT_GT(highest - 145.935e6, 3000);
    EXPECT_LT(lowest - 145.935e6, -3000);
}

TEST_F(RealFrequencies, TheDialogOffersTheImportedTransmittersAndTheChosenOneIsTuned)
{
    const auto imported = orbit::transmitters::ImportTransmitterFile(
        tarvik::test::Fixture("transmitters/satnogs_transmitters.json"), dir.path());
    ASSERT_EQ(imported.stop, orbit::transmitters::TransmitterImportStop::None);
    Open("Fo-29");
    ui::InstallStationControlCommands(frame);
    controller = &ui::StationControllerOf(frame);
    controller->SetWallClock([this] { return wall; });
    StartAt({2018, 1, 21, 5, 40, 0, 0}); // in its pass of 05:37 to 05:54

    // What the user sees and does in the dialog.
    std::vector<QString> offered;
    QString shownFor;
    double firstDownlink = 0;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != "STATIONCONTROLDLG")
            return;
        answer.stop();
        auto* choice = shell::FindControl<QComboBox>(dialog, ui::kTransmitterId);
        for (int i = 0; i < choice->count(); ++i)
            offered.push_back(choice->itemText(i));
        offered.push_back(QStringLiteral("current %1").arg(choice->currentIndex()));
        for (auto* label : dialog->findChildren<QLabel*>())
            if (label->text().startsWith("For "))
                shownFor = label->text();
        firstDownlink = shell::FindControl<QDoubleSpinBox>(dialog, ui::kDownlinkId)->value();
        // The linear transponder, then Connect and OK.
        choice->setCurrentIndex(1);
        emit choice->activated(1);
        auto* model = shell::FindControl<QComboBox>(dialog, ui::kRadioModelId);
        model->setCurrentIndex(model->findData(platform::NetworkRadioModel()));
        shell::FindControl<QLineEdit>(dialog, ui::kRadioPortId)->setText(QString::fromStdString(radioProxy.Address()));
        shell::FindControl<QPushButton>(dialog, ui::kConnectId)->click();
        QTimer::singleShot(100, dialog, &QDialog::accept);
    });
    answer.start(20);
    frame.ExecuteCommand(shell::cmd::kStationControl);
    ASSERT_EQ(offered.size(), 4u);
    EXPECT_EQ(offered[0], "(the frequencies below)");
    EXPECT_EQ(offered[1], "1. down 435.800-435.900 MHz, up 145.900-146.000 MHz, USB, inverting \u2013 Mode V/U "
                          "linear transponder \u2013 JAS-2");
    EXPECT_EQ(offered[2], "2. down 435.795 MHz, CW \u2013 CW beacon");
    EXPECT_EQ(offered[3], "current 2") << "its main downlink, which it is tuned to without an entry of its own";
    EXPECT_DOUBLE_EQ(firstDownlink, 435.795);
    EXPECT_EQ(shownFor, "For Fo-29, main downlink 435.795 MHz (from its transmitters)");

    // The transmitter chosen is the satellite's own entry now.
    const std::string ini = tarvik::test::ReadText(dir / "TARVIK.INI");
    EXPECT_NE(ini.find("Radio Fo-29=435850000,145950000,USB,LSB,1\r\n"), std::string::npos) << ini;
    ASSERT_TRUE(controller->Connected());
    Connected();
    PressForward(Clock());
    RunUntil(ToUnixSeconds({2018, 1, 21, 5, 44, 0, 0}));
    ASSERT_GE(tuned.size(), 5u);
    for (const Tuned& t : tuned)
        EXPECT_NEAR(t.hz, 435.85e6, 11e3) << "the transponder's middle, Doppler corrected";
    bool usb = false;
    for (const auto& line : radioProxy.Lines("M "))
        usb = usb || line.text.rfind("M USB", 0) == 0;
    EXPECT_TRUE(usb) << "the downlink mode";
    controller->Disconnect();
}

} // namespace
} // namespace tarvik::map::test
