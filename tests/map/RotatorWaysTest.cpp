// The ways a rotator follows real passes of the ISS from 49°35'N 108°W (a
// near-overhead pass, a high pass across north, a low one across north and
// one across south) on every kind of rotator range: 0-360, 0-450, -180..180
// and 0-360 with elevation to 180 (flip). The antenna is followed here at the
// rotator's speed through the commands the plan sends, as the dummy rotctld
// moves, and its pointing is measured against the satellite: a plan may hold
// at the stop only where nothing else points better.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "map/StationControl.h"
#include "orbit/Angles.h"
#include "orbit/ElementImport.h"
#include "orbit/SatelliteList.h"
#include "orbit/StationInfo.h"
#include "tests/support/TestSupport.h"

namespace tarvik::map {
namespace {


/// The angle between two directions (elevation above 90: over the zenith).
double Off(double az1, double el1, double az2, double el2)
{
    const double x1 = std::cos(el1 * orbit::kDegToRad) * std::sin(az1 * orbit::kDegToRad), y1 = std::cos(el1 * orbit::kDegToRad) * std::cos(az1 * orbit::kDegToRad);
    const double x2 = std::cos(el2 * orbit::kDegToRad) * std::sin(az2 * orbit::kDegToRad), y2 = std::cos(el2 * orbit::kDegToRad) * std::cos(az2 * orbit::kDegToRad);
    const double dot = x1 * x2 + y1 * y2 + std::sin(el1 * orbit::kDegToRad) * std::sin(el2 * orbit::kDegToRad);
    return std::acos(std::clamp(dot, -1.0, 1.0)) / orbit::kDegToRad;
}

struct Pointing {
    double mean = 0;       ///< weighted by 10° + elevation
    double worstHigh = 0;  ///< the largest error while the satellite is above 30°
};

/// An antenna that turns each axis at `speed` towards the last command sent,
/// starting at the first (the pre-position before AOS).
Pointing Follow(const PassTrack& pass, const std::vector<RotatorCommand>& commands, double speed)
{
    Pointing p;
    double az = commands.front().azimuth, el = commands.front().elevation, weights = 0;
    std::size_t next = 1;
    double targetAz = az, targetEl = el, t = pass.samples.front().time;
    for (const SkySample& s : pass.samples) {
        for (; t < s.time; t += 0.25) {
            while (next < commands.size() && commands[next].time <= t && !commands[next].park) {
                targetAz = commands[next].azimuth;
                targetEl = commands[next].elevation;
                ++next;
            }
            const auto towards = [speed](double from, double to) {
                return to > from ? std::min(to, from + speed * 0.25) : std::max(to, from - speed * 0.25);
            };
            az = towards(az, targetAz);
            el = towards(el, targetEl);
        }
        const double e = std::max(s.elevation, 0.0);
        const double off = Off(az, el, s.azimuth, e);
        p.mean += (10 + e) * off;
        weights += 10 + e;
        if (e > 30)
            p.worstHigh = std::max(p.worstHigh, off);
    }
    p.mean /= weights;
    return p;
}

/// What holding at the stop gives: the track as seen, turned by whole turns
/// to keep the most of it in range, clamped there, sent by the same rules of
/// step and interval as a plan.
std::vector<RotatorCommand> HoldAtStop(const PassTrack& pass, const RotatorSettings& settings)
{
    const RotatorRange& range = settings.range;
    std::vector<double> u{pass.samples.front().azimuth};
    for (std::size_t i = 1; i < pass.samples.size(); ++i)
        u.push_back(u.back() + std::remainder(pass.samples[i].azimuth - pass.samples[i - 1].azimuth, 360.0));
    double bestShift = 0;
    std::size_t bestInside = 0;
    for (int turns = -2; turns <= 2; ++turns) {
        std::size_t inside = 0;
        for (double v : u)
            inside += v + 360 * turns >= range.azimuthMin && v + 360 * turns <= range.azimuthMax ? 1 : 0;
        if (inside > bestInside) {
            bestInside = inside;
            bestShift = 360.0 * turns;
        }
    }
    std::vector<RotatorCommand> out;
    for (std::size_t i = 0; i < u.size(); ++i) {
        const RotatorCommand next{pass.samples[i].time, std::clamp(u[i] + bestShift, range.azimuthMin, range.azimuthMax),
                                  std::max(pass.samples[i].elevation, 0.0), false};
        if (out.empty() || RotatorNeedsUpdate(out.back(), next, settings))
            out.push_back(next);
    }
    return out;
}

bool CrossesNorth(const PassTrack& pass)
{
    for (std::size_t i = 1; i < pass.samples.size(); ++i)
        if (std::fabs(pass.samples[i].azimuth - pass.samples[i - 1].azimuth) > 180)
            return true;
    return false;
}

bool CrossesSouth(const PassTrack& pass)
{
    for (std::size_t i = 1; i < pass.samples.size(); ++i)
        if ((pass.samples[i - 1].azimuth - 180) * (pass.samples[i].azimuth - 180) < 0
            && std::fabs(pass.samples[i].azimuth - pass.samples[i - 1].azimuth) < 180)
            return true;
    return false;
}

struct Geometries {
    PassTrack overhead, highNorth, lowNorth, south;
};

/// The first pass of each kind over twenty days: the ISS's (it never goes
/// far north of 49.6°, so its passes across north are high), and AO-7's
/// (a polar orbit) for the low one across north.
Geometries FindGeometries()
{
    const orbit::SatelliteList list =
        orbit::ReadSatelliteList(test::ReadBytes(test::DataFile("SATELLIT.DAT"))).value();
    orbit::StationInfo station;
    station.SetPosition(49 + 35 / 60.0, -108);
    Geometries g;
    bool overhead = false, highNorth = false, lowNorth = false, south = false;
    for (const char* name : {"ISS (ZARYA)", "AO-7"}) {
        orbit::OrbitModel model(list[*list.Find(orbit::NormaliseSatelliteName(name))]);
        UnixSeconds from = ToUnixSeconds({2018, 1, 20, 0, 0, 0, 0});
        const UnixSeconds end = from + 20 * 86400.0;
        while (from < end && !(overhead && highNorth && lowNorth && south)) {
            const auto pass = FindNextPass(model, station, from, 24, 1);
            if (!pass)
                break;
            if (!overhead && pass->maxElevation > 85) {
                g.overhead = *pass;
                overhead = true;
            } else if (!highNorth && pass->maxElevation > 65 && pass->maxElevation < 85 && CrossesNorth(*pass)) {
                g.highNorth = *pass;
                highNorth = true;
            } else if (!lowNorth && pass->maxElevation < 15 && pass->maxElevation > 3 && CrossesNorth(*pass)) {
                g.lowNorth = *pass;
                lowNorth = true;
            } else if (!south && pass->maxElevation > 30 && pass->maxElevation < 60 && CrossesSouth(*pass)) {
                g.south = *pass;
                south = true;
            }
            from = pass->los + 1;
        }
    }
    EXPECT_TRUE(overhead) << "no near-overhead pass";
    EXPECT_TRUE(highNorth) << "no high pass across north";
    EXPECT_TRUE(lowNorth) << "no low pass across north";
    EXPECT_TRUE(south) << "no pass across south";
    return g;
}

TEST(RotatorWays, EveryRangeFollowsEveryGeometryAndHoldsOnlyWhereNothingPointsBetter)
{
    const Geometries g = FindGeometries();
    const RotatorRange r360{0, 360, 0, 90}, r450{0, 450, 0, 90}, rSouth{-180, 180, 0, 90}, rFlip{0, 360, 0, 180};
    struct Case {
        const char* geometry;
        const PassTrack& pass;
        const char* rangeName;
        RotatorRange range;
        double worstHigh;      ///< largest error allowed while the satellite is above 30°
        double mean;           ///< largest weighted mean error allowed
        const char* strategy;  ///< the way expected, or nullptr for whichever points best
    };
    const Case cases[] = {
        // Near overhead (254° up to 89°, then 70°): through south fits 0-360;
        // the swing at the top is more than a 6°/s rotator follows at once.
        {"near overhead", g.overhead, "0-360", r360, 16, 2.5, "direct"},
        {"near overhead", g.overhead, "0-450", r450, 16, 2.5, "direct"},
        {"near overhead", g.overhead, "-180..180", rSouth, 16, 2.5, "direct"},
        {"near overhead", g.overhead, "flip", rFlip, 16, 2.5, nullptr},
        // High across north: without room to turn on, one slew the long way
        // round near the top (at 80° a turn of azimuth is a small change of
        // pointing).
        {"high, across north", g.highNorth, "0-360", r360, 25, 4, "slew the long way"},
        {"high, across north", g.highNorth, "0-450", r450, 25, 4, nullptr},
        {"high, across north", g.highNorth, "-180..180", rSouth, 4, 1.5, "direct"},
        {"high, across north", g.highNorth, "flip", rFlip, 4, 1.5, nullptr},
        // Low across north: never above 30°; on 0-360 the few degrees past
        // the stop are least held.
        {"low, across north", g.lowNorth, "0-360", r360, 0, 4.5, "hold at stop"},
        {"low, across north", g.lowNorth, "0-450", r450, 0, 1.5, "direct"},
        {"low, across north", g.lowNorth, "-180..180", rSouth, 0, 1.5, "direct"},
        {"low, across north", g.lowNorth, "flip", rFlip, 0, 1.5, nullptr},
        // Across south: the stop of a -180..180 rotator.
        {"across south", g.south, "0-360", r360, 4, 1.5, "direct"},
        {"across south", g.south, "0-450", r450, 4, 1.5, "direct"},
        {"across south", g.south, "-180..180", rSouth, 100, 11, nullptr},
        {"across south", g.south, "flip", rFlip, 4, 1.5, nullptr},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.geometry) + " (max " + std::to_string(int(c.pass.maxElevation))
            + "°) on " + c.rangeName;
        RotatorSettings s;
        s.range = c.range;
        const RotatorPlan plan = PlanRotator(c.pass, s);
        ASSERT_GE(plan.commands.size(), 3u) << what;
        for (const RotatorCommand& cmd : plan.commands) {
            EXPECT_GE(cmd.azimuth, c.range.azimuthMin) << what;
            EXPECT_LE(cmd.azimuth, c.range.azimuthMax) << what;
            EXPECT_LE(cmd.elevation, c.range.elevationMax) << what;
        }
        if (c.strategy) {
            EXPECT_STREQ(StrategyName(plan.strategy), c.strategy) << what;
        }
        const Pointing p = Follow(c.pass, plan.commands, s.speedDegreesPerSecond);
        const Pointing held = Follow(c.pass, HoldAtStop(c.pass, s), s.speedDegreesPerSecond);
        EXPECT_LE(p.worstHigh, c.worstHigh) << what << ", " << StrategyName(plan.strategy);
        EXPECT_LE(p.mean, c.mean) << what << ", " << StrategyName(plan.strategy);
        EXPECT_LE(p.mean, held.mean + 0.2) << what << ": holding at the stop points better than "
                                           << StrategyName(plan.strategy);
    }
}

} // namespace
} // namespace tarvik::map
