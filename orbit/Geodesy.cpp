#include "orbit/Geodesy.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "orbit/Angles.h"

namespace tarvik::orbit {

namespace {

double Frac(double x)
{
    return x - std::trunc(x);
}

// The locator's grid in millionths of a minute of arc: a field is 20 by 10
// degrees, a square 2 by 1 degrees, a sub-square 5 by 2.5 minutes.
constexpr std::int64_t kUnitsPerMinute = 1'000'000;
constexpr std::int64_t kLonField = 20 * 60 * kUnitsPerMinute;
constexpr std::int64_t kLonSquare = 2 * 60 * kUnitsPerMinute;
constexpr std::int64_t kLonSubSquare = 5 * kUnitsPerMinute;
constexpr std::int64_t kLatField = 10 * 60 * kUnitsPerMinute;
constexpr std::int64_t kLatSquare = 60 * kUnitsPerMinute;
constexpr std::int64_t kLatSubSquare = 5 * kUnitsPerMinute / 2;
constexpr std::int64_t kFullTurn = 360 * 60 * kUnitsPerMinute;
constexpr std::int64_t kPoleToPole = 180 * 60 * kUnitsPerMinute;

/// The locator of a position given in minutes of arc, north and east
/// positive. All six characters come from one reading of the position,
/// rounded to the grid's unit (which absorbs the binary noise of decimal
/// input), so a point on a boundary falls wholly into the sub-square north
/// and east of it: its square and field are those of that sub-square.
/// Longitude goes round (180 east is 180 west); latitude stops at the poles.
std::string LocatorOfMinutes(double latMinutes, double lonMinutes)
{
    // Callers pass positions; what is not a number is taken as 0.
    const auto units = [](double minutes, double limit) {
        if (!std::isfinite(minutes))
            return std::int64_t(0);
        return std::int64_t(std::llround(std::clamp(minutes, -limit, limit) * double(kUnitsPerMinute)));
    };
    // From the south-west corner of field AA (90 S, 180 W).
    std::int64_t x = (units(lonMinutes, 1e9) + kFullTurn / 2) % kFullTurn;
    if (x < 0)
        x += kFullTurn;
    const std::int64_t y = std::clamp<std::int64_t>(units(latMinutes, 90 * 60) + kPoleToPole / 2, 0, kPoleToPole - 1);
    std::string loc(6, 'A');
    loc[0] = char('A' + x / kLonField);
    loc[1] = char('A' + y / kLatField);
    loc[2] = char('0' + x % kLonField / kLonSquare);
    loc[3] = char('0' + y % kLatField / kLatSquare);
    loc[4] = char('A' + x % kLonSquare / kLonSubSquare);
    loc[5] = char('A' + y % kLatSquare / kLatSubSquare);
    return loc;
}

} // namespace

GreatCircleResult GreatCircle(double lat1, double lon1, double lat2, double lon2)
{
    const double r = kGreatCircleRadiusKm;
    // The 0.001 degree keeps the north pole off the singular point; the south
    // pole it would push past itself (to the far side of the earth, turning
    // the bearing to it round to north), so there the colatitude stops the
    // same 0.001 degree short.
    const auto colatitude = [](double lat) { return std::min(90.001 - lat, 179.999) * kShortDegToRad; };
    const double c1 = colatitude(lat1);
    const double c2 = colatitude(lat2);
    const double l1 = -lon1 * kShortDegToRad;
    const double l2 = -lon2 * kShortDegToRad;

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
    const double b = std::atan(Tan(dl) * std::sin(a) / std::cos(kPi / 2 - c1 + a)) * kShortRadToDeg;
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
    // D.MM: the whole degrees and the minutes as the first two decimals, the
    // sign carried by both parts.
    const auto minutes = [](double dmm) { return std::trunc(dmm) * 60 + Frac(dmm) * 100; };
    return LocatorOfMinutes(minutes(latDmm), minutes(lonDmm));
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
    return LocatorOfMinutes(latDeg * 60, lonDeg * 60);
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
