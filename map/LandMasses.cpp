#include "map/LandMasses.h"

#include <cstdlib>

namespace tarvik::map {

void DrawLandMasses(const WorldMap& world, const MapGeometry& g, const TrigTable& trig,
                    bool frameOnly, MapCanvas& canvas, PointBuffer& buffer)
{
    if (!g.Drawable())
        return;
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

    for (const WorldPoint& point : world.points) {
        const ScreenPoint p = ProjectToScreen(g, trig, point.latitudeRad, point.longitudeRad);
        const bool pen = point.continuesLine && std::abs(prevX - p.x) <= kLandJumpPixels;
        if (mode == Mode::Collecting) {
            if (pen) {
                buffer.push_back(p); // the vector grows past 3000 points when it must
            } else if (frameOnly) {
                outline();
                restartAt(p);
            } else if (point.continuesLine) {
                mode = Mode::Skipping; // jumped inside a land mass: drop until it comes back
            } else {
                fillAndOutline();
                restartAt(p);
            }
        } else if (!pen) {
            fillAndOutline();
            if (point.continuesLine) {
                // Came back: the land mass goes on from here, joined by a straight edge.
                buffer.push_back(p);
            } else {
                // A new land mass begins: it must not be joined to the last one.
                restartAt(p);
            }
            mode = Mode::Collecting;
        }
        prevX = p.x;
    }
    buffer.clear();
}

} // namespace tarvik::map
