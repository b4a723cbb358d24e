#pragma once

#include "map/MapBackground.h"
#include "map/MapCanvas.h"
#include "map/MapGeometry.h"
#include "map/TrigTable.h"
#include "map/WorldMap.h"

namespace tarvik::map {

/// A horizontal step of more than this many pixels lifts the pen (a line
/// wrapping across the map edge, or a step to or from an invisible point).
inline constexpr int kLandJumpPixels = 100;

/// Draws the world map's lines: filled in "Land masses" and outlined in
/// "Frame lines", or only outlined when `frameOnly`. When filling, the part of
/// a land mass beyond a jump (across the map edge, or onto the far side of the
/// globe) is dropped until the line comes back, joined to where it left by a
/// straight edge (on the globe: along the rim, and filled only once the land
/// mass is complete); a land mass whose first points are all invisible starts
/// where it first becomes visible instead of being dropped whole. Whatever is
/// still collected after the last point stays undrawn. Nothing is drawn while
/// the geometry has U = 0. `jumpPixels` is the pen-lifting jump in the
/// geometry's pixels (a geometry scaled for finer drawing scales it too).
void DrawLandMasses(const WorldMap& world, const MapGeometry& g, const TrigTable& trig,
                    bool frameOnly, MapCanvas& canvas, PointBuffer& buffer, int jumpPixels = kLandJumpPixels);

} // namespace tarvik::map
