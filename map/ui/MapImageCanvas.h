#pragma once

#include <QPainter>

#include "map/DisplayPreferences.h"
#include "map/MapCanvas.h"

namespace tarvik::map::ui {

QColor ColourOf(const DisplayPreferences& prefs, ColourIndex index);
/// White round dark text, black round light text: a label stays readable on
/// land, water and graticule alike.
QColor HaloFor(const QColor& text);

/// How the map image is drawn.
struct MapImageStyle {
    /// Smooth edges; else the old 1-pixel drawing.
    bool antialiased = false;
    /// The core's pixels are this many to one map pixel (a geometry scaled
    /// up for finer positions); 1 for the map's own pixels.
    int subPixels = 1;
    /// Image pixels per map pixel (the device pixel ratio of the image, on
    /// which the painter already scales).
    double deviceScale = 1.0;
};

/// The map core's drawing calls on a QPainter over the off-screen map image,
/// colours from the display preferences: by default 1-pixel pens without
/// antialiasing, as the old drawing did.
class MapImageCanvas : public MapCanvas {
public:
    MapImageCanvas(QPainter& painter, const DisplayPreferences& prefs, const MapImageStyle& style = {});

    void Polyline(std::span<const ScreenPoint> points, MapInk ink) override;
    void FillPolygon(std::span<const ScreenPoint> points, MapInk ink) override;
    void Circle(int cx, int cy, int r, MapInk ink, bool fill) override;

private:
    QColor InkColour(MapInk ink) const;
    QPen LinePen(MapInk ink) const;
    const QPoint* ToQPoints(std::span<const ScreenPoint> points);
    const QPointF* ToQPointFs(std::span<const ScreenPoint> points);
    bool Exact() const { return !m_style.antialiased && m_style.subPixels == 1; }

    QPainter& m_painter;
    const DisplayPreferences& m_prefs;
    MapImageStyle m_style;
    std::vector<QPoint> m_points;
    std::vector<QPointF> m_pointFs;
};

} // namespace tarvik::map::ui
