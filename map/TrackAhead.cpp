#include "map/TrackAhead.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "map/MapClock.h"
#include "map/MapTracker.h"
#include "orbit/SatelliteState.h"

namespace tarvik::map {

namespace {

ScreenPoint Rounded(double x, double y)
{
    return {std::int16_t(std::lround(x)), std::int16_t(std::lround(y))};
}

} // namespace

double RevolutionMinutes(double meanMotion)
{
    return meanMotion > 0 && std::isfinite(meanMotion) ? 1440.0 / meanMotion : 0.0;
}

void ComputeTrackAhead(orbit::OrbitModel& model, const orbit::CalendarTime& start, int revolutions,
                       TrackAhead& track)
{
    track.start = start;
    track.start.second = 0;
    track.start.hundredths = 0;
    track.points.clear();
    track.ticks.clear();
    track.projected = false;
    const double period = RevolutionMinutes(model.record().elements.meanMotion);
    if (period <= 0 || revolutions <= 0)
        return;
    const int minutes = int(std::ceil(period * std::min(revolutions, kMaxTrackAheadRevolutions)));
    MapClock clock;
    clock.SetTime(track.start);
    clock.speed = 2; // a minute a step
    for (int k = 0; k <= minutes; ++k) {
        if (k > 0)
            StepClock(clock, true);
        orbit::SatelliteState s = orbit::ComputeSatelliteState(model, clock.Time(), 0, 0, 0);
        if (GroundDecayedState(s))
            break;
        if (clock.minute % kTrackAheadTickMinutes == 0)
            track.ticks.push_back(std::uint32_t(track.points.size()));
        track.points.push_back({s.subLat * kDegToRad, s.subLon * kDegToRad});
    }
}

void DashPolyline(std::span<const ScreenPoint> line, int on, int off, std::vector<ScreenPoint>& pixels,
                  std::vector<TrackPiece>& pieces)
{
    if (line.size() < 2 || on <= 0)
        return;
    const double period = on + std::max(0, off);
    double phase = 0; // how far into the dash and its gap
    bool drawing = false;
    std::uint32_t first = 0;
    auto add = [&](ScreenPoint p) {
        if (pixels.size() == first || !(pixels.back() == p))
            pixels.push_back(p);
    };
    auto begin = [&](ScreenPoint p) {
        first = std::uint32_t(pixels.size());
        pixels.push_back(p);
        drawing = true;
    };
    auto end = [&] {
        if (pixels.size() - first >= 2)
            pieces.push_back({first, std::uint32_t(pixels.size() - first)});
        else
            pixels.resize(first);
        drawing = false;
    };
    begin(line[0]);
    for (std::size_t k = 1; k < line.size(); ++k) {
        const double ax = line[k - 1].x;
        const double ay = line[k - 1].y;
        const double dx = line[k].x - ax;
        const double dy = line[k].y - ay;
        const double length = std::hypot(dx, dy);
        double t = 0;
        while (length > 0) {
            const double toNext = phase < on ? on - phase : period - phase;
            if (t + toNext >= length) {
                phase += length - t;
                break;
            }
            t += toNext;
            phase += toNext;
            const ScreenPoint p = Rounded(ax + dx * t / length, ay + dy * t / length);
            if (phase >= period) {
                phase = 0;
                begin(p);
            } else {
                add(p);
                end();
            }
        }
        if (drawing)
            add(line[k]);
    }
    if (drawing)
        end();
}

void ProjectTrackAhead(const MapGeometry& g, const TrigTable& trig, int jump, TrackAhead& track)
{
    std::vector<ScreenPoint> projected;
    ProjectPointsToScreen(g, trig, track.points, projected);
    track.pixels.clear();
    track.pieces.clear();
    std::size_t runStart = 0;
    auto flush = [&](std::size_t end) {
        if (end > runStart + 1)
            DashPolyline(std::span(projected).subspan(runStart, end - runStart), kTrackAheadDash, kTrackAheadGap,
                         track.pixels, track.pieces);
    };
    for (std::size_t k = 0; k < projected.size(); ++k) {
        const ScreenPoint q = projected[k];
        if (!q.Visible()) {
            flush(k);
            runStart = k + 1;
            continue;
        }
        if (k > runStart
            && (std::abs(q.x - projected[k - 1].x) > jump || std::abs(q.y - projected[k - 1].y) > jump)) {
            flush(k);
            runStart = k;
        }
    }
    flush(projected.size());
    // A tick across the line, along the normal of its neighbours' chord.
    for (std::uint32_t k : track.ticks) {
        const ScreenPoint p = projected[k];
        if (!p.Visible())
            continue;
        const ScreenPoint a = k > 0 && projected[k - 1].Visible() ? projected[k - 1] : p;
        const ScreenPoint b = k + 1 < projected.size() && projected[k + 1].Visible() ? projected[k + 1] : p;
        double dx = b.x - a.x;
        double dy = b.y - a.y;
        const double length = std::hypot(dx, dy);
        if (length <= 0 || length > 2.0 * jump)
            continue;
        dx /= length;
        dy /= length;
        const double h = kTrackAheadTickHalf;
        const auto first = std::uint32_t(track.pixels.size());
        track.pixels.push_back(Rounded(p.x - dy * h, p.y + dx * h));
        track.pixels.push_back(Rounded(p.x + dy * h, p.y - dx * h));
        track.pieces.push_back({first, 2});
    }
    track.projected = true;
}

} // namespace tarvik::map
