#include <gtest/gtest.h>

#include <cmath>

#include "orbit/Angles.h"
#include "orbit/SatelliteState.h"
#include "orbit/Sun.h"
#include "tests/orbit/OrbitTestSupport.h"

using namespace tarvik::orbit;
using namespace tarvik::orbit::test;

namespace {

OrbitModel ModelWithEpoch(double epoch)
{
    KeplerElements e;
    e.epoch = epoch;
    e.meanMotion = 14.0;
    return OrbitModel(MakeRecord("S", e));
}

// The sun's declination and right ascension (degrees) at a UTC instant.
void SunAt(const CalendarTime& utc, double epoch, double& declination, double& rightAscension)
{
    const OrbitModel model = ModelWithEpoch(epoch);
    const Vec3 sun = SunDirection(model.parameters(), model.TimeSinceEpoch(utc));
    declination = std::asin(sun.z) * kShortRadToDeg;
    rightAscension = std::atan2(sun.y, sun.x) * kShortRadToDeg;
}

OrbitPosition PositionAt(const Vec3& direction, double r)
{
    OrbitPosition pos;
    pos.R = r;
    pos.celestial = {direction.x * r, direction.y * r, direction.z * r};
    pos.normal = {0, 0, 1};
    return pos;
}

} // namespace

TEST(MakeSunRecord, FieldsOfThePseudoSatellite)
{
    const SatelliteRecord sun = MakeSunRecord(1995);
    EXPECT_EQ(sun.name, " sun");
    EXPECT_TRUE(sun.IsSun());
    EXPECT_DOUBLE_EQ(sun.elements.epoch, 95079.63819444);
    EXPECT_EQ(sun.elements.meanAnomaly, 75.38);
    EXPECT_EQ(sun.elements.meanMotion, 0.00273791);
    EXPECT_EQ(sun.elements.inclination, 23.44);
    EXPECT_EQ(sun.elements.eccentricity, 0.01672);
    EXPECT_EQ(sun.elements.argPerigee, 282.77);
    EXPECT_EQ(sun.elements.raan, 0.0);
    EXPECT_EQ(sun.elements.epochRev, 1995.0);
    EXPECT_EQ(sun.elements.decayRate, 0.0);
    EXPECT_EQ(sun.beaconMHz, 0.0);
    EXPECT_FALSE(sun.AttitudeKnown());
    EXPECT_EQ(sun.attitudeLat, 1000.0);
    for (const auto& mode : sun.modes)
        EXPECT_TRUE(mode.SwitchedOff() && mode.name.empty());
    EXPECT_DOUBLE_EQ(MakeSunRecord(2026).elements.epoch, 26079.63819444);
    EXPECT_EQ(MakeSunRecord(2026).elements.epochRev, 2026.0);
    EXPECT_DOUBLE_EQ(MakeSunRecord(2000).elements.epoch, 79.63819444);
    EXPECT_DOUBLE_EQ(MakeSunRecord(1999).elements.epoch, 99079.63819444);
}

TEST(SunStep, EclipseByTheShadowCylinder)
{
    struct Case {
        double CUA, UMD, eclipse;
    };
    const Case cases[] = {
        {1.0, 0.0, 0.0},                      // straight behind the Earth
        {0.9, std::sqrt(0.19) * 3, 1.0},      // night side, outside the cylinder at 3 RE
        {0.5, 1.0, 0.0},                      // on the cylinder's edge: in the shadow
        {0.0, 1.0, 0.0},                      // on the terminator plane at 1 RE
        {0.0, 1.1, 1.0},
        {-0.1, 0.5, -1.0},                    // sunward side, whatever the distance
        {-1.0, 0.0, -1.0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EclipseOf(c.CUA, c.UMD), c.eclipse) << c.CUA << " " << c.UMD;
}

TEST(SunStep, ShadowSunAngleAndBetaFromPositions)
{
    const OrbitModel model = ModelWithEpoch(95001.0);
    const double T = 100.25;
    const Vec3 sun = SunDirection(model.parameters(), T);
    const double re = model.parameters().RE;

    // CNS and SNS have twelve digits: the sun vector is a unit vector to
    // 3e-14, which the square roots below turn into 2e-7.
    // Exactly opposite the sun: in the shadow, on its axis.
    SunStepResult r = SunStep(model, PositionAt({-sun.x, -sun.y, -sun.z}, 7000.0), T);
    EXPECT_NEAR(r.CUA, 1.0, 1e-13);
    EXPECT_NEAR(r.umbralDistance, 0.0, 1e-6);
    EXPECT_EQ(r.eclipse, 0.0);

    // Night side at 3 RE with CUA = 0.9: outside the cylinder.
    Vec3 perpendicular{-sun.y, sun.x, 0.0};
    const double len = Length(perpendicular);
    perpendicular = {perpendicular.x / len, perpendicular.y / len, 0.0};
    const double s = std::sqrt(0.19);
    const Vec3 night{-0.9 * sun.x + s * perpendicular.x, -0.9 * sun.y + s * perpendicular.y, -0.9 * sun.z};
    r = SunStep(model, PositionAt(night, 3 * re), T);
    EXPECT_NEAR(r.CUA, 0.9, 1e-12);
    EXPECT_NEAR(r.umbralDistance, std::sqrt(0.19) * 3, 1e-9);
    EXPECT_EQ(r.eclipse, 1.0);

    // Toward the sun.
    r = SunStep(model, PositionAt(sun, 3 * re), T);
    EXPECT_EQ(r.eclipse, -1.0);

    // Spin axis at the sun, then across it; attitude unknown gives zeros.
    OrbitPosition pos = PositionAt(perpendicular, 7000.0);
    pos.attitudeKnown = true;
    pos.spinCelestial = sun;
    r = SunStep(model, pos, T);
    EXPECT_NEAR(r.cosSA, 1.0, 1e-13);
    EXPECT_NEAR(r.illum, 0.0, 1e-6);
    EXPECT_NEAR(ArcCos(r.cosSA) * kShortRadToDeg - 90.0, -90.0, 1e-4);
    pos.spinCelestial = perpendicular;
    r = SunStep(model, pos, T);
    EXPECT_NEAR(r.cosSA, 0.0, 1e-13);
    EXPECT_NEAR(r.illum, 1.0, 1e-13);
    pos.attitudeKnown = false;
    r = SunStep(model, pos, T);
    EXPECT_EQ(r.cosSA, 0.0);
    EXPECT_EQ(r.illum, 0.0);

    // Orbit normal at the sun: beta 90°; in the plane: 0.
    pos.normal = sun;
    EXPECT_NEAR(SunStep(model, pos, T).beta, kPi / 2, 1e-6);
    pos.normal = perpendicular;
    EXPECT_NEAR(SunStep(model, pos, T).beta, 0.0, 1e-12);
}

TEST(SunStep, SunStandsWhereTheCalendarPutsIt)
{
    // Equinoxes and solstices of 1995 and 2026 (UTC, to the minute). The
    // model's low-precision ephemeris holds them to a few hundredths of a
    // degree; counting a 20xx epoch in the wrong century would turn the sun's
    // mean longitude by 0.28° and fail the 2026 cases.
    struct Case {
        CalendarTime utc;
        double epoch;
        double declination, rightAscension;
    };
    const Case cases[] = {
        {Utc(1995, 3, 21, 2, 14), 95001.0, 0.0, 0.0},
        {Utc(1995, 6, 21, 20, 34), 95001.0, 23.44, 90.0},
        {Utc(2026, 3, 20, 14, 46), 26001.0, 0.0, 0.0},
        {Utc(2026, 6, 21, 8, 24), 26150.0, 23.44, 90.0},
        {Utc(2026, 12, 21, 20, 50), 26300.0, -23.44, -90.0},
    };
    for (const Case& c : cases) {
        double dec = 0, ra = 0;
        SunAt(c.utc, c.epoch, dec, ra);
        EXPECT_NEAR(dec, c.declination, 0.03) << c.utc.year << "-" << c.utc.month;
        EXPECT_NEAR(ra, c.rightAscension, 0.06) << c.utc.year << "-" << c.utc.month;
        if (c.utc.year < 2000)
            continue;
        // The same with the epoch day number a century early.
        const OrbitModel model = ModelWithEpoch(c.epoch);
        OrbitParameters p = model.parameters();
        p.DE -= 36525.0;
        p.MRSE = p.G0 * kShortDegToRad + p.DE * p.WW + kPi;
        p.MASE = (p.MAS0 + p.MASD * p.DE) * kShortDegToRad;
        const Vec3 wrong = SunDirection(p, model.TimeSinceEpoch(c.utc));
        const double wrongRa = std::atan2(wrong.y, wrong.x) * kShortRadToDeg;
        const double wrongDec = std::asin(wrong.z) * kShortRadToDeg;
        EXPECT_TRUE(std::fabs(wrongRa - c.rightAscension) > 0.06 || std::fabs(wrongDec - c.declination) > 0.03)
            << c.utc.month;
    }
}

TEST(SunStep, TheSunPseudoSatelliteFollowsTheSeasons)
{
    // Propagated with the ordinary model, the " sun" entry's sub-point is the
    // sun's: its declination, and at noon UTC close to longitude 0.
    OrbitModel sun(MakeSunRecord(2026));
    struct Case {
        CalendarTime utc;
        double subLat;
    };
    const Case cases[] = {
        {Utc(2026, 3, 20, 12, 0), 0.0},
        {Utc(2026, 6, 21, 12, 0), 23.44},
        {Utc(2026, 9, 23, 12, 0), 0.0},
        {Utc(2026, 12, 21, 12, 0), -23.44},
    };
    for (const Case& c : cases) {
        const SatelliteState s = ComputeSatelliteState(sun, c.utc, 0.0, 0.0, 0.0);
        EXPECT_NEAR(s.subLat, c.subLat, 0.5) << c.utc.month;
        EXPECT_NEAR(s.subLon, 0.0, 4.5) << c.utc.month; // equation of time: at most 16 minutes
        EXPECT_EQ(s.orbitNumber, 2026.0);
    }
}
