#include "orbit/Geodesy.h"

#include <algorithm>
#include <cmath>

#include "orbit/Angles.h"

namespace tarvik::orbit {

namespace {

double Frac(double x)
{
    return x - std::trunc(x);
}

/// Rounds halves away from zero.
long RoundHalfAway(double x)
{
    return std::lround(x);
}

} // namespace

GreatCircleResult GreatCircle(double lat1, double lon1, double lat2, double lon2)
{
    const double r = kGreatCircleRadiusKm;
    const double c1 = (90.001 - lat1) * kDegToRad;
    const double c2 = (90.001 - lat2) * kDegToRad;
    const double l1 = -lon1 * kDegToRad;
    const double l2 = -lon2 * kDegToRad;

    const double x1 = r * std::sin(c1) * std::cos(l1);
    const double y1 = r * std::sin(c1) * std::sin(l1);
    const double z1 = r * std::cos(c1);
    const double x2 = r * std::sin(c2) * std::cos(l2);
    const double y2 = r * std::sin(c2) * std::sin(l2);
    const double z2 = r * std::cos(c2);
    const double chord = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1) + (z2 - z1) * (z2 - z1));
    const double half = chord / 2;
    const double m = std::sqrt(std::max(0.0, r * r - half * half));

    GreatCircleResult result;
    result.distanceKm = 2 * r * ArcCos(m / r);

    // The longitude difference is taken the short way round (-pi, pi]: the
    // sign test below picks the half of the circle, and a difference of more
    // than half a turn would point the bearing the opposite way.
    double dl = l1 - l2;
    if (dl > kPi)
        dl -= kTwoPi;
    else if (dl <= -kPi)
        dl += kTwoPi;
    const double a = std::atan(std::cos(dl) / Tan(kPi / 2 - c2));
    const double b = std::atan(Tan(dl) * std::sin(a) / std::cos(kPi / 2 - c1 + a)) * kRadToDeg;
    double bearing = dl * b > 0 ? b : b + 180;
    // On one meridian the sign test has nothing to go by (dl and B are both
    // 0): the way is due north or due south.
    if (dl == 0)
        bearing = c2 <= c1 ? 0 : 180;
    if (bearing < 0)
        bearing += 360;
    if (bearing >= 360)
        bearing -= 360;
    result.bearingDeg = bearing;
    return result;
}

std::string LatLonToLocator(double latDmm, double lonDmm)
{
    const double w = -lonDmm; // west positive
    std::string loc(6, 'A');
    loc[0] = char('A' + int(std::trunc((180 - w) / 20)));
    loc[1] = char('A' + int(std::trunc((latDmm + 90) / 10)));

    double a = Frac(w / 20) * 10;
    a = a > 0 ? 10 - a : -a;
    loc[2] = char('0' + int(std::trunc(a)));

    double b = Frac(latDmm / 10) * 10 - 0.00001;
    if (latDmm < 0)
        b = 10 + b;
    loc[3] = char('0' + int(std::trunc(b)));

    // Minutes of longitude inside the 2-degree square; the remainder takes the
    // sign of Trunc(W).
    const long wholeW = long(std::trunc(w));
    const double m = Frac(w) * 100 + double(wholeW % 2) * 60;
    long i = w < 0 ? RoundHalfAway(-m / 5 + 0.5) : RoundHalfAway((120 - m) / 5 + 0.5);
    if (i >= 25)
        i = 1;
    loc[4] = char('A' + i - 1);

    const double n = Frac(latDmm) * 100;
    long j = latDmm > 0 ? RoundHalfAway(n / 2.5 + 0.5) : RoundHalfAway((60 + n) / 2.5 + 0.5);
    if (j >= 25)
        j = 1;
    loc[5] = char('A' + j - 1);
    return loc;
}

LocatorPosition LocatorToLatLon(std::string_view locator)
{
    auto at = [&](std::size_t k) { return k < locator.size() ? locator[k] : 'A'; };
    double x = 180 - double(at(0) - 'A') * 20;
    double y = double(at(1) - 'A') * 10 - 90;
    x -= 2.0 * double(at(2) - '0');
    y += double(at(3) - '0');
    const double m = double(at(4) - 'A') / 24 * 120 + 2;
    x -= m / 60;
    const double n = double(at(5) - 'A') / 24 * 60 + 1;
    y += n / 60;
    return {DegreesToDegreesMinutes(y), -DegreesToDegreesMinutes(x)};
}

bool IsValidLocator(std::string_view l)
{
    return l.size() == 6 && l[0] >= 'A' && l[0] <= 'R' && l[1] >= 'A' && l[1] <= 'R' && l[2] >= '0'
        && l[2] <= '9' && l[3] >= '0' && l[3] <= '9' && l[4] >= 'A' && l[4] <= 'X' && l[5] >= 'A'
        && l[5] <= 'X';
}

double DegreesMinutesToDegrees(double dmm)
{
    const double whole = std::trunc(dmm);
    return whole + (dmm - whole) * 100.0 / 60.0;
}

double DegreesToDegreesMinutes(double degrees)
{
    const double whole = std::trunc(degrees);
    return whole + (degrees - whole) * 60.0 / 100.0;
}

std::string LocatorOfDegrees(double latDeg, double lonDeg)
{
    return LatLonToLocator(DegreesToDegreesMinutes(latDeg), DegreesToDegreesMinutes(lonDeg));
}

double Tan(double x)
{
    const double c = std::cos(x);
    return c == 0 ? 100.0 : std::sin(x) / c;
}

double TanH(double x)
{
    // The same quotient, without the overflow of e^x for large |x|.
    return std::tanh(x);
}

double ArTanH(double x)
{
    const double ax = std::fabs(x);
    const double v = 0.5 * std::log((1 + ax) / (1 - ax));
    return x < 0 ? -v : v;
}

double Power(double x, double y)
{
    return std::exp(y * std::log(x));
}

} // namespace tarvik::orbit
