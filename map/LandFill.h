#pragma once

// The land fill of the flat maps (Mercator, equidistant cylindrical,
// sinusoidal, Hammer). A land mass that crosses the map's side edges (the
// meridian opposite the centre) is cut there and each part is filled on its
// own side, closed along the edge; a land mass that goes round a pole
// (Antarctica) is closed over that pole. A straight edge from where the coast
// left the map to where it came back would lay land across the sea.

#include <span>

#include "map/MapBackground.h"
#include "map/MapCanvas.h"
#include "map/MapGeometry.h"
#include "map/TrigTable.h"
#include "map/WorldMap.h"

namespace tarvik::map {

/// Fills one land mass (its points in file order, the first one starting the
/// line) in "Land masses". Uses `buffer` for the screen points. A land mass
/// inside the map is filled as the polygon of its projected points, exactly.
void FillFlatLandMass(std::span<const WorldPoint> landMass, const MapGeometry& g, const TrigTable& trig,
                      MapCanvas& canvas, PointBuffer& buffer);

} // namespace tarvik::map
