#include "map/LandFill.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace tarvik::map {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2 * std::numbers::pi;
/// Points along a side edge, radians of latitude apart (the sinusoidal and
/// Hammer edges are curves).
constexpr double kEdgeStep = 0.02;
/// A line whose ends are closer than this (radians) is a closed ring.
constexpr double kClosedGap = 0.05;

/// A point with its longitude relative to the map centre, not wrapped.
struct FlatPoint {
    double d = 0;
    double lat = 0;
};
using FlatRing = std::vector<FlatPoint>;

double Wrapped(double step)
{
    while (step > kPi)
        step -= kTwoPi;
    while (step < -kPi)
        step += kTwoPi;
    return step;
}

/// The coastline with continuous longitudes; a closed ring that goes round a
/// pole (its longitudes add up to a whole turn) is closed over that pole. A
/// line that does not come back to its start is closed by a straight edge.
FlatRing Unwrap(std::span<const WorldPoint> landMass, double centreLon)
{
    FlatRing ring;
    ring.reserve(landMass.size() + 3);
    double d = LongitudeDifference(landMass.front().longitudeRad, centreLon);
    double latSum = 0;
    for (std::size_t i = 0; i < landMass.size(); ++i) {
        if (i > 0)
            d += Wrapped(landMass[i].longitudeRad - landMass[i - 1].longitudeRad);
        ring.push_back({d, landMass[i].latitudeRad});
        latSum += landMass[i].latitudeRad;
    }
    const FlatPoint first = ring.front();
    const double closing = Wrapped(landMass.front().longitudeRad - landMass.back().longitudeRad);
    const bool closed = std::hypot(closing, first.lat - ring.back().lat) < kClosedGap;
    const double turn = d + closing - first.d;
    if (closed && std::fabs(turn) > kPi) {
        const double pole = latSum < 0 ? -kPi / 2 : kPi / 2;
        ring.push_back({first.d + turn, first.lat});
        ring.push_back({first.d + turn, pole});
        ring.push_back({first.d, pole});
    }
    return ring;
}

/// One step of polygon clipping: keeps the part where `inside` holds, with
/// the crossing points put on the boundary.
template <typename Inside, typename Cross>
FlatRing ClipAgainst(const FlatRing& ring, Inside inside, Cross cross)
{
    FlatRing out;
    if (ring.empty())
        return out;
    out.reserve(ring.size() + 4);
    FlatPoint prev = ring.back();
    bool prevIn = inside(prev);
    for (const FlatPoint& p : ring) {
        const bool in = inside(p);
        if (in != prevIn)
            out.push_back(cross(prev, p));
        if (in)
            out.push_back(p);
        prev = p;
        prevIn = in;
    }
    return out;
}

FlatRing ClipD(const FlatRing& ring, double limit, bool below)
{
    return ClipAgainst(
        ring, [&](const FlatPoint& p) { return below ? p.d <= limit : p.d >= limit; },
        [&](const FlatPoint& a, const FlatPoint& b) {
            const double t = (limit - a.d) / (b.d - a.d);
            return FlatPoint{limit, a.lat + t * (b.lat - a.lat)};
        });
}

FlatRing ClipLat(const FlatRing& ring, double limit, bool below)
{
    return ClipAgainst(
        ring, [&](const FlatPoint& p) { return below ? p.lat <= limit : p.lat >= limit; },
        [&](const FlatPoint& a, const FlatPoint& b) {
            const double t = (limit - a.lat) / (b.lat - a.lat);
            return FlatPoint{a.d + t * (b.d - a.d), limit};
        });
}

bool OnSide(const FlatPoint& p)
{
    return std::fabs(std::fabs(p.d) - kPi) < 1e-12;
}

void Project(const FlatRing& ring, const MapGeometry& g, const TrigTable& trig, PointBuffer& buffer)
{
    buffer.clear();
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const FlatPoint& p = ring[i];
        buffer.push_back(ProjectOffsetToScreen(g, trig, p.lat, p.d));
        // Along a side edge the map's border is followed point by point.
        const FlatPoint& next = ring[(i + 1) % ring.size()];
        if (OnSide(p) && OnSide(next) && p.d == next.d) {
            const int steps = int(std::fabs(next.lat - p.lat) / kEdgeStep);
            for (int k = 1; k < steps; ++k) {
                const double lat = p.lat + (next.lat - p.lat) * k / steps;
                buffer.push_back(ProjectOffsetToScreen(g, trig, lat, p.d));
            }
        }
    }
}

} // namespace

void FillFlatLandMass(std::span<const WorldPoint> landMass, const MapGeometry& g, const TrigTable& trig,
                      MapCanvas& canvas, PointBuffer& buffer)
{
    if (landMass.size() < 3)
        return;
    const FlatRing ring = Unwrap(landMass, g.centreLon);
    double lo = ring.front().d;
    double hi = lo;
    for (const FlatPoint& p : ring) {
        lo = std::min(lo, p.d);
        hi = std::max(hi, p.d);
    }
    const bool mercator = g.projection == ProjectionKind::Mercator;
    // Every copy of the ring, a turn apart, that reaches into the map.
    const int first = int(std::ceil((-kPi - hi) / kTwoPi));
    const int last = int(std::floor((kPi - lo) / kTwoPi));
    for (int k = first; k <= last; ++k) {
        FlatRing part = ring;
        if (k != 0)
            for (FlatPoint& p : part)
                p.d += k * kTwoPi;
        if (lo + k * kTwoPi < -kPi)
            part = ClipD(part, -kPi, false);
        if (hi + k * kTwoPi > kPi)
            part = ClipD(part, kPi, true);
        if (mercator) {
            // Off the map beyond 80 degrees: cut just inside it.
            const double limit = std::nextafter(kMercatorLatitudeLimit, 0.0);
            part = ClipLat(ClipLat(part, limit, true), -limit, false);
        }
        if (part.size() < 3)
            continue;
        Project(part, g, trig, buffer);
        canvas.FillPolygon(buffer, MapInk::Land);
    }
}

} // namespace tarvik::map
