// The night shading: every projection maps a pixel back to the place the
// forward projection put there (the Hammer map too), and the shade begins at
// the terminator, the sun's footprint, with its twilight band.

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

#include "map/Footprint.h"
#include "map/NightShade.h"

namespace tarvik::map {
namespace {

constexpr double kPi = std::numbers::pi;

MapGeometry Geometry(ProjectionKind p, double centreLat = 0, double centreLon = 0)
{
    MapGeometry g;
    g.projection = p;
    g.centreLat = centreLat;
    g.centreLon = centreLon;
    ComputeScale(g, 900 + kTextPanelWidth, 500);
    return g;
}

// The great-circle distance of two places, radians.
double Distance(double lat1, double lon1, double lat2, double lon2)
{
    const double c = std::sin(lat1) * std::sin(lat2) + std::cos(lat1) * std::cos(lat2) * std::cos(lon1 - lon2);
    return std::acos(std::clamp(c, -1.0, 1.0));
}

// The place at angle theta from `from` on the great circle towards `to`.
LatLon Towards(LatLon from, LatLon to, double theta)
{
    auto v = [](LatLon p) {
        return std::array<double, 3>{std::cos(p.lat) * std::cos(p.lon), std::cos(p.lat) * std::sin(p.lon),
                                     std::sin(p.lat)};
    };
    const auto a = v(from), b = v(to);
    const double d = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    std::array<double, 3> t{b[0] - d * a[0], b[1] - d * a[1], b[2] - d * a[2]};
    const double n = std::hypot(t[0], t[1], t[2]);
    for (double& c : t)
        c /= n;
    std::array<double, 3> p{};
    for (int i = 0; i < 3; ++i)
        p[std::size_t(i)] = a[std::size_t(i)] * std::cos(theta) + t[std::size_t(i)] * std::sin(theta);
    return {std::asin(p[2]), std::atan2(p[1], p[0])};
}

TEST(NightShade, EveryProjectionMapsItsPixelsBack)
{
    const TrigTable exact = TrigTable::Exact();
    struct Case {
        ProjectionKind p;
        double centreLat;
        double centreLon;
    };
    const Case cases[] = {
        {ProjectionKind::Mercator, 0, 0.3},       {ProjectionKind::EquidistantCylindrical, 0, -1},
        {ProjectionKind::Sinusoidal, 0, 2},       {ProjectionKind::Hammer, 0, 0.5},
        {ProjectionKind::Orthographic, 0.9, 0.4}, {ProjectionKind::Orthographic, -0.3, -2.5},
    };
    for (const Case& c : cases) {
        const MapGeometry g = Geometry(c.p, c.centreLat, c.centreLon);
        int checked = 0;
        for (double lat = -1.35; lat <= 1.35; lat += 0.11)
            for (double lon = -3.1; lon <= 3.1; lon += 0.13) {
                const ScreenPoint s = ProjectToScreen(g, exact, lat, lon);
                if (!s.Visible() || std::fabs(LongitudeDifference(lon, c.centreLon)) > kPi - 0.05)
                    continue; // rounding at the side edges may put a pixel just off the map
                const auto back = MapPointToLatLon(g, s.x, s.y);
                if (!back) {
                    // Only at the rim, where the rounding may put a pixel just off it.
                    bool rim = false;
                    for (const int dx : {-2, 2})
                        for (const int dy : {-2, 2})
                            rim = rim || !MapPointToLatLon(g, s.x + dx, s.y + dy);
                    EXPECT_TRUE(rim) << int(c.p) << " " << lat << " " << lon;
                    continue;
                }
                // Back at the pixel the forward projection gave, and near
                // the centre of the map at the place itself.
                const ScreenPoint again = ProjectToScreen(g, exact, back->lat, back->lon);
                EXPECT_LE(std::abs(again.x - s.x) + std::abs(again.y - s.y), 1) << int(c.p) << " " << lat << " " << lon;
                if (std::abs(s.x - g.centreX) + std::abs(s.y - g.centreY) < g.unit) {
                    EXPECT_LT(Distance(lat, lon, back->lat, back->lon), 2.0 / g.unit) << int(c.p) << " " << lat;
                }
                ++checked;
            }
        EXPECT_GT(checked, 200) << int(c.p);
        // Beyond the map's edge nothing comes back.
        EXPECT_FALSE(MapPointToLatLon(g, g.centreX + 4 * g.unit, g.centreY).has_value()) << int(c.p);
    }
}

TEST(NightShade, LevelsByDayInTwilightAndAtNight)
{
    const NightLevels levels;
    const double cosBeta = std::cos(FootprintRadius(1.496e8));
    const double ramp = 0.005;
    struct Case {
        double sunElevationDeg;
        int level;
    };
    const Case cases[] = {{30, 0}, {1, 0}, {-1, levels.twilight}, {-11, levels.twilight}, {-13, levels.night},
                          {-60, levels.night}};
    for (const Case& c : cases)
        EXPECT_EQ(NightLevelOf(std::sin(c.sunElevationDeg * kPi / 180), cosBeta, ramp, levels), c.level)
            << c.sunElevationDeg;
    // On the terminator itself: halfway into the twilight band.
    EXPECT_NEAR(NightLevelOf(cosBeta, cosBeta, ramp, levels), levels.twilight / 2.0, 1);
}

// The shade of a whole image: a degree on the sun's side of each footprint
// point (the terminator as the map draws it) is day, a degree beyond it is
// twilight, twenty degrees beyond it night; off the map nothing is shaded.
TEST(NightShade, BoundaryIsTheTerminator)
{
    const TrigTable trig = BuildTrigTables();
    const SunPlace sun{-22.6 * kPi / 180, 1.1, FootprintRadius(1.496e8)};
    std::vector<LatLon> terminator;
    ComputeFootprint(trig, sun.beta, sun.lat, sun.lon, terminator);
    for (const ProjectionKind p : {ProjectionKind::Mercator, ProjectionKind::EquidistantCylindrical,
                                   ProjectionKind::Sinusoidal, ProjectionKind::Hammer, ProjectionKind::Orthographic}) {
        for (const double scale : {1.0, 1.5}) {
            const MapGeometry g = Geometry(p, p == ProjectionKind::Orthographic ? 0.5 : 0, 0.2);
            const int w = int(std::ceil(900 * scale)), h = int(std::ceil(500 * scale));
            std::vector<std::uint8_t> shade;
            const NightLevels levels;
            ComputeNightShade(g, scale, w, h, sun, levels, shade);
            ASSERT_EQ(shade.size(), std::size_t(w) * std::size_t(h));
            auto levelAt = [&](LatLon q) -> int {
                const ScreenPoint s = ProjectToScreen(g, trig, q.lat, q.lon);
                const int i = int(std::lround((s.x + 0.5) * scale - 0.5));
                const int j = int(std::lround((s.y + 0.5) * scale - 0.5));
                if (!s.Visible() || i < 0 || j < 0 || i >= w || j >= h)
                    return -1;
                // Not within two pixels of the map's edge, where rounding decides.
                for (const int dx : {-2, 2})
                    for (const int dy : {-2, 2})
                        if (!MapPointToLatLon(g, s.x + dx, s.y + dy))
                            return -1;
                return shade[std::size_t(j) * std::size_t(w) + std::size_t(i)];
            };
            int checked = 0;
            const LatLon s{sun.lat, sun.lon};
            for (const LatLon& q : terminator) {
                const int day = levelAt(Towards(s, q, sun.beta - 1 * kPi / 180));
                const int dusk = levelAt(Towards(s, q, sun.beta + 1 * kPi / 180));
                const int night = levelAt(Towards(s, q, sun.beta + 20 * kPi / 180));
                if (day < 0 || dusk < 0 || night < 0)
                    continue; // beyond the map's edge
                EXPECT_EQ(day, 0) << int(p) << " " << scale;
                EXPECT_EQ(dusk, levels.twilight) << int(p) << " " << scale;
                EXPECT_EQ(night, levels.night) << int(p) << " " << scale;
                ++checked;
            }
            EXPECT_GT(checked, 8) << int(p);
            EXPECT_EQ(shade[0], 0) << int(p); // the corner is off every map but the zoomed
        }
    }
}

} // namespace
} // namespace tarvik::map
