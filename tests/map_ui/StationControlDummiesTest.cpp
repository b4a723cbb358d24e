// Live station control on a map window against Hamlib's rotctld and rigctld
// dummies, each behind a proxy that records what the daemon receives. The
// map's clock is driven as its timer would drive it (five ticks between two
// control steps) and the controller's pace clock moves a quarter second a
// step, so every run sends the same commands; each position rotctld gets is
// checked against where the satellite is at that moment, computed here.

#include <gtest/gtest.h>

#include <QApplication>
#include <cmath>
#include <cstdio>
#include <string>

#include "map/StationControl.h"
#include "map/StationControlSettings.h"
#include "map/ui/MapWindow.h"
#include "map/ui/StationController.h"
#include "map/ui/TextTrackerWindow.h"
#include "orbit/ElementImport.h"
#include "orbit/SatelliteList.h"
#include "platform/radio/HamlibLink.h"
#include "tests/map_ui/MapTestFrame.h"
#include "tests/support/HamlibPeers.h"
#include "tests/support/TestSupport.h"

namespace tarvik::map::test {
namespace {

using namespace std::chrono_literals;

/// A position command as rotctld receives it, with the map's time then.
struct Position {
    UnixSeconds at = 0;
    double azimuth = 0, elevation = 0;
};

orbit::StationInfo At(double lat, double lon)
{
    orbit::StationInfo s;
    s.SetPosition(lat, lon);
    return s;
}

const orbit::StationInfo kTallinn = At(59 + 26 / 60.0, 24 + 45 / 60.0);

class Dummies : public ::testing::Test {
protected:
    MapTestFrame frame;
    tarvik::test::Daemon rotctld{"rotctld"};
    tarvik::test::Daemon rigctld{"rigctld"};
    tarvik::test::RecordingProxy rotatorProxy{rotctld.Port()};
    tarvik::test::RecordingProxy radioProxy{rigctld.Port()};
    orbit::SatelliteList list =
        orbit::ReadSatelliteList(tarvik::test::ReadBytes(tarvik::test::DataFile("SATELLIT.DAT"))).value();
    std::unique_ptr<ui::MapWindow> map;
    std::unique_ptr<ui::StationController> controller;
    double wall = 1000;
    std::vector<Position> positions; ///< every P command, with the map time of the step that sent it
    std::vector<UnixSeconds> parks;  ///< the map time of every park command
    std::size_t seenLines = 0;

    orbit::SatelliteRecord Named(const char* name) const
    {
        return list[*list.Find(orbit::NormaliseSatelliteName(name))];
    }

    void Open(const char* satellite, const orbit::StationInfo& home)
    {
        frame.State().station.station = home;
        const orbit::SatelliteRecord record = Named(satellite);
        map = std::make_unique<ui::MapWindow>(frame, frame.Resources(), std::span(&record, 1),
                                              ProjectionKind::Mercator);
        map->resize(900, 500);
    }

    MapClock& Clock() { return map->Tracker().Clock(); }

    /// What the set-date dialog does: pause, then the new instant.
    void SetDate(const orbit::CalendarTime& t)
    {
        PressPause(Clock());
        Clock().SetTime(t);
    }

    void Connect(RotatorRange range = {0, 450, 0, 90}, bool radioToo = true)
    {
        StationControlSettings s;
        s.rotatorModel = platform::NetworkRotatorModel();
        s.rotatorPort = rotatorProxy.Address();
        s.radioModel = radioToo ? platform::NetworkRadioModel() : 0;
        s.radioPort = radioProxy.Address();
        s.rotator.range = range;
        SatelliteRadio radio;
        radio.downlinkHz = 437.8e6;
        radio.uplinkHz = 145.99e6;
        s.satellites.Set(map->Tracker().PrimarySatellite().Name(), radio);
        controller = std::make_unique<ui::StationController>();
        controller->SetWallClock([this] { return wall; });
        controller->Connect(*map, s);
        ASSERT_TRUE(tarvik::test::WaitFor(
            [&] {
                Step(0);
                return controller->StatusLine() != "Connecting..." && controller->DevicesIdle();
            },
            10s));
        ASSERT_FALSE(controller->StatusIsFailure()) << controller->StatusLine().toStdString();
    }

    /// One control step after `ticks` ticks of the map's timer; then what
    /// the daemons received is collected.
    void Step(int ticks = 5)
    {
        MapClock& clock = Clock();
        for (int i = 0; i < ticks; ++i)
            if (clock.mode == ClockMode::Forward || clock.mode == ClockMode::Backward)
                StepClock(clock, clock.mode == ClockMode::Forward);
        wall += 0.25;
        controller->Step();
        ASSERT_TRUE(tarvik::test::WaitFor([&] { return controller->DevicesIdle(); }, 10s));
        const UnixSeconds now = ToUnixSeconds(clock.Time());
        const auto lines = rotatorProxy.Lines();
        for (; seenLines < lines.size(); ++seenLines) {
            const std::string& text = lines[seenLines].text;
            Position p{now, 0, 0};
            if (std::sscanf(text.c_str(), "P %lf %lf", &p.azimuth, &p.elevation) == 2)
                positions.push_back(p);
            else if (text == "K")
                parks.push_back(now);
        }
    }

    void RunUntil(UnixSeconds end, int ticks = 5)
    {
        while (ToUnixSeconds(Clock().Time()) < end)
            Step(ticks);
    }

    /// The angle between a command and the satellite seen from `station`
    /// at the command's moment (an azimuth over 360 is the same direction).
    double Off(const Position& p, const orbit::SatelliteRecord& record, const orbit::StationInfo& station) const
    {
        orbit::OrbitModel model(record);
        const SkySample s = SampleSky(model, station, p.at);
        return AngleBetween(p.azimuth, p.elevation, s.azimuth, std::max(0.0, s.elevation));
    }
};

TEST_F(Dummies, AClockSetBackReplansAndTheRotatorFollowsThePass)
{
    // The ISS pass of 21/01/18 22:16 from Tallinn; the clock ran to 22:50,
    // then "Set new date" 22:15:30 and ">>".
    Open("ISS (ZARYA)", kTallinn);
    SetDate({2018, 1, 21, 22, 50, 0, 0});
    Connect({0, 450, 0, 90}, false);
    Step(0);
    ASSERT_TRUE(positions.empty());
    SetDate({2018, 1, 21, 22, 15, 30, 0});
    PressForward(Clock());
    orbit::OrbitModel model(Named("ISS (ZARYA)"));
    const auto pass = FindNextPass(model, kTallinn, ToUnixSeconds({2018, 1, 21, 22, 15, 30, 0}));
    ASSERT_TRUE(pass);
    ASSERT_LT(pass->aos, ToUnixSeconds({2018, 1, 21, 22, 17, 0, 0}));
    RunUntil(pass->los + 30);

    int inPass = 0;
    for (const Position& p : positions) {
        if (p.at < pass->aos || p.at > pass->los)
            continue;
        ++inPass;
        EXPECT_LT(Off(p, Named("ISS (ZARYA)"), kTallinn), 3.0) << p.azimuth << "/" << p.elevation;
    }
    EXPECT_GE(inPass, 20) << "positions rotctld received during the pass";
    ASSERT_EQ(parks.size(), 1u) << "one park after LOS";
    EXPECT_GT(parks.front(), pass->los);
    EXPECT_TRUE(controller->StatusLine().contains("AOS")) << controller->StatusLine().toStdString();
}

TEST_F(Dummies, ANewCurrentStationAndNewElementsReplan)
{
    // Paused at 22:10, before the pass over Tallinn; then Abu Dhabi becomes
    // the current station (a click on its ×) and the clock runs on.
    Open("ISS (ZARYA)", kTallinn);
    SetDate({2018, 1, 21, 22, 10, 0, 0});
    Connect({0, 450, 0, 90}, false);
    Step(0);
    const orbit::StationInfo abuDhabi = At(24.47, 54.37);
    map->Tracker().AddStation({"Abu Dhabi", abuDhabi.latitude, abuDhabi.longitude, 0, kInvisible});
    map->Tracker().SetCurrentStation(int(map->Tracker().Stations().size()) - 1);
    PressForward(Clock());
    RunUntil(ToUnixSeconds({2018, 1, 21, 22, 30, 0, 0}));
    orbit::OrbitModel tallinn(Named("ISS (ZARYA)"));
    for (const Position& p : positions)
        EXPECT_TRUE(SampleSky(tallinn, kTallinn, p.at).elevation <= 0 || Off(p, Named("ISS (ZARYA)"), kTallinn) > 10)
            << "a position of Tallinn's pass: " << p.azimuth << "/" << p.elevation;

    // Abu Dhabi's own next pass: followed from there.
    orbit::OrbitModel model(Named("ISS (ZARYA)"));
    const auto pass = FindNextPass(model, abuDhabi, ToUnixSeconds({2018, 1, 21, 22, 30, 0, 0}));
    ASSERT_TRUE(pass);
    SetDate(ToCalendarTime(pass->aos - 30));
    PressForward(Clock());
    const UnixSeconds middle = (pass->aos + pass->los) / 2;
    RunUntil(middle);
    int followed = 0;
    for (const Position& p : positions)
        if (p.at >= pass->aos && p.at <= middle) {
            ++followed;
            EXPECT_LT(Off(p, Named("ISS (ZARYA)"), abuDhabi), 3.0);
        }
    EXPECT_GE(followed, 5);

    // New elements in the middle of the pass (the set moved on by 1.5° of
    // mean anomaly, some 20 s): the rotator follows them at once.
    orbit::SatelliteRecord moved = Named("ISS (ZARYA)");
    moved.elements.meanAnomaly += 1.5;
    const auto planCount = [&] {
        const StationControlSession* session = controller->Session();
        return session ? session->PlanCount() : -1;
    };
    const int plans = planCount();
    map->Tracker().Satellites()[0].model.Reset(moved);
    const std::size_t before = positions.size();
    RunUntil(middle + 60);
    EXPECT_GT(planCount(), plans);
    ASSERT_GT(positions.size(), before + 2);
    for (std::size_t i = before; i < positions.size(); ++i) {
        EXPECT_LT(Off(positions[i], moved, abuDhabi), 3.0) << "a position of the old elements";
        EXPECT_GT(Off(positions[i], Named("ISS (ZARYA)"), abuDhabi), 3.0) << "the change is too small to see";
    }
    // And the other orbit model.
    const int plansBefore = planCount();
    map->UseOrbitModel(orbit::OrbitModelKind::Sgp4, {});
    Step();
    EXPECT_GT(planCount(), plansBefore);
}

TEST_F(Dummies, ATextTrackerIsControlledForTheHomeStation)
{
    // A text tracker shows its rows for the home station, whatever tracking
    // station its desktop record carries (the shipped one holds 0 N 0 E):
    // the rotator follows the pass the tracker shows.
    frame.State().station.station = kTallinn;
    const orbit::SatelliteRecord record = Named("ISS (ZARYA)");
    map = std::make_unique<ui::TextTrackerWindow>(frame, frame.Resources(), std::span(&record, 1));
    map->resize(900, 300);
    if (map->Tracker().Stations().empty())
        map->Tracker().AddStation({"", 0.0, 0.0, 0.0, kInvisible});
    else
        map->Tracker().Stations().front() = {"", 0.0, 0.0, 0.0, kInvisible};
    SetDate({2018, 1, 21, 22, 15, 30, 0});
    Connect({0, 450, 0, 90}, false);
    PressForward(Clock());
    orbit::OrbitModel model(record);
    const auto pass = FindNextPass(model, kTallinn, ToUnixSeconds({2018, 1, 21, 22, 15, 30, 0}));
    ASSERT_TRUE(pass);
    RunUntil(pass->los);
    int inPass = 0;
    for (const Position& p : positions)
        if (p.at >= pass->aos && p.at <= pass->los) {
            ++inPass;
            EXPECT_LT(Off(p, record, kTallinn), 3.0) << p.azimuth << "/" << p.elevation;
        }
    EXPECT_GE(inPass, 20) << "positions rotctld received during Tallinn's pass";
}

TEST_F(Dummies, AnOverheadPassOnA0To360RotatorSwingsThroughSouth)
{
    // The ISS from 49°35'N 108°W, its first pass after 20/01/18 higher than
    // 85°: from 253° up to 89°, down at 71° (past 0° on the way if taken
    // through north). rotctld must follow it, not wait at the stop for half
    // the pass.
    const orbit::StationInfo station = At(49 + 35 / 60.0, -108);
    Open("ISS (ZARYA)", station);
    orbit::OrbitModel model(Named("ISS (ZARYA)"));
    std::optional<PassTrack> pass;
    for (UnixSeconds from = ToUnixSeconds({2018, 1, 20, 0, 0, 0, 0}); !pass || pass->maxElevation < 85;
         from = pass->los + 1) {
        pass = FindNextPass(model, station, from);
        ASSERT_TRUE(pass);
    }
    SetDate(ToCalendarTime(pass->aos - 90));
    Connect({0, 360, 0, 90}, false);
    PressForward(Clock());
    RunUntil(pass->los + 10, 2);
    // Every position sent is on the satellite, before the top and after it,
    // except while the azimuth swings round the zenith.
    int before = 0, after = 0;
    for (const Position& p : positions) {
        EXPECT_GE(p.azimuth, 0);
        EXPECT_LE(p.azimuth, 360);
        if (p.at < pass->aos || p.at > pass->los || SampleSky(model, station, p.at).elevation > 75)
            continue;
        (p.at < pass->tca ? before : after) += 1;
        EXPECT_LT(Off(p, Named("ISS (ZARYA)"), station), 3.0) << p.azimuth << "/" << p.elevation;
    }
    EXPECT_GE(before, 20) << "positions before the top";
    EXPECT_GE(after, 20) << "positions after the top";
}

TEST_F(Dummies, TheRotatorParksOnceAfterLosWhateverTheStep)
{
    // AO-7 on 21/01/18 from 08:05 with ">>" (5 s a step) and faster.
    struct Case {
        const char* what;
        int presses; ///< of ">>": 1 = a second a tick, 2 = a minute
    };
    for (const Case c : {Case{"a second a tick", 1}, Case{"a minute a tick", 2}}) {
        positions.clear();
        parks.clear();
        Open("AO-7", kTallinn);
        SetDate({2018, 1, 21, 8, 5, 0, 0});
        Connect({0, 450, 0, 90}, false);
        for (int i = 0; i < c.presses; ++i)
            PressForward(Clock());
        orbit::OrbitModel model(Named("AO-7"));
        const auto pass = FindNextPass(model, kTallinn, ToUnixSeconds({2018, 1, 21, 8, 5, 0, 0}));
        ASSERT_TRUE(pass);
        RunUntil(pass->los + 600);
        EXPECT_FALSE(positions.empty()) << c.what;
        ASSERT_EQ(parks.size(), 1u) << c.what;
        EXPECT_GT(parks.front(), pass->los) << c.what;
        for (const Position& p : positions)
            EXPECT_LE(p.at, parks.front()) << c.what << ": a position after the park";
        controller.reset();
        seenLines = rotatorProxy.Lines().size();
    }
}

TEST_F(Dummies, AHungRotatorHoldsUpNeitherTheRadioNorItsOwnNewestPosition)
{
    // The pace clock is the real one here: rotctld is stopped (SIGSTOP) for
    // six seconds in the middle of a pass while the radio keeps tuning.
    Open("ISS (ZARYA)", kTallinn);
    orbit::OrbitModel model(Named("ISS (ZARYA)"));
    const auto pass = FindNextPass(model, kTallinn, ToUnixSeconds({2018, 1, 21, 22, 0, 0, 0}));
    ASSERT_TRUE(pass);
    SetDate(ToCalendarTime(pass->aos + 60));
    Connect();
    controller->SetWallClock([] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    });
    PressForward(Clock());
    const auto run = [&](std::chrono::milliseconds span) {
        const auto until = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < until) {
            for (int i = 0; i < 5; ++i)
                StepClock(Clock(), true);
            controller->Step();
            QApplication::processEvents();
            std::this_thread::sleep_for(250ms);
        }
    };
    run(2s);
    const auto stopped = std::chrono::steady_clock::now();
    rotctld.Pause();
    run(6s);
    const auto resumed = std::chrono::steady_clock::now();
    rotctld.Resume();
    const std::size_t sentBefore = rotatorProxy.Lines("P ").size();
    ASSERT_TRUE(tarvik::test::WaitFor(
        [&] {
            run(250ms);
            return rotatorProxy.Lines("P ").size() > sentBefore + 1;
        },
        15s))
        << controller->StatusLine().toStdString();

    // The radio was tuned all along, at its pace, without a burst.
    std::vector<std::chrono::steady_clock::time_point> tuned;
    for (const auto& line : radioProxy.Lines("F "))
        if (line.at > stopped && line.at < resumed)
            tuned.push_back(line.at);
    ASSERT_GE(tuned.size(), 8u) << "frequencies rigctld got while rotctld was stopped";
    for (std::size_t i = 1; i < tuned.size(); ++i) {
        const double gap = std::chrono::duration<double>(tuned[i] - tuned[i - 1]).count();
        // Every half second as set; a device call held up is 1.5 s or more.
        EXPECT_LT(gap, 1.4) << "the radio waited for the rotator";
        EXPECT_GT(gap, 0.2) << "a burst of held-up frequencies";
    }
    // The rotator got, while stopped, at most the command it was in (and
    // Hamlib's one repeat of it), and after it the newest position only.
    int whileStopped = 0;
    for (const auto& line : rotatorProxy.Lines("P "))
        whileStopped += line.at > stopped && line.at < resumed ? 1 : 0;
    EXPECT_LE(whileStopped, 2);
    ASSERT_TRUE(controller->LastPointed());
    const auto newest = rotatorProxy.Lines("P ").back();
    double az = 0, el = 0;
    ASSERT_EQ(std::sscanf(newest.text.c_str(), "P %lf %lf", &az, &el), 2);
    EXPECT_LT(AngleBetween(az, el, controller->LastPointed()->azimuth, controller->LastPointed()->elevation), 0.1);
}

} // namespace
} // namespace tarvik::map::test
