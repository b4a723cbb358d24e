#include "map/LandMasses.h"

#include <cmath>
#include <span>

#include "map/LandFill.h"
#include <cstdlib>
#include <numbers>

namespace tarvik::map {

namespace {

bool NoneVisible(const PointBuffer& buffer)
{
    for (const ScreenPoint& p : buffer)
        if (p.Visible())
            return false;
    return true;
}

/// Points along the globe's rim from the angle of `from` to that of `to`
/// (both exclusive), the shorter way round, about every 0.05 rad.
void AppendRimArc(const MapGeometry& g, ScreenPoint from, ScreenPoint to, PointBuffer& buffer)
{
    const double a1 = std::atan2(double(from.y - g.centreY), double(from.x - g.centreX));
    const double a2 = std::atan2(double(to.y - g.centreY), double(to.x - g.centreX));
    double delta = a2 - a1;
    if (delta > std::numbers::pi)
        delta -= 2 * std::numbers::pi;
    else if (delta < -std::numbers::pi)
        delta += 2 * std::numbers::pi;
    const int steps = int(std::ceil(std::fabs(delta) / 0.05));
    const double r = g.radius;
    for (int k = 1; k < steps; ++k) {
        const double a = a1 + delta * k / steps;
        buffer.push_back({std::int16_t(RoundAway(g.centreX + r * std::cos(a))),
                          std::int16_t(RoundAway(g.centreY + r * std::sin(a)))});
    }
}

/// Flat maps with fill: every complete land mass is filled (cut at the side
/// edges, see LandFill.h), then outlined as on a frame-only map.
void DrawFlatFilled(const WorldMap& world, const MapGeometry& g, const TrigTable& trig, MapCanvas& canvas,
                    PointBuffer& buffer, int jumpPixels)
{
    const std::span<const WorldPoint> points(world.points);
    int prevX = -900;
    std::size_t start = 0;
    for (std::size_t i = 1; i <= points.size(); ++i) {
        // The last line is not ended by a "TK" record and stays undrawn.
        if (i == points.size() || points[i].continuesLine)
            continue;
        const auto landMass = points.subspan(start, i - start);
        start = i;
        FillFlatLandMass(landMass, g, trig, canvas, buffer);
        buffer.clear();
        for (const WorldPoint& point : landMass) {
            const ScreenPoint p = ProjectToScreen(g, trig, point.latitudeRad, point.longitudeRad);
            if (!(point.continuesLine && std::abs(prevX - p.x) <= jumpPixels)) {
                if (buffer.size() > 1)
                    canvas.Polyline(buffer, MapInk::FrameLines);
                buffer.clear();
            }
            buffer.push_back(p);
            prevX = p.x;
        }
        if (buffer.size() > 1)
            canvas.Polyline(buffer, MapInk::FrameLines);
    }
    buffer.clear();
}

} // namespace

void DrawLandMasses(const WorldMap& world, const MapGeometry& g, const TrigTable& trig,
                    bool frameOnly, MapCanvas& canvas, PointBuffer& buffer, int jumpPixels)
{
    if (!g.Drawable())
        return;
    if (!frameOnly && g.projection != ProjectionKind::Orthographic) {
        DrawFlatFilled(world, g, trig, canvas, buffer, jumpPixels);
        return;
    }
    enum class Mode { Collecting, Skipping };
    Mode mode = Mode::Collecting;
    int prevX = -900;
    buffer.clear();

    auto outline = [&] {
        if (buffer.size() > 1)
            canvas.Polyline(buffer, MapInk::FrameLines);
    };
    auto fillAndOutline = [&] {
        if (buffer.size() > 2)
            canvas.FillPolygon(buffer, MapInk::Land);
        outline();
    };
    auto restartAt = [&](ScreenPoint p) {
        buffer.clear();
        buffer.push_back(p);
    };

    // On the globe a land mass that goes round the far side is joined along
    // the rim where it left and came back, and filled once it is complete; a
    // straight edge (and a fill of the part so far) would lay land across the
    // sea of the visible face.
    const bool globe = g.projection == ProjectionKind::Orthographic && !frameOnly;
    auto finishLandMass = [&] {
        if (globe && mode == Mode::Skipping && buffer.size() > 1)
            AppendRimArc(g, buffer.back(), buffer.front(), buffer);
        fillAndOutline();
    };

    for (const WorldPoint& point : world.points) {
        const ScreenPoint p = ProjectToScreen(g, trig, point.latitudeRad, point.longitudeRad);
        const bool pen = point.continuesLine && std::abs(prevX - p.x) <= jumpPixels;
        if (mode == Mode::Collecting) {
            if (pen) {
                buffer.push_back(p); // the vector grows past 3000 points when it must
            } else if (frameOnly) {
                outline();
                restartAt(p);
            } else if (point.continuesLine) {
                if (NoneVisible(buffer))
                    restartAt(p); // nothing kept so far: the land mass starts here
                else
                    mode = Mode::Skipping; // jumped inside a land mass: drop until it comes back
            } else {
                fillAndOutline();
                restartAt(p);
            }
        } else if (!pen) {
            if (point.continuesLine) {
                // Came back: the land mass goes on from here, joined to where it left.
                if (globe)
                    AppendRimArc(g, buffer.back(), p, buffer);
                else
                    fillAndOutline();
                buffer.push_back(p);
            } else {
                // A new land mass begins: it must not be joined to the last one.
                finishLandMass();
                restartAt(p);
            }
            mode = Mode::Collecting;
        }
        prevX = p.x;
    }
    buffer.clear();
}

} // namespace tarvik::map
