#pragma once

// The ground track ahead of a satellite: where its sub-satellite point goes
// over its next revolutions, a point a minute, drawn as a dashed line with a
// tick across it every ten minutes.

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "map/MapGeometry.h"
#include "map/TrigTable.h"
#include "orbit/CalendarTime.h"
#include "orbit/OrbitModel.h"

namespace tarvik::map {

/// The most revolutions ahead a map draws ("Ground track ahead": 0 none, 1..3).
inline constexpr int kMaxTrackAheadRevolutions = 3;
/// A map of at most this many satellites (the sun not counted) draws the
/// track ahead of every one; a fuller map that of its primary only.
inline constexpr int kTrackAheadAllUpTo = 10;
/// Minutes between the ticks across the track: at the UTC minutes 00, 10, 20 ...
inline constexpr int kTrackAheadTickMinutes = 10;
/// The dashes: pixels drawn, pixels left out; the tick's half length.
inline constexpr int kTrackAheadDash = 6;
inline constexpr int kTrackAheadGap = 4;
inline constexpr int kTrackAheadTickHalf = 3;

/// A piece of a drawn track: `count` pixels from `first` on, joined.
struct TrackPiece {
    std::uint32_t first = 0;
    std::uint32_t count = 0;
};

/// The track ahead of one satellite of a map, for one clock minute.
struct TrackAhead {
    int satellite = -1;          ///< index on the map
    orbit::CalendarTime start;   ///< UTC, a whole minute: the time of points[0]
    std::vector<LatLon> points;  ///< radians; point k at start + k minutes
    std::vector<std::uint32_t> ticks; ///< indices of the points on a tenth minute
    /// The pixels for the map's geometry: dashes, then ticks, as pieces.
    bool projected = false;
    std::vector<ScreenPoint> pixels;
    std::vector<TrackPiece> pieces;
};

/// Minutes of one revolution at `meanMotion` revolutions a day; 0 for none.
double RevolutionMinutes(double meanMotion);

/// The points of `revolutions` revolutions from `start` (a whole UTC minute
/// on): one a minute up to the first minute at or past the end. A state that
/// is down (decayed) ends the track before it.
void ComputeTrackAhead(orbit::OrbitModel& model, const orbit::CalendarTime& start, int revolutions,
                       TrackAhead& track);

/// The pixels of the track for a map: its points projected, cut where one is
/// hidden or a step jumps more than `jump` pixels (a wrap over the map's
/// edge), cut into dashes, and a tick across the line at each tick point.
void ProjectTrackAhead(const MapGeometry& g, const TrigTable& trig, int jump, TrackAhead& track);

/// A pixel polyline cut into dashes along its length (`on` pixels drawn,
/// `off` left out, from a dash at its start), each dash appended to `pixels`
/// as a piece of `pieces`.
void DashPolyline(std::span<const ScreenPoint> line, int on, int off, std::vector<ScreenPoint>& pixels,
                  std::vector<TrackPiece>& pieces);

} // namespace tarvik::map
