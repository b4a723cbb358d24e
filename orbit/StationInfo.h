#pragma once

#include <string>

namespace tarvik::orbit {

/// The user's own station. Degrees, metres, hours.
struct StationInfo {
    std::string location;
    double latitude = 0;      ///< degrees, north positive
    double longitude = 0;     ///< degrees, east positive
    double heightM = 0;       ///< metres above the ellipsoid
    double timeZoneHours = 0; ///< hours the local clock is ahead of UTC
    bool daylightSaving = false;
    double cosLat = 1, sinLat = 0, cosLon = 1, sinLon = 0;

    /// Sets latitude and longitude and refreshes their cosines and sines.
    void SetPosition(double latDeg, double lonDeg);
};

} // namespace tarvik::orbit
