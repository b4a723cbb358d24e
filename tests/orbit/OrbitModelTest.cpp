#include <gtest/gtest.h>

#include <cmath>

#include "orbit/Angles.h"
#include "orbit/OrbitModel.h"
#include "orbit/SatelliteList.h"
#include "orbit/SatelliteState.h"
#include "stream/Real48.h"
#include "tests/orbit/OrbitTestSupport.h"

using namespace tarvik::orbit;
using namespace tarvik::orbit::test;
using tarvik::stream::ByteReader;
using tarvik::stream::ByteWriter;
using tarvik::stream::StreamError;

namespace {

// Builds elements for epoch 95001.0, the start of 1 January 1995, at revolution 1000. The defaults
// give a circular orbit starting at perigee, so a test passes only what it varies.
KeplerElements Elements(double n, double e = 0.0, double m0 = 0.0)
{
    KeplerElements k;
    k.epoch = 95001.0;
    k.meanAnomaly = m0;
    k.meanMotion = n;
    k.inclination = 51.6;
    k.eccentricity = e;
    k.argPerigee = 30.0;
    k.raan = 120.0;
    k.epochRev = 1000.0;
    return k;
}

} // namespace

TEST(OrbitModel, SemiMajorAxisFromMeanMotion)
{
    struct Case {
        double n, a0, tolerance;
    };
    // The axis follows Kepler's third law, with a cubed times n squared constant: from 14 to 2
    // revolutions a day it grows by 7 to the power 2/3, about 3.66, from 7272 to 26610 km. The
    // value 1.0027379 is one turn per sidereal day, the geostationary orbit.
    const Case cases[] = {
        {14.0, 7272.0, 1.0},
        {2.0, 26610.0, 1.0},
        {1.0027379, 42164.0, 1.0},
        {0.0, 99999999.0, 0.0}, // no division by zero
    };
    for (const Case& c : cases) {
        const OrbitModel model(MakeRecord("S", Elements(c.n)));
        EXPECT_NEAR(model.parameters().A0, c.a0, c.tolerance) << c.n;
    }
    const OrbitModel none(MakeRecord("S", Elements(0.0)));
    EXPECT_EQ(none.parameters().DC, 0.0);
    // Without mean motion the position must still come out as a finite number.
    const OrbitPosition pos = PropagatePosition(none, 1.0);
    EXPECT_TRUE(std::isfinite(pos.R));
}

TEST(OrbitModel, SecularRatesHaveTheJ2Signs)
{
    // Below 63.4° the perigee advances, above it regresses; the node of a
    // prograde orbit regresses, of a retrograde one advances (sun-synchronous
    // at 98° gains 360° a year).
    KeplerElements iss = Elements(15.54);
    const OrbitModel low(MakeRecord("ISS", iss));
    EXPECT_NEAR(low.parameters().QD * kShortRadToDeg, -5.0, 0.1);
    EXPECT_NEAR(low.parameters().WD * kShortRadToDeg, 3.7, 0.2);
    KeplerElements sso = Elements(14.12);
    sso.inclination = 99.12;
    const OrbitModel polar(MakeRecord("NOAA", sso));
    EXPECT_NEAR(polar.parameters().QD * kShortRadToDeg, 360.0 / 365.2422 * 1.0, 0.12);
    EXPECT_LT(polar.parameters().WD, 0.0);
}

TEST(OrbitModel, EpochDayNumberCountsFromTheReferenceYear)
{
    struct Case {
        double epoch;
        double DE;
    };
    const Case cases[] = {
        // 19xx epochs: Int(94 × 365.25) − Int(84 × 365.25) + TE, as with two digits.
        {95123.5, 34333.0 - 30681.0 + 123.5},
        {85001.0, 1.0},
        {57001.0, std::trunc(1956 * 365.25) - 724656.0 + 1.0},
        // 20xx epochs with the full year: 2017 × 365.25 → 736709, 1984 × 365.25 = 724656.
        {18020.89808844, 736709.0 - 724656.0 + 20.89808844},
        {0.5, 730134.0 - 724656.0 + 0.5}, // 2000: Int(1999 × 365.25) = 730134
        {56366.0, std::trunc(2055 * 365.25) - 724656.0 + 366.0},
    };
    for (const Case& c : cases) {
        KeplerElements k = Elements(14.0);
        k.epoch = c.epoch;
        const OrbitModel m(MakeRecord("S", k));
        EXPECT_NEAR(m.parameters().DE, c.DE, 1e-7) << c.epoch;
        const OrbitParameters& p = m.parameters();
        EXPECT_DOUBLE_EQ(p.GHAE, p.G0 * kShortDegToRad + p.DE * p.WE);
        EXPECT_DOUBLE_EQ(p.MRSE, p.G0 * kShortDegToRad + p.DE * p.WW + kPi);
        EXPECT_DOUBLE_EQ(p.MASE, (p.MAS0 + p.MASD * p.DE) * kShortDegToRad);
    }
}

TEST(PropagatePosition, CircularOrbitAndEpoch)
{
    OrbitModel model(MakeRecord("S", Elements(14.0, 0.0, 40.0)));
    const OrbitParameters& p = model.parameters();
    // T = 0: M = M0, RN = epochRev, A = A0, node and perigee as at epoch.
    const OrbitPosition at0 = PropagatePosition(model, 0.0);
    EXPECT_DOUBLE_EQ(at0.M, p.M0);
    EXPECT_EQ(at0.RN, 1000.0);
    EXPECT_DOUBLE_EQ(at0.A, p.A0);
    EXPECT_DOUBLE_EQ(at0.R, p.A0);
    // With zero eccentricity the eccentric anomaly equals M, so X and Y are a plain cosine and
    // sine of it.
    EXPECT_NEAR(at0.X, p.A0 * std::cos(p.M0), 1e-9);
    EXPECT_NEAR(at0.Y, p.A0 * std::sin(p.M0), 1e-9);
    // The normal is the unit vector across the orbit plane; its z part is the cosine of the
    // inclination, and its x and y parts follow the node.
    EXPECT_NEAR(at0.normal.x, p.SI * std::sin(p.O0), 1e-15);
    EXPECT_NEAR(at0.normal.y, -p.SI * std::cos(p.O0), 1e-15);
    EXPECT_NEAR(at0.normal.z, p.CI, 1e-15);
    // The position lies on the sphere of radius R in both frames.
    EXPECT_NEAR(Length(at0.earth), at0.R, 1e-8);
    EXPECT_NEAR(Length(at0.celestial), at0.R, 1e-8);
    // Argument of latitude M0 + W0 gives the height above the equator.
    EXPECT_NEAR(at0.celestial.z, p.A0 * std::sin(p.M0 + p.W0) * p.SI, 1e-8);
}

TEST(PropagatePosition, OrbitNumberStepsAtPerigee)
{
    KeplerElements k = Elements(1.0, 0.1, 350.0);
    const OrbitModel model(MakeRecord("S", k));
    const OrbitPosition pos = PropagatePosition(model, 0.1);
    EXPECT_NEAR(pos.M, 26.0 * kShortDegToRad, 1e-9);
    EXPECT_EQ(pos.RN, 1001.0);
    // Backwards the reduced M is negative, and the revolutions count down
    // only once a whole one has passed.
    const OrbitPosition back = PropagatePosition(model, -0.5);
    EXPECT_NEAR(back.M, 170.0 * kShortDegToRad, 1e-9);
    EXPECT_EQ(back.RN, 1000.0);
    const OrbitPosition before = PropagatePosition(model, -1.1);
    EXPECT_NEAR(before.M, -46.0 * kShortDegToRad, 1e-9);
    EXPECT_EQ(before.RN, 1000.0);
    const OrbitPosition farBack = PropagatePosition(model, -2.5);
    EXPECT_EQ(farBack.RN, 999.0);
    EXPECT_GT(farBack.M, -kTwoPi);
    EXPECT_LE(farBack.M, 0.0);
}

TEST(PropagatePosition, DecayShrinksTheOrbitAndSpeedsItUp)
{
    KeplerElements k = Elements(15.5);
    const OrbitModel still(MakeRecord("S", k));
    k.decayRate = 0.001;
    const OrbitModel decaying(MakeRecord("S", k));
    const double T = 3.25;
    const OrbitPosition a = PropagatePosition(still, T);
    const OrbitPosition b = PropagatePosition(decaying, T);
    EXPECT_LT(b.A, a.A);
    // dt grows with time and is positive for a positive decay rate, so the axis shrinks by 4 dt
    // while the mean motion gains 3 dt.
    const double dt = decaying.parameters().DC * T * 0.5;
    EXPECT_NEAR(b.A, decaying.parameters().A0 * (1 - 4 * dt), 1e-9);
    // M = N0 T (1 + 3 DT) + M0, before reduction.
    const double m = decaying.parameters().N0 * T * (1 + 3 * dt);
    // M is reduced to one turn, so the whole revolutions are added back. After 3.25 days at 15.5 a
    // day there are about 50 of them, and the reduced angles alone could not be compared.
    EXPECT_NEAR(b.M + (b.RN - 1000.0) * kTwoPi, m, 1e-9);
    EXPECT_GT(b.M + (b.RN - 1000.0) * kTwoPi, a.M + (a.RN - 1000.0) * kTwoPi);
}

TEST(PropagatePosition, KeplerSolutionForHighEccentricity)
{
    // The angles lie on both sides of apogee at 180 and close to perigee at 0, where the speed
    // changes most.
    for (double m0 : {1.0, 45.0, 179.0, 181.0, 300.0, 359.0}) {
        const OrbitModel model(MakeRecord("M", Elements(2.0, 0.74, m0)));
        const OrbitParameters& p = model.parameters();
        const OrbitPosition pos = PropagatePosition(model, 0.0);
        // R = A (1 − e cos E) and X = A (cos E − e): eliminate E and check the
        // ellipse; then Kepler's equation to the iteration's 0.002 rad.
        const double cosE = pos.X / pos.A + p.e;
        EXPECT_NEAR(pos.R, pos.A * (1 - p.e * cosE), 1e-6);
        const double sinE = pos.Y / p.B0;
        // atan2 uses the signs of both parts and so finds the right half of the ellipse, which an
        // arccosine of cosE could not tell.
        const double E = std::atan2(sinE, cosE);
        // E from atan2 is negative in the second half of the orbit while M0 runs up to 359
        // degrees; remainder removes the whole turn between them.
        double residual = std::remainder(E - p.e * sinE - p.M0, kTwoPi);
        // An error d in E changes E - e sin E by at most (1 + e) d, which gives this bound.
        EXPECT_LT(std::fabs(residual), 0.002 * (1 + p.e)) << m0;
    }
}

TEST(ReloadOrbitModel, TakesTheListEntryOfItsName)
{
    OrbitModel model(MakeRecord("AO-10", Elements(2.0, 0.6)));
    SatelliteList list;
    KeplerElements newer = Elements(2.1, 0.6);
    newer.epoch = 95002.0;
    list.Insert(MakeRecord("AO-10", newer));
    list.Insert(MakeRecord("UO-11", Elements(14.0)));
    EXPECT_TRUE(ReloadOrbitModel(model, list));
    EXPECT_EQ(model.record().elements, newer);
    // The derived parameters must be computed anew along with the record, or propagation would go
    // on with the old mean motion.
    EXPECT_NEAR(model.parameters().N0, 2.1 * kTwoPi, 1e-12);

    OrbitModel other(MakeRecord("RS-12", Elements(13.0)));
    const OrbitParameters before = other.parameters();
    EXPECT_FALSE(ReloadOrbitModel(other, list));
    EXPECT_EQ(other.parameters().N0, before.N0);
}

TEST(OrbitModelStoredForm, SeventyRealsThenTheRecord)
{
    SatelliteRecord r = MakeRecord("AO-13", Elements(2.1, 0.7, 10.0));
    r.beaconMHz = 145.812;
    r.attitudeLat = 0.0;
    r.attitudeLon = 180.0;
    r.elements.decayRate = 1e-6;
    OrbitModel model(r);
    ComputeSatelliteState(model, Utc(1995, 1, 2, 3, 4, 5), 52.0, 4.5, 12.0);

    ByteWriter w;
    WriteOrbitModel(w, model);
    const auto& bytes = w.bytes();
    ASSERT_EQ(bytes.size(), 2u + 70u * 6u + 165u);
    EXPECT_EQ(bytes[0], 152);
    EXPECT_EQ(bytes[1], 0);
    auto real = [&](int number) { return tarvik::stream::DecodeReal48(bytes.data() + 2 + 6 * (number - 1)); };
    const OrbitParameters& p = model.parameters();
    EXPECT_EQ(real(1), 0.0);   // reserved
    EXPECT_EQ(real(2), 95.0);  // YE
    EXPECT_EQ(real(3), 1.0);   // TE
    EXPECT_NEAR(real(5), p.N0, 1e-10);
    EXPECT_NEAR(real(11), 145.812, 1e-9);   // beacon
    EXPECT_NEAR(real(14), 52.0 * kShortDegToRad, 1e-12);
    EXPECT_NEAR(real(16), 0.012, 1e-14);    // HT
    EXPECT_NEAR(real(21), 6378.14, 1e-8);   // RE
    EXPECT_NEAR(real(31), model.station().E.x, 1e-12);
    EXPECT_NEAR(real(32), model.station().N.x, 1e-12);
    EXPECT_NEAR(real(33), model.station().U.y, 1e-12);
    EXPECT_EQ(real(42), 0.0);  // reserved
    EXPECT_NEAR(real(43), 365.25, 1e-10);
    EXPECT_EQ(real(55), 85.0);  // YG
    EXPECT_NEAR(real(65), p.DE, 1e-8);
    EXPECT_NEAR(real(70), 180.0 * kShortDegToRad, 1e-12);
    EXPECT_EQ(bytes[2 + 420], 150); // record tag

    // Reading restores the values without initialising: a changed value stays.
    ByteReader reader(bytes);
    const OrbitModel back = ReadOrbitModel(reader);
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(back.record().name, "AO-13");
    // Real48 keeps 39 bits of fraction: 2e-12 relative.
    EXPECT_NEAR(back.parameters().GHAE, p.GHAE, std::fabs(p.GHAE) * 2e-12);
    EXPECT_NEAR(back.station().O.z, model.station().O.z, 1e-7);
    EXPECT_NEAR(back.station().Rx, model.station().Rx, 1e-7);
    std::vector<std::uint8_t> changed = bytes;
    const auto twice = tarvik::stream::EncodeReal48(2.0 * p.PC).value();
    std::copy(twice.begin(), twice.end(), changed.begin() + 2 + 6 * 50);
    ByteReader reader2(changed);
    EXPECT_NEAR(ReadOrbitModel(reader2).parameters().PC, 2.0 * p.PC, 2.0 * p.PC * 2e-12);

    // The restored model computes the same state.
    OrbitModel restored = back;
    const auto t = Utc(1995, 1, 3, 0, 0, 0);
    const SatelliteState a = ComputeSatelliteState(model, t, 52.0, 4.5, 12.0);
    const SatelliteState b = ComputeSatelliteState(restored, t, 52.0, 4.5, 12.0);
    EXPECT_NEAR(a.azimuth, b.azimuth, 1e-6);
    EXPECT_NEAR(a.dopplerHz, b.dopplerHz, 1e-3);
}

TEST(OrbitModelStoredForm, CutOrForeignDataIsAnError)
{
    ByteWriter w;
    WriteOrbitModel(w, OrbitModel(MakeRecord("S", Elements(14.0))));
    struct Case {
        std::size_t cutAt;
        std::size_t offset;
        std::string field;
    };
    // An error reports the start of the field that could not be read, not the place of the cut. A
    // cut at 65 falls inside the eleventh value, which starts at 62. Within the record, the tag
    // takes 2 bytes, the name 31 and the epoch 6, so meanAnomaly starts 39 bytes in, at 461.
    const Case cases[] = {
        {1, 0, "orbit model tag"},
        {2 + 6 * 10 + 3, 2 + 6 * 10, "orbit model value"},
        {2 + 420 + 1, 422, "satellite record tag"},
        {2 + 420 + 40, 2 + 420 + 39, "meanAnomaly"},
    };
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> cut(w.bytes().begin(), w.bytes().begin() + static_cast<long>(c.cutAt));
        ByteReader r(cut);
        try {
            ReadOrbitModel(r);
            ADD_FAILURE() << "no error at " << c.cutAt;
        } catch (const StreamError& e) {
            EXPECT_EQ(e.offset(), c.offset) << c.cutAt;
            EXPECT_EQ(e.field(), c.field) << c.cutAt;
        }
    }
    std::vector<std::uint8_t> foreign = w.bytes();
    // 151 is the tag that opens a stored satellite list, so a neighbouring format must be refused
    // as well.
    foreign[0] = 151;
    ByteReader r(foreign);
    EXPECT_THROW(ReadOrbitModel(r), StreamError);
}

// Near perigee of an orbit with an eccentricity of 0.98 and more, the Newton
// steps from E = M swing for thousands of steps. The solution must still
// solve Kepler's equation there: the satellite never comes closer than its
// perigee, and the position does not jump between neighbouring instants.
TEST(PropagatePosition, KeplerSolutionNearPerigeeForEccentricitiesCloseToOne)
{
    constexpr double kPerigeeKm = 6878.0;
    for (double e : {0.98, 0.99, 0.999, 0.9999}) {
        // The perigee stays fixed, so the orbit grows with e: the axis is 343900 km at 0.98 and
        // 68780000 km at 0.9999.
        const double a = kPerigeeKm / (1 - e);
        const double n = std::sqrt(7.5369793e13 / (a * a * a)); // rev/day
        double worstResidual = 0, closest = 1e300;
        int failures = 0;
        // 20001 mean anomalies from -20 to 20 degrees, in steps fine enough to meet starting
        // points from which the iteration behaves badly.
        for (int k = -10000; k <= 10000; ++k) {
            const double m0 = k * 0.002; // degrees, 20 on both sides of perigee
            const OrbitModel model(MakeRecord("E", Elements(n, e, m0)));
            const OrbitParameters& p = model.parameters();
            const OrbitPosition pos = PropagatePosition(model, 0.0);
            const double cosE = pos.X / pos.A + p.e;
            const double sinE = pos.Y / p.B0;
            const double E = std::atan2(sinE, cosE);
            // The comparison uses pos.M, the angle the propagation itself solved for.
            const double residual = std::fabs(std::remainder(E - p.e * sinE - pos.M, kTwoPi));
            worstResidual = std::max(worstResidual, residual);
            closest = std::min(closest, pos.R);
            // The negated comparisons also count a NaN as a failure, which a plain test for a
            // large residual would let through. The slack of 1e-9 on the perigee is about 7 mm.
            if (!(residual < 1e-4) || !(pos.R >= kPerigeeKm * (1 - 1e-9)))
                ++failures;
        }
        EXPECT_EQ(failures, 0) << "e = " << e << ": worst residual " << worstResidual << ", closest " << closest
                               << " km";
    }
}
