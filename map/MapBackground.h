#pragma once

#include <vector>

#include "map/MapCanvas.h"
#include "map/MapGeometry.h"
#include "map/TrigTable.h"

namespace tarvik::map {

/// The window's point buffer: room for 3000 points, grown when a run is longer.
using PointBuffer = std::vector<ScreenPoint>;
inline constexpr std::size_t kPointBufferSize = 3000;

/// Per projection: latitude limit and the outline's steps, degrees.
struct OutlineSteps {
    int latitudeLimit;
    int longitudeStep;
    int latitudeStep;
};
OutlineSteps OutlineStepsOf(ProjectionKind projection);

/// The boundary of the map as one closed path (centre longitude taken as 0).
void TraceMapOutline(const MapGeometry& g, const TrigTable& trig, PointBuffer& buffer);

/// Water fill (`fill`) or the outline in "Frame lines".
void DrawMapBackground(const MapGeometry& g, const TrigTable& trig, MapCanvas& canvas,
                       PointBuffer& buffer, bool fill);

/// Parallels, meridians and, on the globe, its rim, in "Latitude lines".
void DrawGraticule(const MapGeometry& g, const TrigTable& trig, MapCanvas& canvas,
                   PointBuffer& buffer);

} // namespace tarvik::map
