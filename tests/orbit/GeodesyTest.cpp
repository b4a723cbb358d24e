/*
 * Checks great-circle distances and bearings, Maidenhead locators and a few elementary functions.
 * The great-circle results are held against fixed examples, against an independent haversine
 * calculation over a grid of points, and against meridian cases where the bearing is known
 * exactly. The locator functions take and return angles as degrees.minutes (D.MM), so decimal
 * degrees have to be converted before they are used there. Locators are also converted to a point
 * and back to show that both directions agree.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "orbit/Angles.h"
#include "orbit/Geodesy.h"

using namespace tarvik::orbit;

namespace {

/// The standard spherical formulas: central angle by haversine, initial bearing by atan2.
GreatCircleResult Reference(double lat1, double lon1, double lat2, double lon2)
{
    // dl can reach 345 degrees, as from -170 to 175, and needs no wrapping because the terms built
    // from it repeat every 360 degrees.
    const double p1 = lat1 * kDegToRad, p2 = lat2 * kDegToRad, dl = (lon2 - lon1) * kDegToRad;
    const double h = std::sin((p2 - p1) / 2) * std::sin((p2 - p1) / 2)
        + std::cos(p1) * std::cos(p2) * std::sin(dl / 2) * std::sin(dl / 2);
    const double angle = 2 * std::asin(std::sqrt(h));
    double b = std::atan2(std::sin(dl) * std::cos(p2), std::cos(p1) * std::sin(p2) - std::sin(p1) * std::cos(p2) * std::cos(dl));
    // atan2 gives -180 to 180 degrees; adding 360 before fmod brings that to 0 to 360, so -62.9
    // becomes 297.1.
    b = std::fmod(b * kRadToDeg + 360, 360);
    return {angle * kGreatCircleRadiusKm, b};
}

} // namespace

TEST(GreatCircle, GivesTheDistancesAndBearingsOfTheExamples)
{
    struct Case {
        double lat1, lon1, lat2, lon2, km, kmTol, bearing, bearingTol;
    };
    // Swapping the ends keeps the distance but does not turn the bearing by 180 degrees: 297.1 one
    // way and 55.3 the other, since meridians converge. A quarter of the equator, 10001.9 km,
    // corresponds to a radius of about 6367.4 km.
    const Case cases[] = {
        {45, 9, 40, -74, 6516, 1, 297.1, 0.05},
        {40, -74, 45, 9, 6516, 1, 55.3, 0.05},
        {0, 0, 0, 90, 10001.9, 0.1, 90, 0.01},
        {0, 90, 0, 0, 10001.9, 0.1, 270, 0.01},
    };
    for (const Case& c : cases) {
        const GreatCircleResult r = GreatCircle(c.lat1, c.lon1, c.lat2, c.lon2);
        EXPECT_NEAR(r.distanceKm, c.km, c.kmTol) << c.lat1 << " " << c.lon1 << " -> " << c.lat2 << " " << c.lon2;
        EXPECT_NEAR(r.bearingDeg, c.bearing, c.bearingTol) << c.lat1 << " " << c.lon1 << " -> " << c.lat2 << " " << c.lon2;
    }
}

TEST(GreatCircle, AgreesWithTheStandardSphericalFormulasInEveryQuadrant)
{
    // The 0.001-degree colatitude offset moves results by well under 0.2 km and 0.05 degrees.
    for (double lat1 = -75; lat1 <= 75; lat1 += 25) {
        // The grids for start and end never share a latitude or a longitude, so the points do not
        // coincide and the bearing is defined throughout.
        for (double lon1 = -170; lon1 <= 170; lon1 += 55) {
            for (double lat2 = -80; lat2 <= 80; lat2 += 32) {
                for (double lon2 = -175; lon2 <= 175; lon2 += 43) {
                    const GreatCircleResult r = GreatCircle(lat1, lon1, lat2, lon2);
                    const GreatCircleResult ref = Reference(lat1, lon1, lat2, lon2);
                    EXPECT_NEAR(r.distanceKm, ref.distanceKm, 0.3) << lat1 << " " << lon1 << " " << lat2 << " " << lon2;
                    double db = std::fabs(r.bearingDeg - ref.bearingDeg);
                    // Bearings are compared around the circle: 359.97 and 0.02 differ by 359.95 as
                    // numbers but by 0.05 as directions.
                    db = std::min(db, 360 - db);
                    EXPECT_LT(db, 0.1) << lat1 << " " << lon1 << " " << lat2 << " " << lon2;
                    EXPECT_GE(r.bearingDeg, 0);
                    EXPECT_LT(r.bearingDeg, 360);
                }
            }
        }
    }
}

TEST(GreatCircle, AlongAMeridianAndOverAPoleTheBearingIsNorthOrSouth)
{
    struct Case {
        double lat1, lon1, lat2, lon2, bearing;
    };
    // Longitudes 180 degrees apart, such as 10 and -170, make the shortest path cross the nearer
    // pole, so the bearing is 0 in the north and 180 in the south. 180 and -180 are the same
    // meridian.
    const Case cases[] = {
        {10, 25, 50, 25, 0},    {50, 25, 10, 25, 180},   {-30, -70, 20, -70, 0}, {20, -70, -30, -70, 180},
        {0, 0, 60, 0, 0},       {60, 0, 0, 0, 180},      {10, 180, 40, -180, 0}, {59.26, 24.45, 59.3, 24.45, 0},
        {60, 10, 70, -170, 0},  {-60, 10, -70, -170, 180}, {30, 100, 40, -80, 0}, {-30, 100, -40, -80, 180},
    };
    for (const Case& c : cases) {
        const GreatCircleResult r = GreatCircle(c.lat1, c.lon1, c.lat2, c.lon2);
        double db = std::fabs(r.bearingDeg - c.bearing);
        db = std::min(db, 360 - db);
        EXPECT_LT(db, 0.01) << c.lat1 << " " << c.lon1 << " -> " << c.lat2 << " " << c.lon2 << ": " << r.bearingDeg;
    }
}

TEST(Locator, ConvertsTheExamplesBothWays)
{
    struct Case {
        double lat, lon;
        const char* locator;
        // The way back gives a point inside the sub-square, not the original input. JN65PI spans
        // 45 degrees 20 to 22.5 minutes of latitude, so 45.22 comes back as about 45.21.
        double backLat, backLon;
    };
    const Case cases[] = {
        {45.22, 13.17, "JN65PI", 45.21, 13.17},
        {45.22, -13.17, "IN35II", 45.21, -13.18},
        {-33.52, 151.13, "QF56OD", -33.515, 151.12}, // 33 52 S 151 13 E
        {40.45, -73.58, "FN30AS", 40.46, -73.58},    // 40 45 N 73 58 W
        {-22.54, -43.12, "GG87JC", -22.535, -43.13}, // 22 54 S 43 12 W
        {0.01, 0.01, "JJ00AA", 0.01, 0.02},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LatLonToLocator(c.lat, c.lon), c.locator) << c.lat << " " << c.lon;
        const LocatorPosition p = LocatorToLatLon(c.locator);
        EXPECT_NEAR(p.latitudeDmm, c.backLat, 0.005) << c.locator;
        EXPECT_NEAR(p.longitudeDmm, c.backLon, 0.005) << c.locator;
        EXPECT_EQ(LatLonToLocator(p.latitudeDmm, p.longitudeDmm), c.locator) << "back from " << c.locator;
        EXPECT_TRUE(IsValidLocator(c.locator));
    }
}

TEST(Locator, DecimalDegreesMustBeConvertedToDegreesMinutesFirst)
{
    // 45.3667 degrees is 45 degrees 22 minutes; read as D.MM it would be 45 degrees 36 minutes.
    EXPECT_EQ(LocatorOfDegrees(45.3667, 13.2833), "JN65PI");
    // Taken as D.MM, 45.3667 means 36.67 minutes, which lies in the 15th step of 2.5 minutes,
    // letter O, instead of the 9th, letter I.
    EXPECT_NE(LatLonToLocator(45.3667, 13.2833), "JN65PI");
    struct Case {
        double degrees, dmm;
    };
    // The minutes carry the sign too: -0.5 degrees is -0.30, where the whole degrees are zero and
    // cannot show it.
    const Case cases[] = {{45.5, 45.30}, {-40.2, -40.12}, {13.2833333, 13.17}, {0, 0}, {-0.5, -0.30}};
    for (const Case& c : cases) {
        EXPECT_NEAR(DegreesToDegreesMinutes(c.degrees), c.dmm, 1e-6) << c.degrees;
        EXPECT_NEAR(DegreesMinutesToDegrees(c.dmm), c.degrees, 1e-6) << c.dmm;
    }
}

TEST(Locator, EveryReturnedPointLiesInItsOwnSubSquare)
{
    // Every sub-square of a few squares on both hemispheres and sides.
    for (const char* square : {"JN65", "IN35", "QF56", "FN30", "GG87", "AA00", "RR99"}) {
        // 24 letters on both axes give 576 sub-squares per square. AA00 and RR99 are the
        // south-west and north-east corners of the grid, where a rounding slip would leave the
        // valid range.
        for (char s = 'A'; s <= 'X'; ++s) {
            for (char t = 'A'; t <= 'X'; ++t) {
                const std::string loc = std::string(square) + s + t;
                const LocatorPosition p = LocatorToLatLon(loc);
                EXPECT_EQ(LatLonToLocator(p.latitudeDmm, p.longitudeDmm), loc);
            }
        }
    }
    // Rejected in turn: five characters, lower case, a field letter past R and a sub-square letter
    // past X.
    EXPECT_FALSE(IsValidLocator("JN65P"));
    EXPECT_FALSE(IsValidLocator("jn65pi"));
    EXPECT_FALSE(IsValidLocator("SN65PI"));
    EXPECT_FALSE(IsValidLocator("JN65PY"));
}

TEST(Elementary, FunctionsOfTheOwnArithmetic)
{
    EXPECT_DOUBLE_EQ(Tan(0.5), std::tan(0.5));
    // cos is exactly zero for no double near pi/2, so the guard answers only such an argument.
    EXPECT_NEAR(Tan(kPi / 2), std::sin(kPi / 2) / std::cos(kPi / 2), 1.0);
    EXPECT_DOUBLE_EQ(TanH(0.7), std::tanh(0.7));
    // exp(800) overflows a double, so a plain quotient of exponentials would give no number here;
    // the result has to settle at -1.
    EXPECT_DOUBLE_EQ(TanH(-800), -1.0);
    EXPECT_NEAR(ArTanH(0.5), std::atanh(0.5), 1e-15);
    EXPECT_NEAR(ArTanH(-0.5), -std::atanh(0.5), 1e-15);
    EXPECT_NEAR(Power(2, 10), 1024, 1e-9);
    EXPECT_NEAR(Power(9, 0.5), 3, 1e-12);
}
