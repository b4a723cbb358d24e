#include "map/Footprint.h"

#include <cmath>
#include <numbers>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "orbit/Angles.h"

namespace tarvik::map {

namespace {
constexpr double kPi = std::numbers::pi;
constexpr double kEarthRadiusKm = 6378.16;
constexpr double kMaxFootprint = 1.5706963;
constexpr double kThetaStep = 0.15;
constexpr double kClosingTheta = 3.1405927;
} // namespace

double FootprintRadius(double heightKm)
{
    const double beta = orbit::ArcCos(kEarthRadiusKm / (heightKm + kEarthRadiusKm));
    return beta > kMaxFootprint ? kMaxFootprint : beta;
}

namespace detail {

namespace {

// arctan by the classic rational approximation of degree 4 over 5 in x^2,
// after the argument is reduced: beyond tan(3 pi / 8) by arctan x =
// pi/2 - arctan(1/x), beyond 0.66 by arctan x = pi/4 + arctan((x-1)/(x+1)).
// Within an ulp or two of the library's, and branch-free, so that two go at
// once.
constexpr double kP0 = -8.750608600031904122785e-1, kP1 = -1.615753718733365076637e1,
                 kP2 = -7.500855792314704667340e1, kP3 = -1.228866684490136173410e2,
                 kP4 = -6.485021904942025371773e1;
constexpr double kQ0 = 2.485846490142306297962e1, kQ1 = 1.650270098316988542046e2,
                 kQ2 = 4.328810604912902668951e2, kQ3 = 4.853903996359136964868e2,
                 kQ4 = 1.945506571482613964425e2;
constexpr double kTan3PiOver8 = 2.41421356237309504880;
constexpr double kMoreBits = 6.123233995736765886130e-17;

} // namespace

double Atan(double x)
{
    const double t = std::fabs(x);
    const bool big = t > kTan3PiOver8;
    const bool mid = !big && t > 0.66;
    const double num = big ? -1.0 : mid ? t - 1.0 : t;
    const double den = big ? t : mid ? t + 1.0 : 1.0;
    const double u = num / den;
    const double base = big ? kPi / 2 : mid ? kPi / 4 : 0.0;
    const double more = big ? kMoreBits : mid ? 0.5 * kMoreBits : 0.0;
    const double z = u * u;
    const double p = (((kP0 * z + kP1) * z + kP2) * z + kP3) * z + kP4;
    const double q = ((((z + kQ0) * z + kQ1) * z + kQ2) * z + kQ3) * z + kQ4;
    const double r = base + (u * (z * p / q) + u + more);
    return x < 0 ? -r : r;
}

void AtanBatch(const double* in, double* out, int n)
{
    int i = 0;
#if defined(__SSE2__)
    // Two at a time, with the same operations as Atan.
    const __m128d sign = _mm_set1_pd(-0.0);
    const __m128d one = _mm_set1_pd(1.0);
    for (; i + 2 <= n; i += 2) {
        const __m128d x = _mm_loadu_pd(in + i);
        const __m128d t = _mm_andnot_pd(sign, x);
        const __m128d big = _mm_cmpgt_pd(t, _mm_set1_pd(kTan3PiOver8));
        const __m128d mid = _mm_andnot_pd(big, _mm_cmpgt_pd(t, _mm_set1_pd(0.66)));
        const __m128d small = _mm_andnot_pd(_mm_or_pd(big, mid), _mm_castsi128_pd(_mm_set1_epi32(-1)));
        auto pick = [&](__m128d b, __m128d m, __m128d s) {
            return _mm_or_pd(_mm_or_pd(_mm_and_pd(big, b), _mm_and_pd(mid, m)), _mm_and_pd(small, s));
        };
        const __m128d num = pick(_mm_set1_pd(-1.0), _mm_sub_pd(t, one), t);
        const __m128d den = pick(t, _mm_add_pd(t, one), one);
        const __m128d u = _mm_div_pd(num, den);
        const __m128d base = pick(_mm_set1_pd(kPi / 2), _mm_set1_pd(kPi / 4), _mm_setzero_pd());
        const __m128d more = pick(_mm_set1_pd(kMoreBits), _mm_set1_pd(0.5 * kMoreBits), _mm_setzero_pd());
        const __m128d z = _mm_mul_pd(u, u);
        __m128d p = _mm_add_pd(_mm_mul_pd(_mm_set1_pd(kP0), z), _mm_set1_pd(kP1));
        p = _mm_add_pd(_mm_mul_pd(p, z), _mm_set1_pd(kP2));
        p = _mm_add_pd(_mm_mul_pd(p, z), _mm_set1_pd(kP3));
        p = _mm_add_pd(_mm_mul_pd(p, z), _mm_set1_pd(kP4));
        __m128d q = _mm_add_pd(z, _mm_set1_pd(kQ0));
        q = _mm_add_pd(_mm_mul_pd(q, z), _mm_set1_pd(kQ1));
        q = _mm_add_pd(_mm_mul_pd(q, z), _mm_set1_pd(kQ2));
        q = _mm_add_pd(_mm_mul_pd(q, z), _mm_set1_pd(kQ3));
        q = _mm_add_pd(_mm_mul_pd(q, z), _mm_set1_pd(kQ4));
        const __m128d r = _mm_add_pd(
            base, _mm_add_pd(_mm_add_pd(_mm_mul_pd(u, _mm_div_pd(_mm_mul_pd(z, p), q)), u), more));
        _mm_storeu_pd(out + i, _mm_or_pd(r, _mm_and_pd(x, sign)));
    }
#endif
    for (; i < n; ++i)
        out[i] = Atan(in[i]);
}

} // namespace detail

void ComputeFootprint(const TrigTable& trig, double beta, double latRad, double lonRad,
                      std::vector<LatLon>& out)
{
    out.clear();
    const double sinBeta = std::sin(beta);
    const double cosBeta = std::cos(beta);
    const double sinPhi = std::sin(latRad);
    const double cosPhi = std::cos(latRad);
    // The angles from -pi in steps of 0.15, and the one closing point; the
    // arcsine and arctangent of every point are then taken together.
    constexpr int kMaxPoints = 48;
    double latArg[kMaxPoints], lonArg[kMaxPoints], lat[kMaxPoints], along[kMaxPoints], dOf[kMaxPoints];
    bool pole[kMaxPoints];
    int n = 0;
    bool closed = false;
    for (double theta = -kPi; theta <= kPi && n < kMaxPoints;) {
        const double cT = trig.CosT(theta);
        const double sT = trig.SinT(theta);
        // Arcsine as the orbit code takes it: arctan(x / sqrt(1 - x^2)), a
        // right angle at |x| >= 1.
        const double x = sinPhi * cosBeta - cosPhi * sinBeta * cT;
        pole[n] = x >= 1.0 || x <= -1.0;
        latArg[n] = pole[n] ? 0.0 : x / std::sqrt(1.0 - x * x);
        lat[n] = x >= 1.0 ? kPi / 2 : -kPi / 2;
        double d = cosPhi * cosBeta + sinPhi * sinBeta * cT;
        if (d == 0)
            d = 0.001;
        dOf[n] = d;
        lonArg[n] = sinBeta * sT / std::fabs(d);
        ++n;
        const double next = theta + kThetaStep;
        if (next > kPi && !closed && next - kPi < 0.14) {
            theta = kClosingTheta; // one closing point just short of pi
            closed = true;
        } else {
            theta = next;
        }
    }
    double latAngle[kMaxPoints];
    detail::AtanBatch(latArg, latAngle, n);
    detail::AtanBatch(lonArg, along, n);
    for (int k = 0; k < n; ++k) {
        const double a = along[k];
        double lon = dOf[k] < 0 ? lonRad + kPi - a : lonRad + a;
        if (lon > kPi)
            lon -= 2 * kPi;
        else if (lon < -kPi)
            lon += 2 * kPi;
        out.push_back({pole[k] ? lat[k] : latAngle[k], lon});
    }
}

int MoveThreshold(int satelliteCount)
{
    if (satelliteCount <= 2)
        return 0;
    if (satelliteCount <= 4)
        return 1;
    if (satelliteCount <= 7)
        return 3;
    return 4;
}

int FootprintJumpLimit(int clientWidth)
{
    return clientWidth <= 300 ? 25 : 100;
}

} // namespace tarvik::map
