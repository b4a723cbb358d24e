#include "orbit/StationInfo.h"

#include <cmath>

namespace tarvik::orbit {

void StationInfo::SetPosition(double latDeg, double lonDeg)
{
    latitude = latDeg;
    longitude = lonDeg;
    constexpr double kRad = 0.0174532925199;
    cosLat = std::cos(latDeg * kRad);
    sinLat = std::sin(latDeg * kRad);
    cosLon = std::cos(lonDeg * kRad);
    sinLon = std::sin(lonDeg * kRad);
}

} // namespace tarvik::orbit
