#include "orbit/Sgp4.h"

#include <cmath>

namespace tarvik::orbit {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
constexpr double kDeg = kPi / 180.0;
constexpr double kX2o3 = 2.0 / 3.0;
constexpr double kMinutesPerDay = 1440.0;

// WGS-72, the constants the element sets are fitted with.
constexpr double kMu = 398600.8; // km³/s²
constexpr double kRe = Sgp4::kEarthRadiusKm;
// Kepler's third law in these units: mean motion in radians per minute is kXke / a^1.5, with a in
// Earth radii. The code relies on this in both directions, so kMu and the Earth radius must come
// from the same gravity model.
const double kXke = 60.0 / std::sqrt(kRe * kRe * kRe / kMu); // Earth radii^1.5 per minute
constexpr double kJ2 = 0.001082616;
constexpr double kJ3 = -0.00000253881;
constexpr double kJ4 = -0.00000165597;
constexpr double kJ3oJ2 = kJ3 / kJ2;
// The velocity components in Propagate are in units of kXke Earth radii per minute. Multiplying by
// kRe and kXke and dividing by 60 brings them to km/s.
const double kVelocityKmPerSecond = kRe * kXke / 60.0;

/// Days from the Julian date 2433281.5 (31 December 1949 0h), the time base of
/// the lunar-solar terms.
constexpr double kJd1950 = 2433281.5;

// Lunar and solar constants.
constexpr double kZes = 0.01675, kZel = 0.05490, kZns = 1.19459e-5, kZnl = 1.5835218e-4;
// Resonance constants.
constexpr double kRptim = 4.37526908801129966e-3; // Earth rotation, rad/min

/// fmod(x, 2π), the same number, without the library's loop: x less the
/// whole quotient's 2π in one rounding (exact, as fmod's result is a double),
/// the quotient mended where x / 2π rounded across a whole number.
inline double ReduceTwoPi(double x)
{
    const double n = std::trunc(x / kTwoPi);
    double r = std::fma(-n, kTwoPi, x);
    if (x >= 0.0) {
        if (r < 0.0)
            r = std::fma(-(n - 1.0), kTwoPi, x);
        else if (r >= kTwoPi)
            r = std::fma(-(n + 1.0), kTwoPi, x);
    } else {
        if (r > 0.0)
            r = std::fma(-(n + 1.0), kTwoPi, x);
        else if (r <= -kTwoPi)
            r = std::fma(-(n - 1.0), kTwoPi, x);
    }
    return r;
}

} // namespace

double Sgp4::JulianDate(int year, double dayOfYear)
{
    // 1 January 0h of the year, by the proleptic Gregorian calendar.
    const int y = year - 1;
    // The whole days of the years before this one, with the leap days counted by the three floor
    // terms. For 2000, y is 1999 and the sum is 1721424.5 + 729635 + 499 - 19 + 4 = 2451543.5.
    const double jdJan0 = 1721424.5 + 365.0 * y + std::floor(y / 4.0) - std::floor(y / 100.0)
        + std::floor(y / 400.0);
    // The day of the year counts from 1, so jdJan0 is really the midnight one day before 1
    // January. Day 1.0 of 2000 gives 2451544.5, which is 1 January 0h; day 1.5 gives noon.
    return jdJan0 + dayOfYear;
}

double Sgp4::GreenwichSiderealTime(double jd)
{
    const double tut1 = (jd - 2451545.0) / 36525.0;
    double seconds = -6.2e-6 * tut1 * tut1 * tut1 + 0.093104 * tut1 * tut1
        + (876600.0 * 3600.0 + 8640184.812866) * tut1 + 67310.54841;
    double theta = ReduceTwoPi(seconds * kDeg / 240.0);
    if (theta < 0.0)
        theta += kTwoPi;
    return theta;
}

Sgp4::Sgp4(const Sgp4MeanElements& el)
{
    m_jdEpoch = JulianDate(el.epochYear, el.epochDay);
    const double epoch = m_jdEpoch - kJd1950;
    const double revPerDayToRadPerMin = kTwoPi / kMinutesPerDay;

    m_bstar = el.bstar;
    m_ecco = el.eccentricity;
    m_argpo = el.argPerigeeDeg * kDeg;
    m_inclo = el.inclinationDeg * kDeg;
    m_mo = el.meanAnomalyDeg * kDeg;
    m_nodeo = el.raanDeg * kDeg;
    const double noKozai = el.meanMotion * revPerDayToRadPerMin;

    // Recover the original mean motion and semi-major axis from the Kozai
    // mean motion of the set.
    const double eccsq = m_ecco * m_ecco;
    const double omeosq = 1.0 - eccsq;
    const double rteosq = std::sqrt(omeosq);
    const double cosio = std::cos(m_inclo);
    const double cosio2 = cosio * cosio;
    const double ak = std::pow(kXke / noKozai, kX2o3);
    const double d1 = 0.75 * kJ2 * (3.0 * cosio2 - 1.0) / (rteosq * omeosq);
    double del = d1 / (ak * ak);
    const double adel = ak * (1.0 - del * del - del * (1.0 / 3.0 + 134.0 * del * del / 81.0));
    del = d1 / (adel * adel);
    m_no = noKozai / (1.0 + del);
    const double ao = std::pow(kXke / m_no, kX2o3);
    const double sinio = std::sin(m_inclo);
    const double po = ao * omeosq;
    const double con42 = 1.0 - 5.0 * cosio2;
    m_con41 = -con42 - cosio2 - cosio2;
    const double posq = po * po;
    const double rp = ao * (1.0 - m_ecco);
    m_gsto = GreenwichSiderealTime(epoch + kJd1950);

    if (!(noKozai > 0.0) || !(omeosq > 0.0) || !std::isfinite(ao)) {
        m_initError = noKozai > 0.0 ? 1 : 2;
        m_no = 0.0;
        return;
    }

    m_simple = rp < (220.0 / kRe + 1.0);
    // Atmospheric density parameters, lowered for perigees below 156 km.
    double sfour = 78.0 / kRe + 1.0;
    double qzms24 = std::pow((120.0 - 78.0) / kRe, 4.0);
    const double perigee = (rp - 1.0) * kRe;
    if (perigee < 156.0) {
        sfour = perigee - 78.0;
        if (perigee < 98.0)
            sfour = 20.0;
        qzms24 = std::pow((120.0 - sfour) / kRe, 4.0);
        sfour = sfour / kRe + 1.0;
    }
    const double pinvsq = 1.0 / posq;
    const double tsi = 1.0 / (ao - sfour);
    m_eta = ao * m_ecco * tsi;
    const double etasq = m_eta * m_eta;
    const double eeta = m_ecco * m_eta;
    const double psisq = std::fabs(1.0 - etasq);
    const double coef = qzms24 * std::pow(tsi, 4.0);
    const double coef1 = coef / std::pow(psisq, 3.5);
    const double cc2 = coef1 * m_no
        * (ao * (1.0 + 1.5 * etasq + eeta * (4.0 + etasq))
           + 0.375 * kJ2 * tsi / psisq * m_con41 * (8.0 + 3.0 * etasq * (8.0 + etasq)));
    m_cc1 = m_bstar * cc2;
    double cc3 = 0.0;
    if (m_ecco > 1.0e-4)
        cc3 = -2.0 * coef * tsi * kJ3oJ2 * m_no * sinio / m_ecco;
    m_x1mth2 = 1.0 - cosio2;
    m_cc4 = 2.0 * m_no * coef1 * ao * omeosq
        * (m_eta * (2.0 + 0.5 * etasq) + m_ecco * (0.5 + 2.0 * etasq)
           - kJ2 * tsi / (ao * psisq)
               * (-3.0 * m_con41 * (1.0 - 2.0 * eeta + etasq * (1.5 - 0.5 * eeta))
                  + 0.75 * m_x1mth2 * (2.0 * etasq - eeta * (1.0 + etasq)) * std::cos(2.0 * m_argpo)));
    m_cc5 = 2.0 * coef1 * ao * omeosq * (1.0 + 2.75 * (etasq + eeta) + eeta * etasq);
    const double cosio4 = cosio2 * cosio2;
    const double temp1 = 1.5 * kJ2 * pinvsq * m_no;
    const double temp2 = 0.5 * temp1 * kJ2 * pinvsq;
    const double temp3 = -0.46875 * kJ4 * pinvsq * pinvsq * m_no;
    m_mdot = m_no + 0.5 * temp1 * rteosq * m_con41
        + 0.0625 * temp2 * rteosq * (13.0 - 78.0 * cosio2 + 137.0 * cosio4);
    m_argpdot = -0.5 * temp1 * con42 + 0.0625 * temp2 * (7.0 - 114.0 * cosio2 + 395.0 * cosio4)
        + temp3 * (3.0 - 36.0 * cosio2 + 49.0 * cosio4);
    const double xhdot1 = -temp1 * cosio;
    m_nodedot = xhdot1 + (0.5 * temp2 * (4.0 - 19.0 * cosio2) + 2.0 * temp3 * (3.0 - 7.0 * cosio2)) * cosio;
    m_omgcof = m_bstar * cc3 * std::cos(m_argpo);
    m_xmcof = 0.0;
    if (m_ecco > 1.0e-4)
        m_xmcof = -kX2o3 * coef * m_bstar / eeta;
    m_nodecf = 3.5 * omeosq * xhdot1 * m_cc1;
    m_t2cof = 1.5 * m_cc1;
    // An inclination of 180° would divide by zero.
    const double onePlusCos = std::fabs(cosio + 1.0) > 1.5e-12 ? 1.0 + cosio : 1.5e-12;
    m_xlcof = -0.25 * kJ3oJ2 * sinio * (3.0 + 5.0 * cosio) / onePlusCos;
    m_aycof = -0.5 * kJ3oJ2 * sinio;
    const double delmotemp = 1.0 + m_eta * std::cos(m_mo);
    m_delmo = delmotemp * delmotemp * delmotemp;
    m_sinmao = std::sin(m_mo);
    m_x7thm1 = 7.0 * cosio2 - 1.0;

    if (kTwoPi / m_no >= 225.0) {
        m_deepSpace = true;
        m_simple = true;
        InitDeepSpace(epoch);
    }

    m_sinio = sinio;
    m_cosio = cosio;
    m_aBase = ao;
    m_bstarCc4 = m_bstar * m_cc4;
    m_bstarCc5 = m_bstar * m_cc5;

    if (!m_simple) {
        const double cc1sq = m_cc1 * m_cc1;
        m_d2 = 4.0 * ao * tsi * cc1sq;
        const double temp = m_d2 * tsi * m_cc1 / 3.0;
        m_d3 = (17.0 * ao + sfour) * temp;
        m_d4 = 0.5 * temp * ao * tsi * (221.0 * ao + 31.0 * sfour) * m_cc1;
        m_t3cof = m_d2 + 2.0 * cc1sq;
        m_t4cof = 0.25 * (3.0 * m_d3 + m_cc1 * (12.0 * m_d2 + 10.0 * cc1sq));
        m_t5cof = 0.2 * (3.0 * m_d4 + 12.0 * m_cc1 * m_d3 + 6.0 * m_d2 * m_d2 + 15.0 * cc1sq * (2.0 * m_d2 + cc1sq));
    }

    m_initError = Propagate(0.0).error;
}

void Sgp4::InitDeepSpace(double epoch)
{
    // Lunar and solar terms at epoch.
    constexpr double c1ss = 2.9864797e-6, c1l = 4.7968065e-7;
    constexpr double zsinis = 0.39785416, zcosis = 0.91744867, zcosgs = 0.1945905, zsings = -0.98088458;

    const double nm = m_no;
    const double em = m_ecco;
    const double snodm = std::sin(m_nodeo), cnodm = std::cos(m_nodeo);
    const double sinomm = std::sin(m_argpo), cosomm = std::cos(m_argpo);
    const double sinim = std::sin(m_inclo), cosim = std::cos(m_inclo);
    const double emsq = em * em;
    const double betasq = 1.0 - emsq;
    const double rtemsq = std::sqrt(betasq);

    const double day = epoch + 18261.5;
    const double xnodce = std::fmod(4.5236020 - 9.2422029e-4 * day, kTwoPi);
    const double stem = std::sin(xnodce), ctem = std::cos(xnodce);
    const double zcosil = 0.91375164 - 0.03568096 * ctem;
    const double zsinil = std::sqrt(1.0 - zcosil * zcosil);
    const double zsinhl = 0.089683511 * stem / zsinil;
    const double zcoshl = std::sqrt(1.0 - zsinhl * zsinhl);
    const double gam = 5.8351514 + 0.0019443680 * day;
    double zx = 0.39785416 * stem / zsinil;
    const double zy = zcoshl * ctem + 0.91744867 * zsinhl * stem;
    zx = std::atan2(zx, zy);
    zx = gam + zx - xnodce;
    const double zcosgl = std::cos(zx), zsingl = std::sin(zx);

    double zcosg = zcosgs, zsing = zsings, zcosi = zcosis, zsini = zsinis, zcosh = cnodm, zsinh = snodm;
    double cc = c1ss;
    const double xnoi = 1.0 / nm;

    // Index 0: sun, 1: moon.
    double s1[2], s2[2], s3[2], s4[2], s5[2], s6[2], s7[2];
    double z1[2], z2[2], z3[2], z11[2], z12[2], z13[2], z21[2], z22[2], z23[2], z31[2], z32[2], z33[2];
    for (int k = 0; k < 2; ++k) {
        const double a1 = zcosg * zcosh + zsing * zcosi * zsinh;
        const double a3 = -zsing * zcosh + zcosg * zcosi * zsinh;
        const double a7 = -zcosg * zsinh + zsing * zcosi * zcosh;
        const double a8 = zsing * zsini;
        const double a9 = zsing * zsinh + zcosg * zcosi * zcosh;
        const double a10 = zcosg * zsini;
        const double a2 = cosim * a7 + sinim * a8;
        const double a4 = cosim * a9 + sinim * a10;
        const double a5 = -sinim * a7 + cosim * a8;
        const double a6 = -sinim * a9 + cosim * a10;

        const double x1 = a1 * cosomm + a2 * sinomm;
        const double x2 = a3 * cosomm + a4 * sinomm;
        const double x3 = -a1 * sinomm + a2 * cosomm;
        const double x4 = -a3 * sinomm + a4 * cosomm;
        const double x5 = a5 * sinomm;
        const double x6 = a6 * sinomm;
        const double x7 = a5 * cosomm;
        const double x8 = a6 * cosomm;

        z31[k] = 12.0 * x1 * x1 - 3.0 * x3 * x3;
        z32[k] = 24.0 * x1 * x2 - 6.0 * x3 * x4;
        z33[k] = 12.0 * x2 * x2 - 3.0 * x4 * x4;
        z1[k] = 3.0 * (a1 * a1 + a2 * a2) + z31[k] * emsq;
        z2[k] = 6.0 * (a1 * a3 + a2 * a4) + z32[k] * emsq;
        z3[k] = 3.0 * (a3 * a3 + a4 * a4) + z33[k] * emsq;
        z11[k] = -6.0 * a1 * a5 + emsq * (-24.0 * x1 * x7 - 6.0 * x3 * x5);
        z12[k] = -6.0 * (a1 * a6 + a3 * a5) + emsq * (-24.0 * (x2 * x7 + x1 * x8) - 6.0 * (x3 * x6 + x4 * x5));
        z13[k] = -6.0 * a3 * a6 + emsq * (-24.0 * x2 * x8 - 6.0 * x4 * x6);
        z21[k] = 6.0 * a2 * a5 + emsq * (24.0 * x1 * x5 - 6.0 * x3 * x7);
        z22[k] = 6.0 * (a4 * a5 + a2 * a6) + emsq * (24.0 * (x2 * x5 + x1 * x6) - 6.0 * (x4 * x7 + x3 * x8));
        z23[k] = 6.0 * a4 * a6 + emsq * (24.0 * x2 * x6 - 6.0 * x4 * x8);
        z1[k] = z1[k] + z1[k] + betasq * z31[k];
        z2[k] = z2[k] + z2[k] + betasq * z32[k];
        z3[k] = z3[k] + z3[k] + betasq * z33[k];
        s3[k] = cc * xnoi;
        s2[k] = -0.5 * s3[k] / rtemsq;
        s4[k] = s3[k] * rtemsq;
        s1[k] = -15.0 * em * s4[k];
        s5[k] = x1 * x3 + x2 * x4;
        s6[k] = x2 * x3 + x1 * x4;
        s7[k] = x2 * x4 - x1 * x3;

        // The moon's geometry for the second pass.
        zcosg = zcosgl;
        zsing = zsingl;
        zcosi = zcosil;
        zsini = zsinil;
        zcosh = zcoshl * cnodm + zsinhl * snodm;
        zsinh = snodm * zcoshl - cnodm * zsinhl;
        cc = c1l;
    }

    m_zmol = std::fmod(4.7199672 + 0.22997150 * day - gam, kTwoPi);
    m_zmos = std::fmod(6.2565837 + 0.017201977 * day, kTwoPi);

    // Long-period coefficients of the sun ...
    m_se2 = 2.0 * s1[0] * s6[0];
    m_se3 = 2.0 * s1[0] * s7[0];
    m_si2 = 2.0 * s2[0] * z12[0];
    m_si3 = 2.0 * s2[0] * (z13[0] - z11[0]);
    m_sl2 = -2.0 * s3[0] * z2[0];
    m_sl3 = -2.0 * s3[0] * (z3[0] - z1[0]);
    m_sl4 = -2.0 * s3[0] * (-21.0 - 9.0 * emsq) * kZes;
    m_sgh2 = 2.0 * s4[0] * z32[0];
    m_sgh3 = 2.0 * s4[0] * (z33[0] - z31[0]);
    m_sgh4 = -18.0 * s4[0] * kZes;
    m_sh2 = -2.0 * s2[0] * z22[0];
    m_sh3 = -2.0 * s2[0] * (z23[0] - z21[0]);
    // ... and of the moon.
    m_ee2 = 2.0 * s1[1] * s6[1];
    m_e3 = 2.0 * s1[1] * s7[1];
    m_xi2 = 2.0 * s2[1] * z12[1];
    m_xi3 = 2.0 * s2[1] * (z13[1] - z11[1]);
    m_xl2 = -2.0 * s3[1] * z2[1];
    m_xl3 = -2.0 * s3[1] * (z3[1] - z1[1]);
    m_xl4 = -2.0 * s3[1] * (-21.0 - 9.0 * emsq) * kZel;
    m_xgh2 = 2.0 * s4[1] * z32[1];
    m_xgh3 = 2.0 * s4[1] * (z33[1] - z31[1]);
    m_xgh4 = -18.0 * s4[1] * kZel;
    m_xh2 = -2.0 * s2[1] * z22[1];
    m_xh3 = -2.0 * s2[1] * (z23[1] - z21[1]);

    // Secular rates from sun and moon.
    constexpr double q22 = 1.7891679e-6, q31 = 2.1460748e-6, q33 = 2.2123015e-7;
    constexpr double root22 = 1.7891679e-6, root44 = 7.3636953e-9, root54 = 2.1765803e-9;
    constexpr double root32 = 3.7393792e-7, root52 = 1.1428639e-7;

    m_irez = 0;
    if (nm < 0.0052359877 && nm > 0.0034906585)
        m_irez = 1;
    if (nm >= 8.26e-3 && nm <= 9.24e-3 && em >= 0.5)
        m_irez = 2;

    const bool nearEquatorial = m_inclo < 5.2359877e-2 || m_inclo > kPi - 5.2359877e-2;
    const double ses = s1[0] * kZns * s5[0];
    const double sis = s2[0] * kZns * (z11[0] + z13[0]);
    const double sls = -kZns * s3[0] * (z1[0] + z3[0] - 14.0 - 6.0 * emsq);
    const double sghs = s4[0] * kZns * (z31[0] + z33[0] - 6.0);
    double shs = -kZns * s2[0] * (z21[0] + z23[0]);
    if (nearEquatorial)
        shs = 0.0;
    if (sinim != 0.0)
        shs = shs / sinim;
    const double sgs = sghs - cosim * shs;

    m_dedt = ses + s1[1] * kZnl * s5[1];
    m_didt = sis + s2[1] * kZnl * (z11[1] + z13[1]);
    m_dmdt = sls - kZnl * s3[1] * (z1[1] + z3[1] - 14.0 - 6.0 * emsq);
    const double sghl = s4[1] * kZnl * (z31[1] + z33[1] - 6.0);
    double shll = -kZnl * s2[1] * (z21[1] + z23[1]);
    if (nearEquatorial)
        shll = 0.0;
    m_domdt = sgs + sghl;
    m_dnodt = shs;
    if (sinim != 0.0) {
        m_domdt = m_domdt - cosim / sinim * shll;
        m_dnodt = m_dnodt + shll / sinim;
    }

    if (m_irez == 0)
        return;
    const double theta = std::fmod(m_gsto, kTwoPi);
    const double aonv = std::pow(nm / kXke, kX2o3);

    if (m_irez == 2) {
        // Geopotential resonance of 12-hour orbits.
        const double cosisq = cosim * cosim;
        const double e = m_ecco;
        const double esq = e * e;
        const double eoc = e * esq;
        const double g201 = -0.306 - (e - 0.64) * 0.440;
        double g211, g310, g322, g410, g422, g520, g533, g521, g532;
        if (e <= 0.65) {
            g211 = 3.616 - 13.2470 * e + 16.2900 * esq;
            g310 = -19.302 + 117.3900 * e - 228.4190 * esq + 156.5910 * eoc;
            g322 = -18.9068 + 109.7927 * e - 214.6334 * esq + 146.5816 * eoc;
            g410 = -41.122 + 242.6940 * e - 471.0940 * esq + 313.9530 * eoc;
            g422 = -146.407 + 841.8800 * e - 1629.014 * esq + 1083.4350 * eoc;
            g520 = -532.114 + 3017.977 * e - 5740.032 * esq + 3708.2760 * eoc;
        } else {
            g211 = -72.099 + 331.819 * e - 508.738 * esq + 266.724 * eoc;
            g310 = -346.844 + 1582.851 * e - 2415.925 * esq + 1246.113 * eoc;
            g322 = -342.585 + 1554.908 * e - 2366.899 * esq + 1215.972 * eoc;
            g410 = -1052.797 + 4758.686 * e - 7193.992 * esq + 3651.957 * eoc;
            g422 = -3581.690 + 16178.110 * e - 24462.770 * esq + 12422.520 * eoc;
            if (e > 0.715)
                g520 = -5149.66 + 29936.92 * e - 54087.36 * esq + 31324.56 * eoc;
            else
                g520 = 1464.74 - 4664.75 * e + 3763.64 * esq;
        }
        if (e < 0.7) {
            g533 = -919.22770 + 4988.6100 * e - 9064.7700 * esq + 5542.21 * eoc;
            g521 = -822.71072 + 4568.6173 * e - 8491.4146 * esq + 5337.524 * eoc;
            g532 = -853.66600 + 4690.2500 * e - 8624.7700 * esq + 5341.4 * eoc;
        } else {
            g533 = -37995.780 + 161616.52 * e - 229838.20 * esq + 109377.94 * eoc;
            g521 = -51752.104 + 218913.95 * e - 309468.16 * esq + 146349.42 * eoc;
            g532 = -40023.880 + 170470.89 * e - 242699.48 * esq + 115605.82 * eoc;
        }
        const double sini2 = sinim * sinim;
        const double f220 = 0.75 * (1.0 + 2.0 * cosim + cosisq);
        const double f221 = 1.5 * sini2;
        const double f321 = 1.875 * sinim * (1.0 - 2.0 * cosim - 3.0 * cosisq);
        const double f322 = -1.875 * sinim * (1.0 + 2.0 * cosim - 3.0 * cosisq);
        const double f441 = 35.0 * sini2 * f220;
        const double f442 = 39.3750 * sini2 * sini2;
        const double f522 = 9.84375 * sinim
            * (sini2 * (1.0 - 2.0 * cosim - 5.0 * cosisq) + 0.33333333 * (-2.0 + 4.0 * cosim + 6.0 * cosisq));
        const double f523 = sinim
            * (4.92187512 * sini2 * (-2.0 - 4.0 * cosim + 10.0 * cosisq)
               + 6.56250012 * (1.0 + 2.0 * cosim - 3.0 * cosisq));
        const double f542 = 29.53125 * sinim * (2.0 - 8.0 * cosim + cosisq * (-12.0 + 8.0 * cosim + 10.0 * cosisq));
        const double f543 = 29.53125 * sinim * (-2.0 - 8.0 * cosim + cosisq * (12.0 + 8.0 * cosim - 10.0 * cosisq));
        const double xno2 = nm * nm;
        const double ainv2 = aonv * aonv;
        double temp1 = 3.0 * xno2 * ainv2;
        double temp = temp1 * root22;
        m_d2201 = temp * f220 * g201;
        m_d2211 = temp * f221 * g211;
        temp1 = temp1 * aonv;
        temp = temp1 * root32;
        m_d3210 = temp * f321 * g310;
        m_d3222 = temp * f322 * g322;
        temp1 = temp1 * aonv;
        temp = 2.0 * temp1 * root44;
        m_d4410 = temp * f441 * g410;
        m_d4422 = temp * f442 * g422;
        temp1 = temp1 * aonv;
        temp = temp1 * root52;
        m_d5220 = temp * f522 * g520;
        m_d5232 = temp * f523 * g532;
        temp = 2.0 * temp1 * root54;
        m_d5421 = temp * f542 * g521;
        m_d5433 = temp * f543 * g533;
        m_xlamo = std::fmod(m_mo + m_nodeo + m_nodeo - theta - theta, kTwoPi);
        m_xfact = m_mdot + m_dmdt + 2.0 * (m_nodedot + m_dnodt - kRptim) - m_no;
    } else {
        // Synchronous (24-hour) resonance.
        const double g200 = 1.0 + emsq * (-2.5 + 0.8125 * emsq);
        const double g310 = 1.0 + 2.0 * emsq;
        const double g300 = 1.0 + emsq * (-6.0 + 6.60937 * emsq);
        const double f220 = 0.75 * (1.0 + cosim) * (1.0 + cosim);
        const double f311 = 0.9375 * sinim * sinim * (1.0 + 3.0 * cosim) - 0.75 * (1.0 + cosim);
        double f330 = 1.0 + cosim;
        f330 = 1.875 * f330 * f330 * f330;
        const double del1 = 3.0 * nm * nm * aonv * aonv;
        m_del2 = 2.0 * del1 * f220 * g200 * q22;
        m_del3 = 3.0 * del1 * f330 * g300 * q33 * aonv;
        m_del1 = del1 * f311 * g310 * q31 * aonv;
        m_xlamo = std::fmod(m_mo + m_nodeo + m_argpo - theta, kTwoPi);
        const double xpidot = m_argpdot + m_nodedot;
        m_xfact = m_mdot + xpidot - kRptim + m_dmdt + m_domdt + m_dnodt - m_no;
    }
    m_resonanceEpoch.xli = m_xlamo;
    m_resonanceEpoch.xni = m_no;
    ResonanceRates(m_resonanceEpoch);
    m_resonance = m_resonanceEpoch;
}

namespace {

/// sin and cos of a + d from those of a (s, c), for |d| <= kSmallTurn: the
/// series end where their next terms are below double precision there.
constexpr double kSmallTurn = 0.125;

inline void Turn(double& s, double& c, double d)
{
    const double d2 = d * d;
    const double cd =
        1.0 - d2 * (0.5 - d2 * (1.0 / 24 - d2 * (1.0 / 720 - d2 * (1.0 / 40320 - d2 * (1.0 / 3628800)))));
    const double sd = d
        * (1.0 - d2 * (1.0 / 6 - d2 * (1.0 / 120 - d2 * (1.0 / 5040 - d2 * (1.0 / 362880 - d2 * (1.0 / 39916800))))));
    const double turned = s * cd + c * sd;
    c = c * cd - s * sd;
    s = turned;
}

/// sin and cos of the angle `to`, d on from the angle of s and c: turned when
/// d is small, afresh otherwise.
inline void TurnOrCompute(double& s, double& c, double to, double d)
{
    if (std::fabs(d) <= kSmallTurn) {
        Turn(s, c, d);
    } else {
        s = std::sin(to);
        c = std::cos(to);
    }
}

} // namespace

void Sgp4::ResonanceRates(ResonanceStep& r) const
{
    constexpr double fasx2 = 0.13130908, fasx4 = 2.8843198, fasx6 = 0.37448087;
    constexpr double g22 = 5.7686396, g32 = 0.95240898, g44 = 1.8014998, g52 = 1.0508330, g54 = 4.4108898;
    const double xli = r.xli;
    if (m_irez != 2) {
        r.xndt = m_del1 * std::sin(xli - fasx2) + m_del2 * std::sin(2.0 * (xli - fasx4))
            + m_del3 * std::sin(3.0 * (xli - fasx6));
        r.xldot = r.xni + m_xfact;
        r.xnddt = m_del1 * std::cos(xli - fasx2) + 2.0 * m_del2 * std::cos(2.0 * (xli - fasx4))
            + 3.0 * m_del3 * std::cos(3.0 * (xli - fasx6));
        r.xnddt *= r.xldot;
    } else {
        const double xomi = m_argpo + m_argpdot * r.atime;
        const double x2omi = xomi + xomi;
        const double x2li = xli + xli;
        r.xndt = m_d2201 * std::sin(x2omi + xli - g22) + m_d2211 * std::sin(xli - g22)
            + m_d3210 * std::sin(xomi + xli - g32) + m_d3222 * std::sin(-xomi + xli - g32)
            + m_d4410 * std::sin(x2omi + x2li - g44) + m_d4422 * std::sin(x2li - g44)
            + m_d5220 * std::sin(xomi + xli - g52) + m_d5232 * std::sin(-xomi + xli - g52)
            + m_d5421 * std::sin(xomi + x2li - g54) + m_d5433 * std::sin(-xomi + x2li - g54);
        r.xldot = r.xni + m_xfact;
        r.xnddt = m_d2201 * std::cos(x2omi + xli - g22) + m_d2211 * std::cos(xli - g22)
            + m_d3210 * std::cos(xomi + xli - g32) + m_d3222 * std::cos(-xomi + xli - g32)
            + m_d5220 * std::cos(xomi + xli - g52) + m_d5232 * std::cos(-xomi + xli - g52)
            + 2.0
                * (m_d4410 * std::cos(x2omi + x2li - g44) + m_d4422 * std::cos(x2li - g44)
                   + m_d5421 * std::cos(xomi + x2li - g54) + m_d5433 * std::cos(-xomi + x2li - g54));
        r.xnddt *= r.xldot;
    }
}

void Sgp4::DeepSpaceSecular(double t, double& em, double& argpm, double& inclm, double& nodem, double& mm,
                            double& nm) const
{
    constexpr double stepp = 720.0, stepn = -720.0, step2 = 259200.0;

    em += m_dedt * t;
    inclm += m_didt * t;
    argpm += m_domdt * t;
    nodem += m_dnodt * t;
    mm += m_dmdt * t;
    if (m_irez == 0)
        return;
    const double theta = ReduceTwoPi(m_gsto + t * kRptim);

    // Integrate the resonance from epoch in fixed steps of half a day, going
    // on from the last call's step when it lies between epoch and t (the
    // same steps in the same order, so the same numbers). A step keeps its
    // rates, so a call within the half day of the last one computes none.
    ResonanceStep r = m_resonanceEpoch;
    if (m_resonance.atime != 0.0 && m_resonance.atime * t > 0.0 && std::fabs(m_resonance.atime) <= std::fabs(t))
        r = m_resonance;
    const double delt = t > 0.0 ? stepp : stepn;
    while (std::fabs(t - r.atime) >= stepp) {
        r.xli = r.xli + r.xldot * delt + r.xndt * step2;
        r.xni = r.xni + r.xndt * delt + r.xnddt * step2;
        r.atime += delt;
        ResonanceRates(r);
    }
    m_resonance = r;
    const double ft = t - r.atime;
    nm = r.xni + r.xndt * ft + r.xnddt * ft * ft * 0.5;
    const double xl = r.xli + r.xldot * ft + r.xndt * ft * ft * 0.5;
    if (m_irez != 1)
        mm = xl - 2.0 * nodem + 2.0 * theta;
    else
        mm = xl - nodem - argpm + theta;
}

void Sgp4::DeepSpacePeriodic(double t, double& ep, double& inclp, double& nodep, double& argpp, double& mp,
                             double& sinip, double& cosip) const
{
    // The sun's and the moon's zf = zm + 2 e sin zm: sin zf and cos zf by
    // turning those of zm (2 e is below 0.11).
    double zm = m_zmos + kZns * t;
    double sinzf = std::sin(zm), coszf = std::cos(zm);
    Turn(sinzf, coszf, 2.0 * kZes * sinzf);
    double f2 = 0.5 * sinzf * sinzf - 0.25;
    double f3 = -0.5 * sinzf * coszf;
    const double ses = m_se2 * f2 + m_se3 * f3;
    const double sis = m_si2 * f2 + m_si3 * f3;
    const double sls = m_sl2 * f2 + m_sl3 * f3 + m_sl4 * sinzf;
    const double sghs = m_sgh2 * f2 + m_sgh3 * f3 + m_sgh4 * sinzf;
    const double shs = m_sh2 * f2 + m_sh3 * f3;
    zm = m_zmol + kZnl * t;
    sinzf = std::sin(zm);
    coszf = std::cos(zm);
    Turn(sinzf, coszf, 2.0 * kZel * sinzf);
    f2 = 0.5 * sinzf * sinzf - 0.25;
    f3 = -0.5 * sinzf * coszf;
    const double sel = m_ee2 * f2 + m_e3 * f3;
    const double sil = m_xi2 * f2 + m_xi3 * f3;
    const double sll = m_xl2 * f2 + m_xl3 * f3 + m_xl4 * sinzf;
    const double sghl = m_xgh2 * f2 + m_xgh3 * f3 + m_xgh4 * sinzf;
    const double shll = m_xh2 * f2 + m_xh3 * f3;
    const double pe = ses + sel;
    const double pinc = sis + sil;
    const double pl = sls + sll;
    double pgh = sghs + sghl;
    double ph = shs + shll;

    inclp += pinc;
    ep += pe;
    sinip = std::sin(inclp);
    cosip = std::cos(inclp);
    if (inclp >= 0.2) {
        ph = ph / sinip;
        pgh = pgh - cosip * ph;
        argpp += pgh;
        nodep += ph;
        mp += pl;
    } else {
        // Lyddane's form for low inclinations.
        const double sinop = std::sin(nodep);
        const double cosop = std::cos(nodep);
        double alfdp = sinip * sinop;
        double betdp = sinip * cosop;
        const double dalf = ph * cosop + pinc * cosip * sinop;
        const double dbet = -ph * sinop + pinc * cosip * cosop;
        alfdp += dalf;
        betdp += dbet;
        nodep = ReduceTwoPi(nodep);
        double xls = mp + argpp + cosip * nodep;
        const double dls = pl + pgh - pinc * nodep * sinip;
        xls += dls;
        const double xnoh = nodep;
        nodep = std::atan2(alfdp, betdp);
        if (std::fabs(xnoh - nodep) > kPi)
            nodep += nodep < xnoh ? kTwoPi : -kTwoPi;
        mp += pl;
        argpp = xls - mp - cosip * nodep;
    }
}

Sgp4Result Sgp4::Propagate(double t, Sgp4Output output) const
{
    Sgp4Result out;
    if (!(m_no > 0.0)) {
        out.error = m_initError != 0 ? m_initError : 2;
        return out;
    }

    // Secular gravity and drag.
    const double xmdf = m_mo + m_mdot * t;
    const double argpdf = m_argpo + m_argpdot * t;
    const double nodedf = m_nodeo + m_nodedot * t;
    double argpm = argpdf;
    double mm = xmdf;
    const double t2 = t * t;
    double nodem = nodedf + m_nodecf * t2;
    double tempa = 1.0 - m_cc1 * t;
    double tempe = m_bstarCc4 * t;
    double templ = m_t2cof * t2;
    if (!m_simple) {
        const double delomg = m_omgcof * t;
        // sin mm by turning sin and cos of xmdf on by the drag terms.
        double sinmm = std::sin(xmdf), cosmm = std::cos(xmdf);
        const double delmtemp = 1.0 + m_eta * cosmm;
        const double delm = m_xmcof * (delmtemp * delmtemp * delmtemp - m_delmo);
        const double temp = delomg + delm;
        mm = xmdf + temp;
        argpm = argpdf - temp;
        TurnOrCompute(sinmm, cosmm, mm, temp);
        const double t3 = t2 * t;
        const double t4 = t3 * t;
        tempa = tempa - m_d2 * t2 - m_d3 * t3 - m_d4 * t4;
        tempe = tempe + m_bstarCc5 * (sinmm - m_sinmao);
        templ = templ + m_t3cof * t3 + t4 * (m_t4cof + t * m_t5cof);
    }
    double nm = m_no;
    double em = m_ecco;
    double inclm = m_inclo;
    if (m_deepSpace)
        DeepSpaceSecular(t, em, argpm, inclm, nodem, mm, nm);

    if (nm <= 0.0) {
        out.error = 2;
        return out;
    }
    // Without the resonance the mean motion is the set's own; with it,
    // (xke / nm)^(2/3) as the square of a cube root.
    double aNow = m_aBase;
    if (m_irez != 0) {
        const double root = std::cbrt(kXke / nm);
        aNow = root * root;
    }
    const double am = aNow * tempa * tempa;
    em -= tempe;
    if (em >= 1.0 || em < -0.001 || !std::isfinite(am)) {
        out.error = 1;
        return out;
    }
    if (em < 1.0e-6)
        em = 1.0e-6;
    mm += m_no * templ;
    double xlm = mm + argpm + nodem;
    nodem = ReduceTwoPi(nodem);
    argpm = ReduceTwoPi(argpm);
    xlm = ReduceTwoPi(xlm);
    mm = ReduceTwoPi(xlm - argpm - nodem);
    // The reduced mean anomaly with the whole revolutions since epoch that the
    // secular rate gives (the resonance terms keep only the angle).
    const double secular = m_mo + (m_mdot + m_dmdt) * t;
    out.meanAnomaly = mm + std::round((secular - mm) / kTwoPi) * kTwoPi;

    // Lunar-solar periodics.
    double ep = em;
    double xincp = inclm;
    double argpp = argpm;
    double nodep = nodem;
    double mp = mm;
    double sinip = m_sinio;
    double cosip = m_cosio;
    double aycof = m_aycof, xlcof = m_xlcof;
    double con41 = m_con41, x1mth2 = m_x1mth2, x7thm1 = m_x7thm1;
    if (m_deepSpace) {
        DeepSpacePeriodic(t, ep, xincp, nodep, argpp, mp, sinip, cosip);
        if (xincp < 0.0) {
            xincp = -xincp;
            sinip = -sinip;
            nodep += kPi;
            argpp -= kPi;
        }
        if (ep < 0.0 || ep > 1.0) {
            out.error = 3;
            return out;
        }
        aycof = -0.5 * kJ3oJ2 * sinip;
        const double onePlusCos = std::fabs(cosip + 1.0) > 1.5e-12 ? 1.0 + cosip : 1.5e-12;
        xlcof = -0.25 * kJ3oJ2 * sinip * (3.0 + 5.0 * cosip) / onePlusCos;
        const double cosisq = cosip * cosip;
        con41 = 3.0 * cosisq - 1.0;
        x1mth2 = 1.0 - cosisq;
        x7thm1 = 7.0 * cosisq - 1.0;
    }

    // Long-period periodics.
    const double sinArgp = std::sin(argpp), cosArgp = std::cos(argpp);
    const double axnl = ep * cosArgp;
    double temp = 1.0 / (am * (1.0 - ep * ep));
    const double aynl = ep * sinArgp + temp * aycof;
    const double xl = mp + argpp + nodep + temp * xlcof * axnl;

    // Kepler's equation for the eccentric longitude. The sine and cosine of
    // each new guess are the last ones turned on by the step, while it is
    // small; they are those of the guess before the last step, as the
    // reference uses them.
    const double u = ReduceTwoPi(xl - nodep);
    double eo1 = u;
    double tem5 = 9999.9;
    double sineo1 = std::sin(eo1), coseo1 = std::cos(eo1);
    for (int k = 1; std::fabs(tem5) >= 1.0e-12 && k <= 10; ++k) {
        if (k > 1)
            TurnOrCompute(sineo1, coseo1, eo1, tem5);
        tem5 = 1.0 - coseo1 * axnl - sineo1 * aynl;
        tem5 = (u - aynl * coseo1 + axnl * sineo1 - eo1) / tem5;
        if (std::fabs(tem5) >= 0.95)
            tem5 = tem5 > 0.0 ? 0.95 : -0.95;
        eo1 += tem5;
    }

    // Short-period periodics.
    const double ecose = axnl * coseo1 + aynl * sineo1;
    const double esine = axnl * sineo1 - aynl * coseo1;
    const double el2 = axnl * axnl + aynl * aynl;
    const double pl = am * (1.0 - el2);
    if (pl < 0.0) {
        out.error = 4;
        return out;
    }
    const double rl = am * (1.0 - ecose);
    const double betal = std::sqrt(1.0 - el2);
    temp = esine / (1.0 + betal);
    const double sinu = am / rl * (sineo1 - aynl - axnl * temp);
    const double cosu = am / rl * (coseo1 - axnl + aynl * temp);
    const double sin2u = (cosu + cosu) * sinu;
    const double cos2u = 1.0 - 2.0 * sinu * sinu;
    temp = 1.0 / pl;
    const double temp1 = 0.5 * kJ2 * temp;
    const double temp2 = temp1 * temp;

    const double mrt = rl * (1.0 - 1.5 * temp2 * betal * con41) + 0.5 * temp1 * x1mth2 * cos2u;
    const double dsu = -0.25 * temp2 * x7thm1 * sin2u;
    const double xnode = nodep + 1.5 * temp2 * cosip * sin2u;
    const double dinc = 1.5 * temp2 * cosip * sinip * cos2u;
    const double xinc = xincp + dinc;

    // Orientation: the argument of latitude su = atan2(sinu, cosu) + dsu and
    // the inclination by turning, the node afresh.
    const double norm = 1.0 / std::sqrt(sinu * sinu + cosu * cosu);
    double sinsu = sinu * norm, cossu = cosu * norm;
    double sini = sinip, cosi = cosip;
    if (std::fabs(dsu) <= kSmallTurn) {
        Turn(sinsu, cossu, dsu);
    } else {
        const double su = std::atan2(sinu, cosu) + dsu;
        sinsu = std::sin(su);
        cossu = std::cos(su);
    }
    TurnOrCompute(sini, cosi, xinc, dinc);
    const double snod = std::sin(xnode), cnod = std::cos(xnode);
    const double xmx = -snod * cosi;
    const double xmy = cnod * cosi;
    const double ux = xmx * sinsu + cnod * cossu;
    const double uy = xmy * sinsu + snod * cossu;
    const double uz = sini * sinsu;

    out.position = {mrt * ux * kRe, mrt * uy * kRe, mrt * uz * kRe};
    if (output == Sgp4Output::Everything) {
        const double nmNow = kXke / (am * std::sqrt(am));
        const double rdotl = std::sqrt(am) * esine / rl;
        const double rvdotl = std::sqrt(pl) / rl;
        const double mvt = rdotl - nmNow * temp1 * x1mth2 * sin2u / kXke;
        const double rvdot = rvdotl + nmNow * temp1 * (x1mth2 * cos2u + 1.5 * con41) / kXke;
        const double vx = xmx * cossu - cnod * sinsu;
        const double vy = xmy * cossu - snod * sinsu;
        const double vz = sini * cossu;
        out.velocity = {(mvt * ux + rvdot * vx) * kVelocityKmPerSecond, (mvt * uy + rvdot * vy) * kVelocityKmPerSecond,
                        (mvt * uz + rvdot * vz) * kVelocityKmPerSecond};
        out.argLatitude = std::atan2(sinu, cosu) + dsu;
    }
    out.argPerigee = argpp;
    out.node = xnode;
    out.inclination = xinc;
    out.sinArgPerigee = sinArgp;
    out.cosArgPerigee = cosArgp;
    out.sinNode = snod;
    out.cosNode = cnod;
    out.sinInclination = sini;
    out.cosInclination = cosi;
    out.sinArgLatitude = sinsu;
    out.cosArgLatitude = cossu;
    out.radiusKm = mrt * kRe;
    out.semiMajorAxisKm = am * kRe;
    if (mrt < 1.0)
        out.error = 6;
    return out;
}

} // namespace tarvik::orbit
