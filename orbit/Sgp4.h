#pragma once

#include "orbit/Vec3.h"

namespace tarvik::orbit {

/// The mean elements of one two-line (or OMM) set, as the set prints them.
struct Sgp4MeanElements {
    int epochYear = 2000;      ///< four digits
    double epochDay = 1.0;     ///< day of year with fraction, 1.0 = 1 January 0h UTC
    double bstar = 0;          ///< B*, 1 / Earth radii
    double meanMotionDot = 0;  ///< rev/day², the two-line field (half the first derivative)
    double meanMotionDdot = 0; ///< rev/day³, the two-line field (a sixth of the second derivative)
    double inclinationDeg = 0;
    double raanDeg = 0;
    double eccentricity = 0;
    double argPerigeeDeg = 0;
    double meanAnomalyDeg = 0;
    double meanMotion = 0;     ///< rev/day (Kozai mean motion, as the sets carry it)
};

/// What SGP4/SDP4 reports for one instant.
struct Sgp4Result {
    /// 0 when the state is good; otherwise why not: 1 mean eccentricity out of
    /// range, 2 mean motion not positive, 3 perturbed eccentricity out of range,
    /// 4 semi-latus rectum negative, 6 the orbit has decayed (radius below the
    /// Earth's).
    int error = 0;
    Vec3 position;   ///< km, true equator mean equinox (TEME) of date
    Vec3 velocity;   ///< km/s, TEME (Sgp4Output::Everything only)
    // Osculating quantities behind the state (radians, km).
    /// Mean anomaly plus 2π for every revolution since epoch (the epoch's own
    /// mean anomaly counts from 0), radians.
    double meanAnomaly = 0;
    double argPerigee = 0;        ///< argument of perigee with the periodics
    double node = 0;              ///< right ascension of the node with the periodics
    double inclination = 0;       ///< inclination with the periodics
    double argLatitude = 0;       ///< argument of latitude with the periodics (Everything only)
    double radiusKm = 0;          ///< |position|
    double semiMajorAxisKm = 0;   ///< mean semi-major axis now
    // Sines and cosines of the four angles above, as the state was built from.
    double sinArgPerigee = 0, cosArgPerigee = 1;
    double sinNode = 0, cosNode = 1;
    double sinInclination = 0, cosInclination = 1;
    double sinArgLatitude = 0, cosArgLatitude = 1;
};

/// How much of the state Propagate computes: everything, or the position with
/// the angles and their sines and cosines but without the velocity and the
/// argument of latitude itself (its sine and cosine are there).
enum class Sgp4Output { Everything, Position };

/// SGP4 for periods under 225 minutes and SDP4 (lunar-solar terms and the
/// 12- and 24-hour resonances) above, after Spacetrack Report #3 with the
/// 2006 revisions (Vallado, Crawford, Hujsak and Kelso), WGS-72 constants and
/// the "improved" operation mode. Propagate keeps the resonance integrator's
/// last step and its rates to go on from (the result is the same as
/// integrating from epoch every time), so one object must not be used by two
/// threads at once.
class Sgp4 {
public:
    explicit Sgp4(const Sgp4MeanElements& elements);

    /// The error of the state at epoch (0 when the set can be propagated).
    int initError() const { return m_initError; }
    bool deepSpace() const { return m_deepSpace; }
    /// Julian date of the epoch (UTC taken as UT1).
    double epochJulianDate() const { return m_jdEpoch; }

    /// The state `minutes` after the epoch (negative before it). The position
    /// is the same whatever `output` asks for.
    Sgp4Result Propagate(double minutes, Sgp4Output output = Sgp4Output::Everything) const;

    /// Greenwich mean sidereal time, radians in [0, 2π), of a Julian date (IAU 1982).
    static double GreenwichSiderealTime(double julianDate);
    /// Julian date of 0h UTC on 1 January of a year, plus dayOfYear − 1 days.
    static double JulianDate(int year, double dayOfYear);

    /// Earth radius (km) and the rate of the Earth's rotation (rad/min) used here.
    static constexpr double kEarthRadiusKm = 6378.135;

private:
    /// The resonance integrator at one of its whole steps: the time (minutes),
    /// the values, and their rates there.
    struct ResonanceStep {
        double atime = 0, xli = 0, xni = 0;
        double xndt = 0, xldot = 0, xnddt = 0;
    };

    void InitDeepSpace(double epoch);
    void ResonanceRates(ResonanceStep& step) const;
    void DeepSpaceSecular(double t, double& em, double& argpm, double& inclm, double& nodem, double& mm,
                          double& nm) const;
    void DeepSpacePeriodic(double t, double& ep, double& inclp, double& nodep, double& argpp, double& mp,
                           double& sinip, double& cosip) const;

    int m_initError = 0;
    bool m_deepSpace = false;
    bool m_simple = false; ///< perigee below 220 km: the shorter drag terms
    double m_jdEpoch = 0;

    // elements (radians, per minute)
    double m_bstar = 0, m_ecco = 0, m_argpo = 0, m_inclo = 0, m_mo = 0, m_no = 0, m_nodeo = 0;
    // what depends on the set alone: sin and cos of the inclination, the
    // semi-major axis of the unperturbed mean motion, B* times the drag terms
    double m_sinio = 0, m_cosio = 1, m_aBase = 0, m_bstarCc4 = 0, m_bstarCc5 = 0;
    // near-Earth terms
    double m_aycof = 0, m_con41 = 0, m_cc1 = 0, m_cc4 = 0, m_cc5 = 0, m_d2 = 0, m_d3 = 0, m_d4 = 0;
    double m_delmo = 0, m_eta = 0, m_argpdot = 0, m_omgcof = 0, m_sinmao = 0, m_t2cof = 0, m_t3cof = 0;
    double m_t4cof = 0, m_t5cof = 0, m_x1mth2 = 0, m_x7thm1 = 0, m_mdot = 0, m_nodedot = 0, m_xlcof = 0;
    double m_xmcof = 0, m_nodecf = 0, m_gsto = 0;
    // deep-space terms
    int m_irez = 0;
    double m_d2201 = 0, m_d2211 = 0, m_d3210 = 0, m_d3222 = 0, m_d4410 = 0, m_d4422 = 0, m_d5220 = 0;
    double m_d5232 = 0, m_d5421 = 0, m_d5433 = 0, m_dedt = 0, m_del1 = 0, m_del2 = 0, m_del3 = 0;
    double m_didt = 0, m_dmdt = 0, m_dnodt = 0, m_domdt = 0, m_e3 = 0, m_ee2 = 0, m_se2 = 0, m_se3 = 0;
    double m_sgh2 = 0, m_sgh3 = 0, m_sgh4 = 0, m_sh2 = 0, m_sh3 = 0, m_si2 = 0, m_si3 = 0, m_sl2 = 0;
    double m_sl3 = 0, m_sl4 = 0, m_xfact = 0, m_xgh2 = 0, m_xgh3 = 0, m_xgh4 = 0, m_xh2 = 0, m_xh3 = 0;
    double m_xi2 = 0, m_xi3 = 0, m_xl2 = 0, m_xl3 = 0, m_xl4 = 0, m_xlamo = 0, m_zmol = 0, m_zmos = 0;
    /// The integrator at epoch, and at its last whole step (to go on from).
    ResonanceStep m_resonanceEpoch;
    mutable ResonanceStep m_resonance;
};

} // namespace tarvik::orbit
