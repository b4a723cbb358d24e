// The orbit model against an independent SGP4/SDP4 computation of four real
// two-line sets (tests/fixtures/orbit/sgp4_reference.csv, made once by
// tools/make_sgp4_fixture.py with python3-skyfield).
//
// This model is Keplerian motion with the secular J2 drift of node and
// perigee; SGP4 adds the short-period J2 terms, drag and (for the deep-space
// sets) sun and moon. Near epoch the two therefore differ by the short-period
// terms, which is what the tolerances below allow, each sized from those terms
// and checked to be well below the faults the cross-check must catch.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "orbit/Angles.h"
#include "orbit/OrbitModel.h"
#include "orbit/SatelliteState.h"
#include "tests/orbit/OrbitTestSupport.h"

using namespace tarvik::orbit;
using namespace tarvik::orbit::test;

namespace {

constexpr double kMeanEarthRadiusKm = 6371.0;

double GreatCircleKm(double lat1, double lon1, double lat2, double lon2)
{
    const double p1 = lat1 * kShortDegToRad, p2 = lat2 * kShortDegToRad;
    const double dl = (lon2 - lon1) * kShortDegToRad;
    const double c = std::sin(p1) * std::sin(p2) + std::cos(p1) * std::cos(p2) * std::cos(dl);
    return std::acos(std::clamp(c, -1.0, 1.0)) * kMeanEarthRadiusKm;
}

// Angle between two look directions given as azimuth and elevation, degrees.
double SkyAngleDeg(double az1, double el1, double az2, double el2)
{
    return GreatCircleKm(el1, az1, el2, az2) / kMeanEarthRadiusKm * kShortRadToDeg;
}

struct Tolerance {
    const char* name;
    double subPointKm;  ///< largest sub-satellite point distance
    double lookDeg;     ///< largest angle between the look directions while above the horizon
    double minHeightKm; ///< compare only where the satellite is at least this high
};

// ISS (51.6°, 400 km) and NOAA 19 (99.1°, sun-synchronous, 850 km) over one
// day: SGP4's short-period J2 terms move a low orbit by up to about 10 km
// radially and along the track (measured: 11 and 13 km at most). 25 km at the
// sub-point leaves room for them; the 0.77° century error is 86 km at the
// equator (measured 88-93 km), a reversed node rate is 10° a day and a
// reversed perigee rate 7° a day of argument of latitude (hundreds of km).
// The look direction is compared above 5° elevation, where 13 km at the
// shortest ranges (about 450 km overhead for the ISS) is up to 1.7°: 2°
// allowed, against 5-9° for the century error.
//
// MOLNIYA 1-53 (62.5°, e = 0.73, 12 h) over two days, compared on the high
// part of the orbit (above 15,000 km, where a 12-hour satellite spends most of
// its time and is worked from the ground). Through perigee, at 10 km/s, SDP4's
// short-period terms put the two tens of km apart; on the high part they
// agree within 17 km and 0.19° in the sky (ranges 20,000-45,000 km): 25 km
// and 0.3° allowed. Its perigee rate is near zero (critical inclination), so
// only the node rate and the century error can be caught: the reversed node
// rate of 0.15° a day moves it by 55 km and 0.6° in two days, the century
// error by 75 km and 0.85°.
//
// GOES 16 (geostationary, two days): SDP4's lunar-solar terms are a few km
// near epoch (measured 2.7 km and 0.03°): 10 km (0.09° of longitude) and 0.05°
// allowed, against 85 km and 0.86° for the century error. Its node and
// perigee rates are too slow to show in two days.
const Tolerance kTolerances[] = {
    {"ISS (ZARYA)", 25.0, 2.0, 0.0},
    {"NOAA 19", 25.0, 2.0, 0.0},
    {"MOLNIYA 1-53", 25.0, 0.3, 15000.0},
    {"GOES 16", 10.0, 0.05, 0.0},
};

struct Errors {
    double subPointKm = 0;
    double lookDeg = 0;
    int visible = 0;
};

using ModelFactory = std::function<OrbitModel(const SatelliteRecord&)>;

const Tolerance& ToleranceFor(const std::string& name);

Errors Compare(const Sgp4Reference& ref, const Sgp4Set& set, const ModelFactory& factory)
{
    const Tolerance& tol = ToleranceFor(set.record.name);
    OrbitModel model = factory(set.record);
    Errors errors;
    for (const Sgp4Sample& s : set.samples) {
        const SatelliteState st =
            ComputeSatelliteState(model, s.utc, ref.stationLat, ref.stationLon, ref.stationHeightM);
        if (st.heightKm < tol.minHeightKm)
            continue;
        errors.subPointKm = std::max(errors.subPointKm, GreatCircleKm(st.subLat, st.subLon, s.subLat, s.subLon));
        if (s.elevation > 5.0) {
            ++errors.visible;
            errors.lookDeg = std::max(errors.lookDeg, SkyAngleDeg(st.azimuth, st.elevation, s.azimuth, s.elevation));
        }
    }
    return errors;
}

const Tolerance& ToleranceFor(const std::string& name)
{
    for (const Tolerance& t : kTolerances) {
        if (name == t.name)
            return t;
    }
    throw std::runtime_error("no tolerance for " + name);
}

OrbitModel Plain(const SatelliteRecord& r) { return OrbitModel(r); }

// The same model with one deliberate fault, to prove the tolerances catch it.
OrbitModel WithParams(const SatelliteRecord& r, const std::function<void(OrbitParameters&)>& change)
{
    const OrbitModel good(r);
    OrbitParameters p = good.parameters();
    change(p);
    return OrbitModel(r, p, good.station());
}

void CenturyEarly(OrbitParameters& p)
{
    // Epoch day number counted with two-digit years: 36525 days early.
    p.DE -= 36525.0;
    p.GHAE = p.G0 * kShortDegToRad + p.DE * p.WE;
    p.MRSE = p.G0 * kShortDegToRad + p.DE * p.WW + kPi;
    p.MASE = (p.MAS0 + p.MASD * p.DE) * kShortDegToRad;
}

bool Fails(const Errors& e, const Tolerance& t) { return e.subPointKm > t.subPointKm || e.lookDeg > t.lookDeg; }

} // namespace

TEST(Sgp4CrossCheck, FourRealSetsAgreeWithinTheirTolerances)
{
    const Sgp4Reference ref = LoadSgp4Reference();
    ASSERT_EQ(ref.sets.size(), 4u);
    for (const Sgp4Set& set : ref.sets) {
        const Tolerance& tol = ToleranceFor(set.record.name);
        const Errors e = Compare(ref, set, Plain);
        SCOPED_TRACE(set.record.name);
        EXPECT_GT(e.visible, 5) << "the station must see the satellite for the look check";
        EXPECT_LE(e.subPointKm, tol.subPointKm);
        EXPECT_LE(e.lookDeg, tol.lookDeg);
        std::printf("%-14s sub-point %7.2f km (limit %5.1f)  look %6.3f deg (limit %5.2f, %d visible)\n",
                    set.record.name.c_str(), e.subPointKm, tol.subPointKm, e.lookDeg, tol.lookDeg, e.visible);
    }
}

TEST(Sgp4CrossCheck, TolerancesCatchRateSignAndCenturyFaults)
{
    const Sgp4Reference ref = LoadSgp4Reference();
    struct Fault {
        const char* what;
        std::function<void(OrbitParameters&)> change;
        bool rate; // a node or perigee rate fault
        bool perigee;
    };
    const Fault faults[] = {
        {"node rate sign", [](OrbitParameters& p) { p.QD = -p.QD; }, true, false},
        {"perigee rate sign", [](OrbitParameters& p) { p.WD = -p.WD; }, true, true},
        {"epoch a century early", CenturyEarly, false, false},
    };
    for (const Sgp4Set& set : ref.sets) {
        const Tolerance& tol = ToleranceFor(set.record.name);
        const double inclination = set.record.elements.inclination;
        for (const Fault& fault : faults) {
            // At 63.4° the perigee does not move, so its rate's sign cannot
            // show; a geostationary orbit drifts by hundredths of a degree a
            // day, too little for either rate to show in two days.
            const bool critical = std::fabs(inclination - 63.43) < 2.0;
            const bool equatorial = inclination < 1.0;
            if ((fault.perigee && critical) || (fault.rate && equatorial))
                continue;
            const Errors e = Compare(ref, set, [&](const SatelliteRecord& r) { return WithParams(r, fault.change); });
            std::printf("%-14s %-22s sub-point %9.2f km  look %8.3f deg\n", set.record.name.c_str(), fault.what,
                        e.subPointKm, e.lookDeg);
            EXPECT_TRUE(Fails(e, tol)) << set.record.name << ": " << fault.what << " passes the cross-check";
        }
    }
}
