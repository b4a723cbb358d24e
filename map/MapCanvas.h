#pragma once

#include <span>

#include "map/MapGeometry.h"

namespace tarvik::map {

/// The colours the map core draws with; the window maps them to the colours
/// of the display preferences.
enum class MapInk {
    Water,         ///< "Water masses"
    Land,          ///< "Land masses"
    LatitudeLines, ///< "Latitude lines"
    FrameLines,    ///< "Frame lines"
};

/// Where the map core draws: the off-screen map image of a window, or a
/// recorder in tests. Every line is 1 pixel wide; coordinates are map image
/// pixels.
class MapCanvas {
public:
    virtual ~MapCanvas() = default;
    /// Open polyline through the points.
    virtual void Polyline(std::span<const ScreenPoint> points, MapInk ink) = 0;
    /// Solid fill of the polygon, winding rule, no outline.
    virtual void FillPolygon(std::span<const ScreenPoint> points, MapInk ink) = 0;
    /// Circle inside the square (cx - r, cy - r) .. (cx + r, cy + r): filled
    /// without outline when `fill`, else outlined.
    virtual void Circle(int cx, int cy, int r, MapInk ink, bool fill) = 0;
};

} // namespace tarvik::map
