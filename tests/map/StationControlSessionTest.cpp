// What live station control decides at each step, without devices: when the
// pass is planned again (the clock's jumps, a new station, satellite,
// elements or model, the end of the span a plan covers), that the plan is the
// window's orbit model's, that the antenna parks once after LOS whatever the
// step, and what the radio was last tuned to for the log.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "map/StationControlSession.h"
#include "orbit/ElementImport.h"
#include "orbit/SatelliteList.h"
#include "orbit/TwoLineReader.h"
#include "tests/support/TestSupport.h"

namespace tarvik::map {
namespace {

orbit::StationInfo Tallinn()
{
    orbit::StationInfo s;
    s.SetPosition(59 + 26 / 60.0, 24.75);
    return s;
}

/// The ISS of tests/fixtures/orbit/sgp4_sets.tle with its SGP4 terms.
orbit::SatelliteRecord IssWithSgp4Terms()
{
    for (const orbit::ElementSetReading& r :
         orbit::ReadTwoLineSets(test::ReadText(test::Fixture("orbit/sgp4_sets.tle")))) {
        if (r.name == orbit::NormaliseSatelliteName("ISS (ZARYA)")) {
            orbit::SatelliteRecord record = orbit::NewElementRecord(r.name, r.elements);
            record.sgp4 = r.sgp4;
            return record;
        }
    }
    ADD_FAILURE() << "no ISS in the fixture";
    return {};
}

struct Controlled {
    orbit::OrbitModel model;
    StationControlSession session{StationControlSettings{}};
    SessionView view;

    explicit Controlled(const orbit::SatelliteRecord& record, orbit::OrbitModelKind kind = orbit::OrbitModelKind::J2)
        : model(record, kind)
    {
        view.primary = &model;
        view.station = Tallinn();
        view.mode = ClockMode::Paused;
    }
    SessionCommands Step() { return session.Step(view); }
};

TEST(StationControlSession, PlansAgainWhenTheClockJumpsOrTheWindowChanges)
{
    const orbit::SatelliteRecord iss = IssWithSgp4Terms();
    const UnixSeconds t0 = ToUnixSeconds({2018, 1, 21, 22, 50, 0, 0});
    struct Case {
        const char* what;
        std::function<void(Controlled&)> change; ///< after a first step at 22:50, paused
        bool plans;
    };
    const Case cases[] = {
        {"paused, nothing moves", [](Controlled&) {}, false},
        {"paused, a new date", [](Controlled& r) { r.view.now -= 35 * 60; }, true},
        {">> pressed", [](Controlled& r) { r.view.mode = ClockMode::Forward, r.view.speed = 1; }, true},
        {"real time, following the wall clock",
         [](Controlled& r) {
             r.view.mode = ClockMode::RealTime;
             r.session.Step(r.view);
             r.view.now += 10;
             r.view.wall += 10;
         },
         false},
        {"real time, the PC clock set back",
         [](Controlled& r) {
             r.view.mode = ClockMode::RealTime;
             r.session.Step(r.view);
             r.view.now -= 600;
             r.view.wall += 1;
         },
         true},
        {"forward at speed 2, a second's ticks",
         [](Controlled& r) {
             r.view.mode = ClockMode::Forward, r.view.speed = 2;
             r.session.Step(r.view);
             r.view.now += 20 * 60;
             r.view.wall += 1;
         },
         false},
        {"forward, yet the clock went back",
         [](Controlled& r) {
             r.view.mode = ClockMode::Forward, r.view.speed = 1;
             r.session.Step(r.view);
             r.view.now -= 5;
             r.view.wall += 0.25;
         },
         true},
        {"a new current station", [](Controlled& r) { r.view.station.SetPosition(24.47, 54.37); }, true},
        {"new elements",
         [](Controlled& r) {
             orbit::SatelliteRecord moved = r.model.record();
             moved.elements.meanAnomaly += 1;
             r.model.Reset(moved);
         },
         true},
        {"the other orbit model", [](Controlled& r) { r.model.SetKind(orbit::OrbitModelKind::Sgp4); }, true},
    };
    for (const Case& c : cases) {
        Controlled run(iss);
        run.view.now = t0;
        run.view.wall = 100;
        EXPECT_TRUE(run.Step().planned) << c.what << ": the first step plans";
        c.change(run);
        const int before = run.session.PlanCount();
        const SessionCommands out = run.Step();
        EXPECT_EQ(out.planned, c.plans) << c.what;
        EXPECT_EQ(run.session.PlanCount(), before + (c.plans ? 1 : 0)) << c.what;
    }
}

TEST(StationControlSession, ThePlanIsTheWindowsOrbitModels)
{
    const orbit::SatelliteRecord iss = IssWithSgp4Terms();
    for (const orbit::OrbitModelKind kind : {orbit::OrbitModelKind::J2, orbit::OrbitModelKind::Sgp4}) {
        Controlled run(iss, kind);
        ASSERT_EQ(run.model.usesSgp4(), kind == orbit::OrbitModelKind::Sgp4);
        run.view.now = ToUnixSeconds({2018, 1, 21, 22, 10, 0, 0});
        run.Step();
        const auto& pass = run.session.Pass();
        ASSERT_TRUE(pass);
        orbit::OrbitModel same(iss, kind);
        orbit::OrbitModel other(iss, kind == orbit::OrbitModelKind::J2 ? orbit::OrbitModelKind::Sgp4
                                                                        : orbit::OrbitModelKind::J2);
        double sameOff = 0, otherOff = 0;
        for (const SkySample& s : pass->samples) {
            const SkySample a = SampleSky(same, Tallinn(), s.time), b = SampleSky(other, Tallinn(), s.time);
            sameOff = std::max(sameOff, AngleBetween(s.azimuth, s.elevation, a.azimuth, a.elevation));
            otherOff = std::max(otherOff, AngleBetween(s.azimuth, s.elevation, b.azimuth, b.elevation));
        }
        EXPECT_LT(sameOff, 1e-4);
        EXPECT_GT(otherOff, 0.2) << "the models differ by this much a day after the epoch";
    }
}

TEST(StationControlSession, ParksOnceAfterLosAndTellsWhatWasTuned)
{
    orbit::SatelliteRecord iss = IssWithSgp4Terms();
    iss.beaconMHz = 145.8;
    for (const double step : {1.0, 5.0, 60.0, 600.0}) {
        Controlled run(iss);
        run.view.mode = ClockMode::Forward;
        run.view.speed = step < 60 ? 1 : step < 600 ? 2 : 3;
        run.view.now = ToUnixSeconds({2018, 1, 21, 22, 14, 0, 0});
        run.view.wall = 0;
        EXPECT_TRUE(run.session.Tuned().satellite.empty());
        int parks = 0, positions = 0;
        UnixSeconds parkedAt = 0;
        bool tuned = false;
        for (; run.view.now < ToUnixSeconds({2018, 1, 21, 23, 0, 0, 0}); run.view.now += step) {
            run.view.wall += 1;
            const SessionCommands out = run.Step();
            if (out.point && out.point->park) {
                ++parks;
                parkedAt = run.view.now;
            } else if (out.point) {
                ++positions;
                EXPECT_EQ(parks, 0) << "a position after the park, step " << step;
            }
            if (out.tune && !tuned) {
                tuned = true;
                const TunedSatellite t = run.session.Tuned();
                EXPECT_EQ(t.satellite, iss.name);
                EXPECT_NEAR(t.downlinkHz, 145.8e6, 5e3);
                EXPECT_EQ(t.uplinkHz, 0);
            }
        }
        EXPECT_GT(positions, 0) << step;
        EXPECT_EQ(parks, 1) << "step " << step;
        ASSERT_TRUE(run.session.Pass());
        EXPECT_GT(parkedAt, ToUnixSeconds({2018, 1, 21, 22, 25, 0, 0})) << step;
        if (step <= 60) {
            EXPECT_TRUE(tuned) << step;
        }
    }
}

} // namespace
} // namespace tarvik::map
