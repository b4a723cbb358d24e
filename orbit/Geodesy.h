#pragma once

// Great-circle distance and bearing on a spherical Earth, Maidenhead locators,
// the degrees-and-minutes form (D.MM) of positions, and the elementary
// functions the map projections use. No Qt.

#include <string>
#include <string_view>

namespace tarvik::orbit {

/// Earth radius of the great-circle distance, km.
inline constexpr double kGreatCircleRadiusKm = 6367.387;

struct GreatCircleResult {
    double distanceKm = 0; ///< arc length, km
    double bearingDeg = 0; ///< initial bearing from point 1 to point 2, [0, 360), clockwise from north
};

/// Distance and initial bearing from point 1 to point 2; decimal degrees,
/// north and east positive. The colatitudes are taken 0.001 degree larger so
/// that a pole is never the singular point (the south pole 0.001 degree
/// short of it, so that the way there still leads south).
GreatCircleResult GreatCircle(double lat1, double lon1, double lat2, double lon2);

/// Six-character locator (upper case) of a position given in D.MM (degrees,
/// then the minutes as the first two decimals), north and east positive.
/// Positions in decimal degrees must go through DegreesToDegreesMinutes first
/// (or use LocatorOfDegrees). A point on a boundary (a whole multiple of 5
/// minutes of longitude or 2.5 minutes of latitude, a whole degree) belongs
/// to the sub-square north and east of it, with that sub-square's square and
/// field. 180 degrees of longitude east is 180 west (field A); latitudes at
/// or beyond a pole give the sub-square next to it.
std::string LatLonToLocator(double latDmm, double lonDmm);

struct LocatorPosition {
    double latitudeDmm = 0;  ///< D.MM, north positive
    double longitudeDmm = 0; ///< D.MM, east positive
};

/// A point 2 minutes east and 1 minute north of the south-west corner of the
/// locator's sub-square, in D.MM. The locator must be six characters with
/// upper-case letters (callers check; anything else gives a meaningless point).
LocatorPosition LocatorToLatLon(std::string_view locator);

/// True for a six-character locator "AA00AA" with fields A..R, squares 0..9
/// and sub-squares A..X (upper case only).
bool IsValidLocator(std::string_view locator);

/// D.MM (40.12 = 40 degrees 12 minutes) to decimal degrees:
/// Int(x) + (x - Int(x)) * 100 / 60, Int truncating toward zero, so the sign
/// is carried by both parts (-40.12 gives -40.2). The minutes are not checked.
double DegreesMinutesToDegrees(double dmm);
/// Decimal degrees to D.MM: Int(d) + (d - Int(d)) * 60 / 100.
double DegreesToDegreesMinutes(double degrees);

/// LatLonToLocator of a position in decimal degrees (converted to D.MM first).
std::string LocatorOfDegrees(double latDeg, double lonDeg);

/// sin x / cos x; 100 when cos x is exactly 0.
double Tan(double x);
/// (e^x - e^-x) / (e^x + e^-x).
double TanH(double x);
/// 0.5 ln((1 + |x|) / (1 - |x|)) with the sign of x, for |x| < 1. Beyond
/// that the result is not finite.
double ArTanH(double x);
/// e^(y ln x), for x > 0 (not finite otherwise).
double Power(double x, double y);

} // namespace tarvik::orbit
