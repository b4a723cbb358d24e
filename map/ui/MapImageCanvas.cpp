/*
 * Draws the map's lines, areas and circles with a borrowed painter, looking up the colour of each
 * ink at every call. Painter and preferences are held by reference and must outlive the canvas.
 * The painter keeps its pen and brush between calls, so each shape sets both.
 */
#include "map/ui/MapImageCanvas.h"

namespace tarvik::map::ui {

QColor ColourOf(const DisplayPreferences& prefs, ColourIndex index)
{
    const ColourValue c = prefs.Colour(index);
    return QColor(ColourRed(c), ColourGreen(c), ColourBlue(c));
}

MapImageCanvas::MapImageCanvas(QPainter& painter, const DisplayPreferences& prefs)
    : m_painter(painter), m_prefs(prefs)
{
    m_painter.setRenderHint(QPainter::Antialiasing, false);
}

QColor MapImageCanvas::InkColour(MapInk ink) const
{
    switch (ink) {
    case MapInk::Water: return ColourOf(m_prefs, ColourIndex::WaterMasses);
    case MapInk::Land: return ColourOf(m_prefs, ColourIndex::LandMasses);
    case MapInk::LatitudeLines: return ColourOf(m_prefs, ColourIndex::LatitudeLines);
    case MapInk::FrameLines: return ColourOf(m_prefs, ColourIndex::FrameLines);
    }
    return Qt::black;
}

const QPoint* MapImageCanvas::ToQPoints(std::span<const ScreenPoint> points)
{
    // The buffer is reused from shape to shape, so the returned pointer holds only until the next
    // call.
    m_points.resize(points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        m_points[i] = QPoint(points[i].x, points[i].y);
    return m_points.data();
}

void MapImageCanvas::Polyline(std::span<const ScreenPoint> points, MapInk ink)
{
    if (points.size() < 2)
        return;
    // Width 0 is a cosmetic pen: one pixel wide whatever the painter's scale.
    m_painter.setPen(QPen(InkColour(ink), 0));
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawPolyline(ToQPoints(points), int(points.size()));
}

void MapImageCanvas::FillPolygon(std::span<const ScreenPoint> points, MapInk ink)
{
    if (points.size() < 3)
        return;
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(InkColour(ink));
    // Winding fill keeps areas filled where an outline overlaps itself in the same direction; the
    // odd-even rule would leave holes.
    m_painter.drawPolygon(ToQPoints(points), int(points.size()), Qt::WindingFill);
}

void MapImageCanvas::Circle(int cx, int cy, int r, MapInk ink, bool fill)
{
    if (fill) {
        m_painter.setPen(Qt::NoPen);
        m_painter.setBrush(InkColour(ink));
    } else {
        m_painter.setPen(QPen(InkColour(ink), 0));
        m_painter.setBrush(Qt::NoBrush);
    }
    // Centre 50 and radius 10 give a rectangle starting at 40 and 20 wide.
    m_painter.drawEllipse(QRect(cx - r, cy - r, 2 * r, 2 * r));
}

} // namespace tarvik::map::ui
