#pragma once

#include <QPainter>

#include "map/DisplayPreferences.h"
#include "map/MapCanvas.h"

namespace tarvik::map::ui {

QColor ColourOf(const DisplayPreferences& prefs, ColourIndex index);

/// The map core's drawing calls on a QPainter over the off-screen map image:
/// 1-pixel pens, no antialiasing, colours from the display preferences.
class MapImageCanvas : public MapCanvas {
public:
    MapImageCanvas(QPainter& painter, const DisplayPreferences& prefs);

    void Polyline(std::span<const ScreenPoint> points, MapInk ink) override;
    void FillPolygon(std::span<const ScreenPoint> points, MapInk ink) override;
    void Circle(int cx, int cy, int r, MapInk ink, bool fill) override;

private:
    QColor InkColour(MapInk ink) const;
    const QPoint* ToQPoints(std::span<const ScreenPoint> points);

    QPainter& m_painter;
    const DisplayPreferences& m_prefs;
    std::vector<QPoint> m_points;
};

} // namespace tarvik::map::ui
