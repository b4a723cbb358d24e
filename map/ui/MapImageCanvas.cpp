#include "map/ui/MapImageCanvas.h"

#include <cmath>

namespace tarvik::map::ui {

QColor ColourOf(const DisplayPreferences& prefs, ColourIndex index)
{
    const ColourValue c = prefs.Colour(index);
    return QColor(ColourRed(c), ColourGreen(c), ColourBlue(c));
}

QColor HaloFor(const QColor& text)
{
    return qGray(text.rgb()) < 150 ? QColor(Qt::white) : QColor(Qt::black);
}

MapImageCanvas::MapImageCanvas(QPainter& painter, const DisplayPreferences& prefs, const MapImageStyle& style)
    : m_painter(painter), m_prefs(prefs), m_style(style)
{
    if (m_style.subPixels < 1)
        m_style.subPixels = 1;
    m_painter.setRenderHint(QPainter::Antialiasing, m_style.antialiased);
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

QPen MapImageCanvas::LinePen(MapInk ink) const
{
    if (m_style.antialiased)
        return QPen(InkColour(ink), 1.0); // one map pixel, however many image pixels that is
    // Without antialiasing a whole number of image pixels, so that lines
    // keep one width.
    const double pixels = std::max(1.0, std::round(m_style.deviceScale));
    return QPen(InkColour(ink), m_style.deviceScale == 1.0 ? 0.0 : pixels / m_style.deviceScale);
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

const QPointF* MapImageCanvas::ToQPointFs(std::span<const ScreenPoint> points)
{
    // Map pixel centres are at whole numbers, the painter's at halves.
    const double k = m_style.subPixels;
    const double centre = m_style.antialiased ? 0.5 : 0.0;
    m_pointFs.resize(points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        m_pointFs[i] = QPointF(points[i].x / k + centre, points[i].y / k + centre);
    return m_pointFs.data();
}

void MapImageCanvas::Polyline(std::span<const ScreenPoint> points, MapInk ink)
{
    if (points.size() < 2)
        return;
    m_painter.setPen(LinePen(ink));
    m_painter.setBrush(Qt::NoBrush);
    if (Exact())
        m_painter.drawPolyline(ToQPoints(points), int(points.size()));
    else
        m_painter.drawPolyline(ToQPointFs(points), int(points.size()));
}

void MapImageCanvas::FillPolygon(std::span<const ScreenPoint> points, MapInk ink)
{
    if (points.size() < 3)
        return;
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(InkColour(ink));
    if (Exact())
        m_painter.drawPolygon(ToQPoints(points), int(points.size()), Qt::WindingFill);
    else
        m_painter.drawPolygon(ToQPointFs(points), int(points.size()), Qt::WindingFill);
}

void MapImageCanvas::Circle(int cx, int cy, int r, MapInk ink, bool fill)
{
    if (fill) {
        m_painter.setPen(Qt::NoPen);
        m_painter.setBrush(InkColour(ink));
    } else {
        m_painter.setPen(LinePen(ink));
        m_painter.setBrush(Qt::NoBrush);
    }
    if (Exact()) {
        m_painter.drawEllipse(QRect(cx - r, cy - r, 2 * r, 2 * r));
        return;
    }
    const double k = m_style.subPixels;
    const double centre = m_style.antialiased ? 0.5 : 0.0;
    m_painter.drawEllipse(QPointF(cx / k + centre, cy / k + centre), r / k, r / k);
}

} // namespace tarvik::map::ui
