#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

#include "map/Footprint.h"
#include "map/MapClock.h"
#include "orbit/StationInfo.h"

namespace tarvik::map {
namespace {

double GreatCircle(LatLon a, LatLon b)
{
    const double c = std::sin(a.lat) * std::sin(b.lat) + std::cos(a.lat) * std::cos(b.lat) * std::cos(a.lon - b.lon);
    return std::acos(std::clamp(c, -1.0, 1.0));
}

TEST(Footprint, RadiusFromHeight)
{
    EXPECT_DOUBLE_EQ(FootprintRadius(0), 0.0);
    EXPECT_NEAR(FootprintRadius(800), std::acos(6378.16 / 7178.16), 1e-9);
    EXPECT_DOUBLE_EQ(FootprintRadius(1.5e8), 1.5706963); // the sun: the terminator
}

TEST(Footprint, CircleOfPointsAtTheRadiusClosedJustShortOfPi)
{
    const TrigTable trig;
    struct Case { double beta, lat, lon; };
    const Case cases[] = {
        {0.45, 0.9, 2.8},     // near the date line: longitudes wrap
        {1.5706963, -0.35, 0.6}, // the terminator: the far branch (D < 0) is used
        {0.3, -1.4, -1.0},    // around the south pole
    };
    for (const Case& c : cases) {
        std::vector<LatLon> points;
        ComputeFootprint(trig, c.beta, c.lat, c.lon, points);
        ASSERT_EQ(points.size(), 43u); // 42 steps of 0.15 rad and the closing point
        for (const LatLon& p : points) {
            EXPECT_LE(std::fabs(p.lon), 3.14159265358979 + 1e-12);
            EXPECT_NEAR(GreatCircle(p, {c.lat, c.lon}), c.beta, 1e-6) << c.beta << " " << c.lat;
        }
        // The closing point lies within a table step of the first.
        EXPECT_LT(GreatCircle(points.front(), points.back()), 0.01 * c.beta + 1e-9);
    }
}

// The footprint's own arctangent, two at a time, against the library's;
// and the footprint points against the formulas taken with the library's
// arcsine and arctangent.
TEST(Footprint, OwnArctangentAgreesWithTheLibrarys)
{
    std::vector<double> in;
    for (double x = -60; x <= 60; x += 0.0137)
        in.push_back(x);
    for (double x : {0.0, -0.0, 0.66, -0.66, 2.41421356237309504880, 1e-300, 1e300, -1e300})
        in.push_back(x);
    std::vector<double> out(in.size());
    detail::AtanBatch(in.data(), out.data(), int(in.size()));
    for (std::size_t i = 0; i < in.size(); ++i) {
        EXPECT_EQ(out[i], detail::Atan(in[i])) << in[i];
        EXPECT_NEAR(out[i], std::atan(in[i]), 4.5e-16) << in[i];
    }

    const TrigTable trig;
    std::vector<LatLon> points;
    for (const double beta : {0.05, 0.35, 1.2, 1.5706963})
        for (const double lat : {-1.5, -0.6, 0.0, 0.4, 1.3}) {
            ComputeFootprint(trig, beta, lat, 2.9, points);
            double theta = -3.14159265358979323846;
            for (std::size_t k = 0; k < points.size(); ++k) {
                const double t = k + 1 == points.size() ? 3.1405927 : theta;
                const double x = std::sin(lat) * std::cos(beta) - std::cos(lat) * std::sin(beta) * trig.CosT(t);
                double d = std::cos(lat) * std::cos(beta) + std::sin(lat) * std::sin(beta) * trig.CosT(t);
                const double a = std::atan(std::sin(beta) * trig.SinT(t) / std::fabs(d));
                double lon = d < 0 ? 2.9 + 3.14159265358979323846 - a : 2.9 + a;
                if (lon > 3.14159265358979323846)
                    lon -= 2 * 3.14159265358979323846;
                EXPECT_NEAR(points[k].lat, std::atan(x / std::sqrt(1 - x * x)), 1e-15);
                EXPECT_NEAR(points[k].lon, lon, 1e-14);
                theta += 0.15;
            }
        }
}

TEST(Footprint, MoveThresholdAndJumpLimit)
{
    const int expected[] = {0, 0, 0, 1, 1, 3, 3, 3, 4, 4, 4};
    for (int n = 0; n <= 10; ++n)
        EXPECT_EQ(MoveThreshold(n), expected[n]) << n;
    EXPECT_EQ(MoveThreshold(1999), 4);
    EXPECT_EQ(FootprintJumpLimit(300), 25);
    EXPECT_EQ(FootprintJumpLimit(301), 100);
}

TEST(MapClock, StepsWrapIntoTheCalendar)
{
    MapClock clock;
    orbit::CalendarTime t{2024, 2, 28, 23, 59, 59, 0};
    clock.SetTime(t);
    clock.speed = 1;
    StepClock(clock, true); // one second into a leap day
    EXPECT_EQ(clock.Time(), (orbit::CalendarTime{2024, 2, 29, 0, 0, 0, 0}));
    EXPECT_EQ(clock.dayOfWeek, 4); // Thursday
    StepClock(clock, false);
    EXPECT_EQ(clock.Time(), t);
    clock.speed = 6;
    clock.SetTime({2026, 12, 31, 10, 5, 7, 0});
    StepClock(clock, true);
    EXPECT_EQ(clock.Time(), (orbit::CalendarTime{2027, 1, 1, 10, 5, 7, 0}));
    StepClock(clock, false);
    StepClock(clock, false);
    EXPECT_EQ(clock.Time(), (orbit::CalendarTime{2026, 12, 30, 10, 5, 7, 0}));
    clock.speed = 4; // thirty minutes a tick
    clock.SetTime({2026, 3, 1, 0, 10, 0, 0});
    StepClock(clock, false);
    EXPECT_EQ(clock.Time(), (orbit::CalendarTime{2026, 2, 28, 23, 40, 0, 0}));
    clock.speed = 0;
    StepClock(clock, true);
    EXPECT_EQ(clock.Time(), (orbit::CalendarTime{2026, 2, 28, 23, 40, 0, 0}));

    // Real time converts the local reading to UTC and notes a new minute.
    orbit::StationInfo zone;
    zone.timeZoneHours = 2;
    clock.mode = ClockMode::RealTime;
    EXPECT_TRUE(AdvanceClock(clock, {2026, 6, 1, 1, 30, 15, 50}, zone).minuteChanged);
    EXPECT_EQ(clock.Time(), (orbit::CalendarTime{2026, 5, 31, 23, 30, 15, 50}));
    EXPECT_FALSE(AdvanceClock(clock, {2026, 6, 1, 1, 30, 16, 0}, zone).minuteChanged);
}

TEST(MapClock, Buttons)
{
    struct Case { ClockMode mode; int speed; int button; ClockMode mode2; int speed2; };
    // button: 1 "<<", 2 ">>", 4 "ll"
    const Case cases[] = {
        {ClockMode::Forward, 1, 1, ClockMode::Backward, 0},
        {ClockMode::Backward, 0, 1, ClockMode::Backward, 1},
        {ClockMode::Backward, 6, 1, ClockMode::Backward, 6},
        {ClockMode::Backward, 3, 2, ClockMode::Backward, 2},
        {ClockMode::Backward, 1, 2, ClockMode::Forward, 0},
        {ClockMode::RealTime, 0, 2, ClockMode::Forward, 1},
        {ClockMode::Paused, 0, 1, ClockMode::Backward, 1},
        {ClockMode::Forward, 5, 4, ClockMode::Paused, 0},
    };
    for (const Case& c : cases) {
        MapClock clock;
        clock.mode = c.mode;
        clock.speed = std::int16_t(c.speed);
        if (c.button == 1)
            PressBackward(clock);
        else if (c.button == 2)
            PressForward(clock);
        else
            PressPause(clock);
        EXPECT_EQ(clock.mode, c.mode2) << int(c.mode) << " " << c.speed << " " << c.button;
        EXPECT_EQ(clock.speed, c.speed2) << int(c.mode) << " " << c.speed << " " << c.button;
    }
    MapClock clock;
    EXPECT_FALSE(PressRealTime(clock));
    clock.mode = ClockMode::Forward;
    clock.speed = 3;
    EXPECT_TRUE(PressRealTime(clock));
    EXPECT_EQ(clock.speed, 0);
}

} // namespace
} // namespace tarvik::map
