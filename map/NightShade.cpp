#include "map/NightShade.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tarvik::map {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kGrid = 4;

double Clamp01(double v)
{
    return v < 0 ? 0 : v > 1 ? 1 : v;
}

} // namespace

std::optional<LatLon> MapPointToLatLon(const MapGeometry& g, double x, double y)
{
    if (g.unit <= 0)
        return std::nullopt;
    const double u = g.unit;
    const double dx = x - g.centreX;
    const double dy = g.centreY - y; // upward
    double lat = 0;
    double d = 0;
    switch (g.projection) {
    case ProjectionKind::Mercator:
        d = dx / u;
        lat = std::asin(std::tanh(dy / u + g.centreLat));
        if (std::fabs(lat) >= kMercatorLatitudeLimit)
            return std::nullopt;
        break;
    case ProjectionKind::EquidistantCylindrical:
        d = dx / u;
        lat = dy / u + g.centreLat;
        if (std::fabs(lat) > kPi / 2)
            return std::nullopt;
        break;
    case ProjectionKind::Sinusoidal: {
        lat = dy / u + g.centreLat;
        if (std::fabs(lat) > kPi / 2)
            return std::nullopt;
        const double c = std::cos(lat);
        if (c <= 0)
            return std::nullopt;
        d = dx / (u * c);
        break;
    }
    case ProjectionKind::Hammer: {
        const double hx = dx / u;
        const double hy = dy / u;
        if (hx * hx / 8 + hy * hy / 2 > 1)
            return std::nullopt;
        const double z = std::sqrt(std::max(0.0, 1 - hx * hx / 16 - hy * hy / 4));
        d = 2 * std::atan2(z * hx, 2 * (2 * z * z - 1));
        lat = std::asin(std::clamp(z * hy, -1.0, 1.0));
        break;
    }
    case ProjectionKind::Orthographic: {
        const double r = g.radius;
        if (r <= 0)
            return std::nullopt;
        const double ox = dx / r;
        const double oy = dy / r;
        const double rho2 = ox * ox + oy * oy;
        if (rho2 > 1)
            return std::nullopt;
        const double cosc = std::sqrt(1 - rho2);
        lat = std::asin(std::clamp(cosc * g.sinCentreLat + oy * g.cosCentreLat, -1.0, 1.0));
        d = std::atan2(ox, cosc * g.cosCentreLat - oy * g.sinCentreLat);
        return LatLon{lat, d + g.centreLon};
    }
    }
    if (std::fabs(d) > kPi)
        return std::nullopt;
    return LatLon{lat, d + g.centreLon};
}

double SunZenithCosine(const SunPlace& sun, double lat, double lon)
{
    return std::sin(lat) * std::sin(sun.lat) + std::cos(lat) * std::cos(sun.lat) * std::cos(lon - sun.lon);
}

std::uint8_t NightLevelOf(double cosZ, double cosBeta, double ramp, const NightLevels& levels)
{
    static const double kTwilightEnd = -std::sin(kTwilightDepthDeg * kPi / 180);
    const double r = std::max(ramp, 1e-9);
    const double intoNight = Clamp01((cosBeta - cosZ) / r + 0.5);
    const double pastTwilight = Clamp01((kTwilightEnd - cosZ) / r + 0.5);
    const double level = levels.twilight * intoNight + (levels.night - levels.twilight) * pastTwilight;
    return std::uint8_t(std::lround(std::clamp(level, 0.0, 255.0)));
}

void ComputeNightShade(const MapGeometry& g, double scale, int width, int height, const SunPlace& sun,
                       const NightLevels& levels, std::vector<std::uint8_t>& out)
{
    out.assign(std::size_t(std::max(0, width)) * std::size_t(std::max(0, height)), 0);
    if (width <= 0 || height <= 0 || g.unit <= 0 || !(scale > 0))
        return;
    const double cosBeta = std::cos(sun.beta);
    const double unit = g.projection == ProjectionKind::Orthographic ? double(g.radius) : double(g.unit);
    const double ramp = 1.0 / (unit * scale);
    // The zenith cosine at an image pixel's centre; NaN off the map.
    auto zenith = [&](double i, double j) {
        const auto p = MapPointToLatLon(g, (i + 0.5) / scale - 0.5, (j + 0.5) / scale - 0.5);
        return p ? SunZenithCosine(sun, p->lat, p->lon) : std::nan("");
    };
    const int nodesX = (width - 1) / kGrid + 2;
    const int nodesY = (height - 1) / kGrid + 2;
    std::vector<double> nodes(std::size_t(nodesX) * std::size_t(nodesY));
    for (int gy = 0; gy < nodesY; ++gy)
        for (int gx = 0; gx < nodesX; ++gx)
            nodes[std::size_t(gy) * std::size_t(nodesX) + std::size_t(gx)] = zenith(gx * kGrid, gy * kGrid);
    for (int j = 0; j < height; ++j) {
        const int gy = j / kGrid;
        const double fy = double(j % kGrid) / kGrid;
        const double* top = &nodes[std::size_t(gy) * std::size_t(nodesX)];
        const double* bottom = top + nodesX;
        std::uint8_t* row = &out[std::size_t(j) * std::size_t(width)];
        for (int i = 0; i < width; ++i) {
            const int gx = i / kGrid;
            const double fx = double(i % kGrid) / kGrid;
            const double a = top[gx], b = top[gx + 1], c = bottom[gx], d = bottom[gx + 1];
            double cosZ;
            if (std::isnan(a) || std::isnan(b) || std::isnan(c) || std::isnan(d)) {
                // At the edge of the map: each pixel on its own.
                cosZ = zenith(i, j);
                if (std::isnan(cosZ))
                    continue;
            } else {
                cosZ = (a * (1 - fx) + b * fx) * (1 - fy) + (c * (1 - fx) + d * fx) * fy;
            }
            row[i] = NightLevelOf(cosZ, cosBeta, ramp, levels);
        }
    }
}

} // namespace tarvik::map
