#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "orbit/Angles.h"
#include "orbit/Geodesy.h"
#include "tests/support/TestSupport.h"

using namespace tarvik::orbit;

namespace {

/// The standard spherical formulas: central angle by haversine, initial bearing by atan2.
GreatCircleResult Reference(double lat1, double lon1, double lat2, double lon2)
{
    const double p1 = lat1 * kShortDegToRad, p2 = lat2 * kShortDegToRad, dl = (lon2 - lon1) * kShortDegToRad;
    const double h = std::sin((p2 - p1) / 2) * std::sin((p2 - p1) / 2)
        + std::cos(p1) * std::cos(p2) * std::sin(dl / 2) * std::sin(dl / 2);
    const double angle = 2 * std::asin(std::sqrt(h));
    double b = std::atan2(std::sin(dl) * std::cos(p2), std::cos(p1) * std::sin(p2) - std::sin(p1) * std::cos(p2) * std::cos(dl));
    b = std::fmod(b * kShortRadToDeg + 360, 360);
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

namespace {

// Maidenhead locators as the standard defines them, computed in whole units
// from the decimal text of a D.MM position. Each input line is "LAT LON"; each output
// line gives the locator of the point and then, comma-separated, every
// locator whose sub-square holds the point (two or four on a boundary).
const char* const kMaidenheadReference = R"(import sys

U = 10**6                          # units per minute of arc (the texts have at most 8 decimals)
DEG = 60 * U

def units(text):
    """D.MM text (degrees, then the minutes as the first two decimals)."""
    sign = -1 if text.startswith("-") else 1
    whole, _, decimals = text.lstrip("+-").partition(".")
    assert len(decimals) <= 8
    return sign * (int(whole) * DEG + int((decimals + "0" * 8)[:8]))

def locator(x, y):                 # east of 180 W and north of 90 S: fields 20 x 10 degrees,
    return (chr(65 + x // (20 * DEG)) + chr(65 + y // (10 * DEG))          # squares 2 x 1 degrees,
            + str(x % (20 * DEG) // (2 * DEG)) + str(y % (10 * DEG) // DEG) # sub-squares 5 x 2.5 minutes
            + chr(65 + x % (2 * DEG) // (5 * U)) + chr(65 + y % DEG * 2 // (5 * U)))

for line in sys.stdin:
    lat_text, lon_text = line.split()
    x = (units(lon_text) + 180 * DEG) % (360 * DEG)
    y = min(max(units(lat_text) + 90 * DEG, 0), 180 * DEG - 1)
    xs = [x] + ([(x - 1) % (360 * DEG)] if x % (5 * U) == 0 else [])
    ys = [y] + ([y - 1] if 2 * y % (5 * U) == 0 and y > 0 else [])
    print(locator(x, y), ",".join(sorted({locator(a, b) for a in xs for b in ys})))
)";

struct DmmPosition {
    std::string lat, lon;
};

std::string Dmm(int sign, int degrees, double minutes, int decimals)
{
    // Minutes as the decimals: 45 degrees 22.5 minutes is "45.225".
    char text[40];
    std::snprintf(text, sizeof text, "%s%d.%0*.*f", sign < 0 ? "-" : "", degrees, decimals + (decimals > 0 ? 3 : 2),
                  decimals, minutes);
    std::string s = text;
    // "%0*.*f" puts the minutes' own point after the first two digits: drop it.
    const std::size_t point = s.find('.', s.find('.') + 1);
    if (point != std::string::npos)
        s.erase(point, 1);
    return s;
}

std::string WholeDegrees(int degrees)
{
    return std::to_string(degrees) + ".00";
}

} // namespace

TEST(Locator, AgreesWithTheStandardAtWholeDegreesEdgesAndRandomPoints)
{
    struct Group {
        const char* name;
        std::vector<DmmPosition> positions;
    };
    std::vector<Group> groups(4);
    groups[0].name = "whole degrees";
    for (int lat = -89; lat <= 89; ++lat)
        for (int lon = -179; lon <= 180; ++lon)
            groups[0].positions.push_back({WholeDegrees(lat), WholeDegrees(lon)});

    // Whole minutes around corners of squares and fields, and the sub-square
    // boundaries (multiples of 5 minutes of longitude, 2.5 of latitude) of a
    // whole square, in all four quadrants; and the poles and the date line.
    groups[1].name = "whole minutes and edges";
    for (int latSign : {1, -1}) {
        for (int lonSign : {1, -1}) {
            for (const auto& [cornerLat, cornerLon] : {std::pair{45, 14}, std::pair{40, 20}}) {
                for (int dy = -10; dy <= 10; ++dy) {
                    for (int dx = -10; dx <= 10; ++dx) {
                        const int y = cornerLat * 60 + dy, x = cornerLon * 60 + dx;
                        groups[1].positions.push_back(
                            {Dmm(latSign, y / 60, y % 60, 0), Dmm(lonSign, x / 60, x % 60, 0)});
                    }
                }
            }
            for (int j = 0; j <= 24; ++j)
                for (int i = 0; i <= 24; ++i)
                    groups[1].positions.push_back({Dmm(latSign, 45 + j / 24, (j % 24) * 2.5, 1),
                                                   Dmm(lonSign, 14 + i / 12, (i % 12) * 5.0, 0)});
        }
    }
    for (const char* lat : {"-90.00", "-89.59", "-0.01", "0.00", "0.01", "89.59", "90.00"})
        for (const char* lon : {"-180.00", "-179.59", "-0.01", "0.00", "0.01", "179.59", "180.00"})
            groups[1].positions.push_back({lat, lon});

    groups[2].name = "random points";
    std::uint64_t seed = 20250101;
    const auto next = [&seed](int n) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return int((seed >> 33) % std::uint64_t(n));
    };
    for (int k = 0; k < 10000; ++k)
        groups[2].positions.push_back({Dmm(next(2) ? 1 : -1, next(90), next(600000) / 10000.0, 4),
                                       Dmm(next(2) ? 1 : -1, next(180), next(600000) / 10000.0, 4)});

    // The returned point of every sub-square of a few squares, read back.
    groups[3].name = "points of LocatorToLatLon";
    for (const char* square : {"JN65", "IN35", "QF56", "FN30", "AA00", "RR99", "JJ00", "II99"})
        for (char s = 'A'; s <= 'X'; ++s)
            for (char t = 'A'; t <= 'X'; ++t) {
                char text[2][24];
                const LocatorPosition p = LocatorToLatLon(std::string(square) + s + t);
                std::snprintf(text[0], sizeof text[0], "%.2f", p.latitudeDmm);
                std::snprintf(text[1], sizeof text[1], "%.2f", p.longitudeDmm);
                groups[3].positions.push_back({text[0], text[1]});
            }

    tarvik::test::TempDir dir;
    {
        std::ofstream script(dir / "maidenhead.py");
        script << kMaidenheadReference;
        std::ofstream in(dir / "in.txt");
        for (const Group& g : groups)
            for (const DmmPosition& p : g.positions)
                in << p.lat << ' ' << p.lon << '\n';
    }
    const std::string command = tarvik::test::OutsideProgram("python3") + " " + (dir / "maidenhead.py").string()
                                + " < " + (dir / "in.txt").string() + " > " + (dir / "out.txt").string();
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream out(dir / "out.txt");
    for (const Group& g : groups) {
        int same = 0, inside = 0, shown = 0;
        for (const DmmPosition& p : g.positions) {
            std::string line, standard, holders;
            ASSERT_TRUE(std::getline(out, line)) << "the reference stopped early";
            std::istringstream(line) >> standard >> holders;
            const std::string ours = LatLonToLocator(std::strtod(p.lat.c_str(), nullptr), std::strtod(p.lon.c_str(), nullptr));
            same += ours == standard;
            const bool holds = ("," + holders + ",").find("," + ours + ",") != std::string::npos;
            inside += holds;
            if (ours != standard && shown++ < 10)
                ADD_FAILURE() << g.name << ": " << p.lat << " " << p.lon << " gives " << ours << ", the standard "
                              << standard << (holds ? " (a sub-square that meets there)" : "");
        }
        std::cout << g.name << ": " << g.positions.size() << " positions, " << same << " the standard's locator, "
                  << inside << " in a sub-square that holds the point\n";
        EXPECT_EQ(same, int(g.positions.size())) << g.name;
    }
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
