#include "map/MapGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "orbit/Geodesy.h"

namespace tarvik::map {

std::string MapWindowTitle(const std::string& satelliteName, ProjectionKind projection)
{
    // The menu captions without their mnemonic marks.
    switch (projection) {
    case ProjectionKind::Mercator: return satelliteName + " - Mercator";
    case ProjectionKind::EquidistantCylindrical: return satelliteName + " - Equidistant cilindrical";
    case ProjectionKind::Sinusoidal: return satelliteName + " - Sinusoidal";
    case ProjectionKind::Hammer: return satelliteName + " - Hammer";
    case ProjectionKind::Orthographic: return satelliteName + " - Orthographic";
    }
    return satelliteName;
}


namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kMercatorLimit = kMercatorLatitudeLimit;
constexpr double kOrthoRimSlack = 0.01731234;

struct Divisors {
    int width;
    int height;
};

Divisors DivisorsOf(ProjectionKind p)
{
    switch (p) {
    case ProjectionKind::Mercator: return {9, 8};
    case ProjectionKind::EquidistantCylindrical: return {9, 5};
    case ProjectionKind::Sinusoidal: return {9, 5};
    case ProjectionKind::Hammer: return {8, 4};
    case ProjectionKind::Orthographic: return {6, 6};
    }
    return {9, 8};
}

std::int16_t Saturate16(double value)
{
    const long v = RoundAway(std::clamp(value, -32768.0, 32767.0));
    return std::int16_t(v);
}

double ArcSinOf(double x)
{
    if (x >= 1.0)
        return kPi / 2;
    if (x <= -1.0)
        return -kPi / 2;
    return std::atan(x / std::sqrt(1.0 - x * x));
}

} // namespace

void ComputeScale(MapGeometry& g, int clientWidth, int clientHeight)
{
    const int w = clientWidth - g.textPanelWidth;
    const int h = clientHeight;
    const Divisors d = DivisorsOf(g.projection);
    const int byWidth = w / d.width;
    const int byHeight = h / d.height;
    const int base = byWidth < byHeight ? byWidth : byHeight;
    const double unit = std::max(0.0, double(RoundAway(std::min(base * g.zoom * 1.4, 16383.0))));
    // R = 2 U must stay a 16-bit pixel count as well.
    g.unit = std::int16_t(std::min(unit, 16383.0));
    g.radius = std::int16_t(2 * g.unit);
    g.centreX = std::int16_t(std::clamp(w / 2, -32768, 32767));
    g.centreY = std::int16_t(std::clamp(h / 2, -32768, 32767));
    g.cosCentreLat = std::cos(g.centreLat);
    g.sinCentreLat = std::sin(g.centreLat);
}

MapArea FittingMapArea(ProjectionKind projection, int roomWidth, int roomHeight)
{
    // The area where W div wdiv and H div hdiv agree, so that neither side
    // is left over: as large as the room allows.
    const Divisors d = DivisorsOf(projection);
    const int base = std::max(1, std::min(roomWidth / d.width, roomHeight / d.height));
    return {base * d.width, base * d.height};
}

double LongitudeDifference(double lon, double centreLon)
{
    double d = lon - centreLon;
    if (std::fabs(d) > kPi) {
        if (d < -kPi)
            d += 2 * kPi;
        else
            d -= 2 * kPi;
    }
    return d;
}

ScreenPoint ProjectToScreen(const MapGeometry& g, const TrigTable& trig, double lat, double lon)
{
    return ProjectOffsetToScreen(g, trig, lat, LongitudeDifference(lon, g.centreLon));
}

namespace {

[[gnu::always_inline]] inline ScreenPoint ProjectOffset(const MapGeometry& g, const TrigTable& trig, double lat, double d)
{
    if (g.unit <= 0)
        return kInvisible;
    const double u = g.unit;
    double xp = 0;
    double yp = 0;
    switch (g.projection) {
    case ProjectionKind::Mercator:
        if (std::fabs(lat) >= kMercatorLimit)
            return kInvisible;
        xp = RoundAway(u * d);
        yp = RoundAway(u * (trig.MercatorT(lat) - g.centreLat));
        break;
    case ProjectionKind::EquidistantCylindrical:
        xp = RoundAway(u * d);
        yp = RoundAway(u * (lat - g.centreLat));
        break;
    case ProjectionKind::Sinusoidal:
        xp = RoundAway(u * trig.CosT(lat) * d);
        yp = RoundAway(u * (lat - g.centreLat));
        break;
    case ProjectionKind::Hammer: {
        const double h = d / 2;
        const double D = std::sqrt(trig.CosT(h) * trig.CosT(lat) + 1.0);
        const double a = u * 1.4142135623733 / D;
        xp = RoundAway(2 * a * trig.CosT(lat) * trig.SinT(h));
        yp = RoundAway(a * trig.SinT(lat));
        break;
    }
    case ProjectionKind::Orthographic: {
        const double c = trig.CosT(d) * trig.CosT(lat);
        const double cosc = g.cosCentreLat * c + g.sinCentreLat * trig.SinT(lat);
        if (cosc < 0)
            return kInvisible;
        const double r = g.radius;
        xp = RoundAway(r * trig.CosT(lat) * trig.SinT(d));
        yp = RoundAway(r * (g.cosCentreLat * trig.SinT(lat) - g.sinCentreLat * c));
        break;
    }
    }
    return {Saturate16(xp + g.centreX), Saturate16(g.centreY - yp)};
}

} // namespace

ScreenPoint ProjectOffsetToScreen(const MapGeometry& g, const TrigTable& trig, double lat, double d)
{
    return ProjectOffset(g, trig, lat, d);
}

void ProjectPointsToScreen(const MapGeometry& g, const TrigTable& trig, std::span<const LatLon> points,
                           std::vector<ScreenPoint>& out)
{
    out.resize(points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        out[i] = ProjectOffset(g, trig, points[i].lat, LongitudeDifference(points[i].lon, g.centreLon));
}


std::optional<LatLon> ScreenToLatLon(const MapGeometry& g, int clientX, int clientY)
{
    if (g.unit <= 0)
        return std::nullopt;
    const double u = g.unit;
    const double r = g.radius;
    const double dx = clientX - g.centreX - g.textPanelWidth;
    const double dy = clientY - g.centreY;
    const double phi0 = g.centreLat;
    const double lambda0 = g.centreLon;
    double lat = 0;
    double lon = 0;
    double a = 0;
    double b = 0;
    double limitA = kPi;
    double limitB = kPi / 2;
    switch (g.projection) {
    case ProjectionKind::Mercator: {
        const double s = ArcSinOf(orbit::TanH(dy / u - phi0));
        lat = -s;
        lon = dx / u + lambda0;
        a = dx / u;
        b = s;
        limitB = kMercatorLimit;
        break;
    }
    case ProjectionKind::EquidistantCylindrical:
        lat = phi0 - dy / u;
        lon = dx / u + lambda0;
        a = dx / u;
        b = dy / u - phi0;
        break;
    case ProjectionKind::Sinusoidal: {
        double c = std::cos(dy / u - phi0);
        if (c == 0)
            c = 0.0001;
        lat = phi0 - dy / u;
        lon = dx / (u * c) + lambda0;
        a = dx / (u * c);
        b = dy / u - phi0;
        break;
    }
    case ProjectionKind::Hammer:
        return std::nullopt; // a Hammer map never maps a point back
    case ProjectionKind::Orthographic:
        limitA = kPi / 2;
        b = std::fabs(dy) >= r ? 100.0 : -ArcSinOf(dy / r);
        a = std::fabs(dx) / (std::cos(b) + kOrthoRimSlack) >= r ? 100.0 : ArcSinOf(dx / r);
        if (std::fabs(a) <= limitA && std::fabs(b) <= limitB) {
            lat = phi0 - ArcSinOf(dy / r);
            lon = ArcSinOf(dx / r) + lambda0;
        }
        break;
    }
    if (!(std::fabs(a) <= limitA && std::fabs(b) <= limitB))
        return std::nullopt;
    if (lon > kPi)
        lon -= 2 * kPi;
    else if (lon < -kPi)
        lon += 2 * kPi;
    if (lat > kPi / 2) {
        lat = kPi - lat;
        lon += lon > 0 ? -kPi : kPi;
    } else if (lat < -kPi / 2) {
        lat = -kPi - lat;
        lon += lon > 0 ? -kPi : kPi;
    }
    return LatLon{lat, lon};
}

double MaxZoom(ProjectionKind projection, int screenWidth)
{
    double k = 0;
    switch (projection) {
    case ProjectionKind::Mercator: k = 30720; break;
    case ProjectionKind::EquidistantCylindrical: k = 35840; break;
    case ProjectionKind::Sinusoidal: k = 4000; break;
    // Not given for Hammer maps: they get the orthographic limit, the other
    // projection whose whole earth fills the same width.
    case ProjectionKind::Hammer: k = 9216; break;
    case ProjectionKind::Orthographic: k = 9216; break;
    }
    if (screenWidth <= 0)
        return 1.0;
    // A very wide screen would round the limit down to 0: never below 1.
    return std::max(1.0, double(RoundAway(k / screenWidth)));
}

bool ZoomToRectangle(MapGeometry& g, int x1, int y1, int x2, int y2, int clientWidth,
                     int clientHeight, int screenWidth)
{
    const int left = std::min(x1, x2);
    const int top = std::min(y1, y2);
    const int rw = std::abs(x2 - x1);
    const int rh = std::abs(y2 - y1);
    if (rw == 0 && rh == 0)
        return false; // a click without dragging
    const double w = clientWidth - g.textPanelWidth;
    const double h = clientHeight;
    if (rw > rh)
        g.zoom *= w / rw;
    else
        g.zoom *= h / rh;
    if (auto centre = ScreenToLatLon(g, left + rw / 2, top + rh / 2)) {
        g.centreLat = centre->lat;
        g.centreLon = centre->lon;
    }
    const double maxZoom = MaxZoom(g.projection, screenWidth);
    if (maxZoom < g.zoom)
        g.zoom = maxZoom;
    if (!(g.zoom > 0))
        g.zoom = 1.0;
    return true;
}

void ZoomOut(MapGeometry& g)
{
    g.zoom = 1.0;
    if (g.projection != ProjectionKind::Orthographic)
        g.centreLat = 0;
}

bool RecentreAt(MapGeometry& g, int clientX, int clientY)
{
    const auto p = ScreenToLatLon(g, clientX, clientY);
    if (!p)
        return false;
    g.centreLon = p->lon;
    g.centreLat = (g.projection == ProjectionKind::Orthographic || g.zoom != 1.0) ? p->lat : 0.0;
    return true;
}

void SetInitialCentre(MapGeometry& g, bool autoCentreOnQth, bool autoRedrawOrthographic,
                      LatLon qth, LatLon subSatellite)
{
    const bool ortho = g.projection == ProjectionKind::Orthographic;
    if (autoCentreOnQth) {
        g.centreLon = qth.lon;
        g.centreLat = ortho ? qth.lat : 0.0;
    } else {
        g.centreLon = 0;
        g.centreLat = 0;
    }
    if (ortho && (!autoCentreOnQth || autoRedrawOrthographic)) {
        g.centreLat = subSatellite.lat;
        g.centreLon = subSatellite.lon;
    }
    g.cosCentreLat = std::cos(g.centreLat);
    g.sinCentreLat = std::sin(g.centreLat);
}

} // namespace tarvik::map
