/*
 * Stands in for a real map canvas in tests by appending each drawing call to one public list with
 * its kind, ink and a copy of its points, so that a test can check order, counts and coordinates
 * afterwards.
 */
#pragma once

#include <vector>

#include "map/MapCanvas.h"

namespace tarvik::map::test {

/// Keeps every drawing call in order.
class RecordingCanvas : public MapCanvas {
public:
    enum class Kind { Polyline, Fill, Circle };
    struct Call {
        Kind kind;
        MapInk ink;
        std::vector<ScreenPoint> points;
    };

    void Polyline(std::span<const ScreenPoint> points, MapInk ink) override
    {
        calls.push_back({Kind::Polyline, ink, {points.begin(), points.end()}});
    }
    void FillPolygon(std::span<const ScreenPoint> points, MapInk ink) override
    {
        calls.push_back({Kind::Fill, ink, {points.begin(), points.end()}});
    }
    // Stored as two points, the centre and then (r, 0), and a filled circle counts as Fill: radius
    // 8 filled at (100, 50) gives Fill with (100, 50) and (8, 0).
    void Circle(int cx, int cy, int r, MapInk ink, bool fill) override
    {
        calls.push_back({fill ? Kind::Fill : Kind::Circle, ink,
                         {ScreenPoint{std::int16_t(cx), std::int16_t(cy)},
                          ScreenPoint{std::int16_t(r), 0}}});
    }

    std::size_t Count(Kind kind) const
    {
        std::size_t n = 0;
        for (const auto& c : calls)
            n += c.kind == kind;
        return n;
    }

    std::vector<Call> calls;
};

} // namespace tarvik::map::test
