#include <gtest/gtest.h>

#include <cmath>

#include "orbit/Angles.h"
#include "orbit/SatelliteState.h"
#include "orbit/ScheduleFormat.h"
#include "orbit/StationInfo.h"
#include "tests/orbit/OrbitTestSupport.h"

using namespace tarvik::orbit;
using namespace tarvik::orbit::test;

namespace {

// A low orbit near 51.6° with a beacon, epoch 1 January 1995.
SatelliteRecord LowOrbit(double beacon = 0.0)
{
    KeplerElements e;
    e.epoch = 95001.0;
    e.meanAnomaly = 10.0;
    e.meanMotion = 15.5;
    e.inclination = 51.6;
    e.eccentricity = 0.0005;
    e.argPerigee = 80.0;
    e.raan = 200.0;
    e.epochRev = 5000.0;
    SatelliteRecord r = MakeRecord("LOW", e);
    r.beaconMHz = beacon;
    return r;
}

constexpr double kLat = 52.0, kLon = 4.5, kHeight = 10.0;

} // namespace

TEST(AngleFunctions, BranchesAndLimits)
{
    struct Case {
        const char* what;
        double value, expected;
    };
    const Case cases[] = {
        {"ArcSin(1)", ArcSin(1.0), kPi / 2},
        {"ArcSin(-1)", ArcSin(-1.0), -kPi / 2},
        {"ArcSin(0.5)", ArcSin(0.5), kPi / 6},
        {"ArcSin(0)", ArcSin(0.0), 0.0},
        {"ArcSin(1 + rounding)", ArcSin(1.0000000000000002), kPi / 2},
        {"ArcCos(0)", ArcCos(0.0), kPi / 2},
        {"ArcCos(1)", ArcCos(1.0), 0.0},
        {"ArcCos(-1)", ArcCos(-1.0), kPi},
        {"ArcCos(0.5)", ArcCos(0.5), kPi / 3},
        {"ArcCos(-0.5)", ArcCos(-0.5), 2 * kPi / 3},
        {"ArcCos(1.5) marker", ArcCos(1.5), 10.0},
        {"ArcCos(-1.5) marker", ArcCos(-1.5), 10.0},
        {"AngleOfXY(0, 1)", AngleOfXY(0, 1), kPi / 2},
        {"AngleOfXY(0, 0)", AngleOfXY(0, 0), kPi / 2},
        {"AngleOfXY(0, -1)", AngleOfXY(0, -1), 4.71238898038},
        {"AngleOfXY(1, 0)", AngleOfXY(1, 0), 0.0},
        {"AngleOfXY(-1, 0)", AngleOfXY(-1, 0), kPi},
        {"AngleOfXY(1, 1)", AngleOfXY(1, 1), kPi / 4},
        {"AngleOfXY(-1, 1)", AngleOfXY(-1, 1), 3 * kPi / 4},
        {"AngleOfXY(-1, -1)", AngleOfXY(-1, -1), 5 * kPi / 4},
        {"AngleOfXY(1, -1)", AngleOfXY(1, -1), 7 * kPi / 4},
        {"Azimuth north", ObserverAzimuth(0, 1), 0.0},
        {"Azimuth east (n = 0)", ObserverAzimuth(1, 0), 90.0},
        {"Azimuth west (n = 0)", ObserverAzimuth(-1, 0), 270.0},
        {"Azimuth due south (e = 0)", ObserverAzimuth(0, -1), 180.0},
        {"Azimuth south-west", ObserverAzimuth(-1, -1), 225.0},
        {"Azimuth north-west", ObserverAzimuth(-1, 1), 315.0},
        {"Azimuth a hair west of north", ObserverAzimuth(-1e-18, 1), 0.0},
    };
    // The degree factor 57.2957795132 has twelve digits: 1e-9 of 360°.
    for (const Case& c : cases)
        EXPECT_NEAR(c.value, c.expected, 1e-9) << c.what;
}

TEST(ComputeSatelliteState, GeostationaryDueSouth)
{
    // A geostationary satellite on the station's meridian stands due south
    // at the elevation of plane geometry: atan((cos φ − R⊕/r) / sin φ).
    KeplerElements e;
    e.epoch = 95001.0;
    e.meanMotion = 1.00273791;
    e.raan = 0;
    SatelliteRecord r = MakeRecord("GEO", e);
    const CalendarTime t = Utc(1995, 1, 1, 6, 0);
    OrbitModel probe(r);
    const double lon = ComputeSatelliteState(probe, t, 45.0, 0.0, 0.0).subLon;
    r.elements.raan = -lon;
    OrbitModel model(r);
    const SatelliteState s = ComputeSatelliteState(model, t, 45.0, 0.0, 0.0);
    EXPECT_NEAR(s.subLon, 0.0, 1e-9);
    EXPECT_NEAR(s.subLat, 0.0, 1e-12);
    EXPECT_NEAR(s.azimuth, 180.0, 1e-8);
    const double geometric = std::atan((std::cos(45 * kShortDegToRad) - 6371.0 / 42164.0) / std::sin(45 * kShortDegToRad));
    EXPECT_NEAR(s.elevation, geometric * kShortRadToDeg, 0.2);
    EXPECT_NEAR(s.heightKm, 42164.0 - 6378.14, 1.0);
    EXPECT_NEAR(s.rangeKm, 37850.0, 100.0);
}

TEST(ComputeSatelliteState, DopplerIsTheBeaconShiftOfTheRangeRate)
{
    OrbitModel silent(LowOrbit(0.0));
    OrbitModel beacon(LowOrbit(145.8));
    int receding = 0, approaching = 0;
    for (int minute = 0; minute < 24 * 60; minute += 7) {
        for (int hundredths : {0, 50}) {
            const CalendarTime t = Utc(1995, 1, 1, minute / 60, minute % 60, 10, hundredths);
            const SatelliteState quiet = ComputeSatelliteState(silent, t, kLat, kLon, kHeight);
            EXPECT_EQ(quiet.dopplerHz, 0.0);
            const SatelliteState s = ComputeSatelliteState(beacon, t, kLat, kLon, kHeight);
            // Range two whole seconds later, from the model without beacon.
            const CalendarTime later = Utc(1995, 1, 1, minute / 60, minute % 60, 12, 0);
            const double rho2 = ComputeSatelliteState(silent, later, kLat, kLon, kHeight).rangeKm;
            const double seconds = 2.0 - hundredths / 100.0;
            const double rate = (rho2 - s.rangeKm) / seconds; // km/s
            EXPECT_NEAR(s.dopplerHz, -rate / 299792.5 * 145.8e6, 0.05) << minute;
            // Everything else is the state without beacon.
            EXPECT_EQ(s.azimuth, quiet.azimuth);
            EXPECT_EQ(s.rangeKm, quiet.rangeKm);
            (rate > 0 ? receding : approaching) += 1;
            if (rate > 0)
                EXPECT_LT(s.dopplerHz, 0.0);
            else
                EXPECT_GT(s.dopplerHz, 0.0);
        }
    }
    EXPECT_GT(receding, 10);
    EXPECT_GT(approaching, 10);
    // 5 km/s receding at 145.8 MHz.
    EXPECT_NEAR(-5.0 / 299792.5 * 145.8e6, -2431.7, 0.1);
}

TEST(ComputeSatelliteState, AttitudeValuesOnlyWithKnownAttitude)
{
    struct Case {
        double lat, lon;
        bool known;
    };
    const Case cases[] = {
        {1000, 1000, false}, {0, 0, true}, {360.9, 999.9, true}, {361, 0, false}, {0, 1000, false}, {-45, -200, true},
    };
    for (const Case& c : cases) {
        SatelliteRecord r = LowOrbit();
        r.attitudeLat = c.lat;
        r.attitudeLon = c.lon;
        EXPECT_EQ(r.AttitudeKnown(), c.known) << c.lat << "/" << c.lon;
        OrbitModel model(r);
        for (int hour = 0; hour < 24; hour += 5) {
            const SatelliteState s = ComputeSatelliteState(model, Utc(1995, 1, 2, hour), kLat, kLon, kHeight);
            if (!c.known) {
                EXPECT_EQ(s.squint, 1000.0);
                EXPECT_EQ(s.illumination, 1000.0);
                EXPECT_EQ(s.sunAngle, 1000.0);
                continue;
            }
            EXPECT_GE(s.squint, 0.0);
            EXPECT_LE(s.squint, 180.0);
            EXPECT_GE(s.sunAngle, -90.0);
            EXPECT_LE(s.sunAngle, 90.0);
            // illumination = 100 sin(angle to the sun) = 100 cos(sunAngle)
            EXPECT_NEAR(s.illumination, 100.0 * std::cos(s.sunAngle * kShortDegToRad), 1e-6);
        }
    }
}

TEST(ComputeSatelliteState, SquintIsTheAngleBetweenSpinAxisAndStation)
{
    // Spin axis along the orbit normal (ALAT 90): seen from the station the
    // squint is 90° plus the station's angle above the orbit plane.
    SatelliteRecord r = LowOrbit();
    r.attitudeLat = 90.0;
    r.attitudeLon = 0.0;
    OrbitModel model(r);
    const CalendarTime t = Utc(1995, 1, 1, 3, 0);
    const SatelliteState s = ComputeSatelliteState(model, t, kLat, kLon, kHeight);
    const OrbitPosition pos = PropagatePosition(model, model.TimeSinceEpoch(t));
    const StationVectors& st = model.station();
    const Vec3 toStation{-st.range.x, -st.range.y, -st.range.z};
    // The Earth-fixed axis is the orbit normal turned with the Earth.
    const double cosAngle = Dot(pos.spinEarth, toStation) / Length(toStation);
    EXPECT_NEAR(s.squint, std::acos(cosAngle) * kShortRadToDeg, 1e-6);
    EXPECT_NEAR(Length(pos.spinEarth), 1.0, 1e-12);
    // 90° through the twelve-digit radian factor is not exactly π/2.
    EXPECT_NEAR(pos.spinCelestial.x, pos.normal.x, 1e-11);
    EXPECT_NEAR(pos.spinCelestial.y, pos.normal.y, 1e-11);
    EXPECT_NEAR(pos.spinCelestial.z, pos.normal.z, 1e-11);
}

TEST(ComputeSatelliteState, ModeByPhaseWindow)
{
    struct Case {
        const char* what;
        std::array<TransponderMode, 4> modes;
        double phase;
        const char* expected;
    };
    const Case cases[] = {
        {"mode 1 off hides the others", {{{"A", 0, 0}, {"B", 10, 100}, {}, {}}}, 50, "N/A"},
        {"later mode overrides", {{{"A", 0, 128}, {"B", 100, 200}, {}, {}}}, 110, "B"},
        {"first mode only", {{{"A", 0, 128}, {"B", 100, 200}, {}, {}}}, 99, "A"},
        {"inclusive upper bound", {{{"A", 0, 128}, {"B", 100, 200}, {}, {}}}, 200, "B"},
        {"no window holds", {{{"A", 0, 128}, {"B", 130, 200}, {}, {}}}, 129, "N/A"},
        {"no wrap through 0", {{{"A", 240, 20}, {}, {}, {}}}, 250, "N/A"},
        {"no wrap, low side", {{{"A", 240, 20}, {}, {}, {}}}, 5, "N/A"},
        {"mode 4 after an off mode 3", {{{"A", 1, 50}, {"B", 51, 100}, {}, {"S", 60, 70}}}, 65, "S"},
        {"a window of phase 0", {{{"A", 0, 1}, {}, {}, {}}}, 0, "A"},
    };
    for (const Case& c : cases) {
        SatelliteRecord r = LowOrbit();
        r.modes = c.modes;
        EXPECT_EQ(ModeForPhase(r, c.phase), c.expected) << c.what;
    }
    // The state carries the mode of its own phase.
    SatelliteRecord r = LowOrbit();
    r.modes = {{{"LOW", 0, 127}, {"HIGH", 128, 255}, {}, {}}};
    OrbitModel model(r);
    for (int minute = 0; minute < 100; minute += 3) {
        const SatelliteState s = ComputeSatelliteState(model, Utc(1995, 1, 1, 0, minute), kLat, kLon, kHeight);
        EXPECT_EQ(s.modeName, s.phase < 128 ? "LOW" : "HIGH") << s.phase;
    }
}

TEST(ComputeSatelliteState, ValuesStayInTheirRangesOverADay)
{
    OrbitModel model(LowOrbit(435.0));
    double lastOrbit = -1;
    for (int minute = -300; minute < 24 * 60; ++minute) {
        const int m = minute + 300;
        const CalendarTime t = minute < 0 ? Utc(1994, 12, 31, 19 + m / 60, m % 60) : Utc(1995, 1, 1, minute / 60, minute % 60);
        const SatelliteState s = ComputeSatelliteState(model, t, kLat, kLon, kHeight);
        ASSERT_GE(s.azimuth, 0.0);
        ASSERT_LT(s.azimuth, 360.0);
        ASSERT_GE(s.elevation, -90.0);
        ASSERT_LE(s.elevation, 90.0);
        ASSERT_GT(s.subLon, -180.0);
        ASSERT_LE(s.subLon, 180.0);
        ASSERT_LE(std::fabs(s.subLat), 51.7);
        ASSERT_GE(s.phase, 0.0);
        ASSERT_LE(s.phase, 255.0);
        ASSERT_EQ(s.phase, std::trunc(s.phase));
        ASSERT_EQ(s.orbitNumber, std::trunc(s.orbitNumber));
        ASSERT_NEAR(s.heightKm, 6378.14 * 0 + std::hypot(s.orbitX, s.orbitY) - 6378.14, 1e-6);
        ASSERT_LT(std::fabs(s.dopplerHz), 435e6 * 8.0 / 299792.5);
        ASSERT_TRUE(s.eclipse == 0.0 || s.eclipse == 1.0 || s.eclipse == -1.0);
        ASSERT_EQ(s.squint, 1000.0);
        if (minute >= 0) {
            ASSERT_GE(s.orbitNumber, lastOrbit);
            lastOrbit = s.orbitNumber;
        } else {
            // Before epoch the orbit number counts back from the epoch's.
            ASSERT_LE(s.orbitNumber, 5000.0);
        }
    }
    EXPECT_EQ(lastOrbit, 5000.0 + std::trunc((10.0 / 360.0) + 15.5 * (1439.0 / 1440.0)));
}

TEST(ComputeSatelliteState, KeepsTheStationVectorsInTheModel)
{
    OrbitModel model(LowOrbit());
    StationInfo station;
    station.SetPosition(-33.9, 151.2);
    station.heightM = 58.0;
    ComputeSatelliteState(model, Utc(1995, 1, 1, 1, 0), station);
    const StationVectors& st = model.station();
    EXPECT_NEAR(st.latRad, -33.9 * kShortDegToRad, 1e-15);
    EXPECT_NEAR(st.HT, 0.058, 1e-15);
    EXPECT_NEAR(Length(st.U), 1.0, 1e-15);
    EXPECT_NEAR(Dot(st.U, st.E), 0.0, 1e-15);
    EXPECT_NEAR(Dot(st.U, st.N), 0.0, 1e-15);
    // On the ellipsoid: (x² + y²) / RE² + z² / RP² = 1 at zero height.
    const StationVectors ground = MakeStationVectors(model.parameters(), -33.9, 151.2, 0.0);
    const double re = model.parameters().RE, rp = model.parameters().RP;
    EXPECT_NEAR((ground.O.x * ground.O.x + ground.O.y * ground.O.y) / (re * re) + ground.O.z * ground.O.z / (rp * rp),
                1.0, 1e-12);
}

TEST(ComputeSatelliteState, StraightOverheadIsNinetyDegrees)
{
    // An equatorial orbit seen from the equator point under it: the range
    // vector lies along the station's up vector, u = 1 to rounding.
    KeplerElements e;
    e.epoch = 95001.0;
    e.meanMotion = 14.0;
    OrbitModel model(MakeRecord("EQ", e));
    const CalendarTime t = Utc(1995, 1, 1, 2, 0);
    const double lon = ComputeSatelliteState(model, t, 0.0, 0.0, 0.0).subLon;
    const SatelliteState s = ComputeSatelliteState(model, t, 0.0, lon, 0.0);
    EXPECT_NEAR(s.elevation, 90.0, 1e-5);
    EXPECT_NEAR(s.rangeKm, s.heightKm, 1e-6);
}

// In the last 256th of a revolution before perigee (M just below 0, from a
// negative mean anomaly or before the epoch) the phase reads 0, never "-0".
TEST(ComputeSatelliteState, PhaseJustBeforePerigeeIsZeroNotMinusZero)
{
    struct Case {
        const char* what;
        double meanAnomaly;
        CalendarTime at;
        const char* phase;
    } const cases[] = {
        {"negative mean anomaly at the epoch", -0.5, Utc(1995, 1, 1), "  0"},
        {"ten seconds before the epoch", 0.5, Utc(1994, 12, 31, 23, 59, 50), "  0"},
        {"last 256th after perigee", 359.0, Utc(1995, 1, 1), "255"},
    };
    for (const Case& c : cases) {
        SatelliteRecord r = LowOrbit();
        r.elements.meanAnomaly = c.meanAnomaly;
        OrbitModel model(r);
        const SatelliteState s = ComputeSatelliteState(model, c.at, kLat, kLon, kHeight);
        EXPECT_FALSE(std::signbit(s.phase)) << c.what;
        EXPECT_EQ(tarvik::orbit::Str(s.phase, 3, 0), c.phase) << c.what;
    }
}
