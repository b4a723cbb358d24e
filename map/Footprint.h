#pragma once

#include <vector>

#include "map/MapGeometry.h"
#include "map/TrigTable.h"

namespace tarvik::map {

/// Angular radius of the area that sees a satellite at height h km:
/// arccos(6378.16 / (h + 6378.16)), at most 1.5706963 rad.
double FootprintRadius(double heightKm);

/// The footprint circle around a sub-satellite point (radians): points from
/// theta = -pi in steps of 0.15 rad, closed by one point at 3.1405927.
/// Longitudes are brought back within one turn.
void ComputeFootprint(const TrigTable& trig, double beta, double latRad, double lonRad,
                      std::vector<LatLon>& out);

namespace detail {
/// arctan, within an ulp or two of the library's (the footprint's own).
double Atan(double x);
/// out[i] := Atan(in[i]) for n values, two at a time where the processor can.
void AtanBatch(const double* in, double* out, int n);
} // namespace detail

/// Satellites on a map that move by at most this many pixels are not redrawn.
int MoveThreshold(int satelliteCount);

/// Footprint segments longer than this (pixels, horizontal) are broken.
int FootprintJumpLimit(int clientWidth);

} // namespace tarvik::map
