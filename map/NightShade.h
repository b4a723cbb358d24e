#pragma once

// The shade of night over a map: for every pixel of the map image, how much
// it is darkened — nothing where the sun is up, a little in the band of
// twilight, most where it is night. The boundary is the terminator the map
// draws: the sun's footprint, the circle of angular radius beta around the
// sub-solar point.

#include <cstdint>
#include <optional>
#include <vector>

#include "map/MapGeometry.h"

namespace tarvik::map {

/// Where the sun is: the sub-solar point (radians) and the angular radius of
/// its footprint (radians, just short of a quarter turn).
struct SunPlace {
    double lat = 0;
    double lon = 0;
    double beta = 1.5706963;
};

/// The twilight band ends where the sun is this far below the horizon
/// (degrees): the end of nautical twilight.
inline constexpr double kTwilightDepthDeg = 12.0;

/// How dark the two parts of the night are (0 .. 255 of the shading colour).
struct NightLevels {
    std::uint8_t twilight = 56;
    std::uint8_t night = 112;
};

/// Latitude and longitude (radians) of a point of the map image given in
/// pixels with fractions (pixel centres at whole numbers, as ProjectToScreen
/// gives them), computed with exact functions; nothing where the map shows
/// nothing. Every projection maps back, the Hammer map too.
std::optional<LatLon> MapPointToLatLon(const MapGeometry& g, double x, double y);

/// Cosine of the sun's distance from the zenith of a place (radians).
double SunZenithCosine(const SunPlace& sun, double lat, double lon);

/// The darkness of a place whose zenith cosine is `cosZ`: 0 by day, the
/// twilight level from the terminator to kTwilightDepthDeg below it, then
/// the night level; each step is spread over `ramp` (zenith cosine units,
/// about one pixel) so that its edge is smooth.
std::uint8_t NightLevelOf(double cosZ, double cosBeta, double ramp, const NightLevels& levels);

/// The darkness of every pixel of an image of width x height pixels that
/// holds the map at `scale` image pixels per map pixel (the device pixel
/// ratio): row by row into `out` (width x height bytes). Pixels off the map
/// get 0. Computed exactly on a grid of every fourth pixel and between its
/// points by linear interpolation where the map covers all four corners.
void ComputeNightShade(const MapGeometry& g, double scale, int width, int height, const SunPlace& sun,
                       const NightLevels& levels, std::vector<std::uint8_t>& out);

} // namespace tarvik::map
