#include "orbit/StationInfo.h"

#include <cmath>

#include "orbit/Angles.h"

namespace tarvik::orbit {

void StationInfo::SetPosition(double latDeg, double lonDeg)
{
    latitude = latDeg;
    longitude = lonDeg;
    cosLat = std::cos(latDeg * kShortDegToRad);
    sinLat = std::sin(latDeg * kShortDegToRad);
    cosLon = std::cos(lonDeg * kShortDegToRad);
    sinLon = std::sin(lonDeg * kShortDegToRad);
}

} // namespace tarvik::orbit
