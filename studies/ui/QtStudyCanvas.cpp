#include "studies/ui/QtStudyCanvas.h"

#include <QFontMetrics>
#include <QPolygon>
#include <algorithm>
#include <vector>

#include "shell/base/Cp1252.h"

namespace tarvik::studies::ui {

namespace {

QColor ToColor(Rgb c)
{
    return QColor(c.r, c.g, c.b);
}

} // namespace

QtStudyCanvas::QtStudyCanvas(QPainter& painter, const QFont& textFont, const QFont& smallTextFont)
    : m_painter(painter), m_text(textFont), m_small(smallTextFont), m_system(textFont)
{
    m_system.setBold(true);
    m_painter.setRenderHint(QPainter::Antialiasing, false);
}

const QFont& QtStudyCanvas::FontOf(StudyFont font) const
{
    switch (font) {
    case StudyFont::SmallText: return m_small;
    case StudyFont::System: return m_system;
    case StudyFont::Text: break;
    }
    return m_text;
}

void QtStudyCanvas::UsePen(const Pen& pen)
{
    QPen qpen(ToColor(pen.colour));
    qpen.setWidth(pen.width);
    qpen.setCapStyle(pen.width > 1 ? Qt::RoundCap : Qt::SquareCap);
    m_painter.setPen(qpen);
}

void QtStudyCanvas::Line(Point from, Point to, const Pen& pen)
{
    if (from == to)
        return; // as the old line call: a line to its own start draws nothing
    UsePen(pen);
    m_painter.drawLine(from.x, from.y, to.x, to.y);
}

void QtStudyCanvas::Polygon(std::span<const Point> corners, const Pen& outline, Rgb fill)
{
    // A polygon shrunk to one point (the mesh's first ring starts at the
    // centre) covers nothing; a printer's path of it would be malformed.
    if (corners.empty() || std::all_of(corners.begin(), corners.end(), [&](Point p) { return p == corners[0]; }))
        return;
    QPolygon polygon;
    for (const Point& p : corners)
        polygon << QPoint(p.x, p.y);
    UsePen(outline);
    m_painter.setBrush(ToColor(fill));
    m_painter.drawPolygon(polygon);
    m_painter.setBrush(Qt::NoBrush);
}

void QtStudyCanvas::Rectangle(Point topLeft, Point bottomRight, const Pen& outline, Rgb fill)
{
    const int w = bottomRight.x - topLeft.x - 1;
    const int h = bottomRight.y - topLeft.y - 1;
    if (w < 0 || h < 0)
        return;
    UsePen(outline);
    m_painter.setBrush(ToColor(fill));
    m_painter.drawRect(topLeft.x, topLeft.y, w, h);
    m_painter.setBrush(Qt::NoBrush);
}

void QtStudyCanvas::SetPixel(Point p, Rgb colour)
{
    m_painter.setPen(ToColor(colour));
    m_painter.drawPoint(p.x, p.y);
}

void QtStudyCanvas::Text(Point p, std::string_view cp1252, const TextStyle& style)
{
    const QString text = shell::FromCp1252(cp1252);
    const QFont& font = FontOf(style.font);
    m_painter.setFont(font);
    const QFontMetrics metrics(font);
    if (style.opaque)
        m_painter.fillRect(p.x, p.y, metrics.horizontalAdvance(text), metrics.height(), ToColor(style.background));
    m_painter.setPen(ToColor(style.colour));
    m_painter.drawText(p.x, p.y + metrics.ascent(), text);
}

int QtStudyCanvas::TextWidth(std::string_view cp1252, StudyFont font) const
{
    return QFontMetrics(FontOf(font)).horizontalAdvance(shell::FromCp1252(cp1252));
}

void QtStudyCanvas::SetClip(Point topLeft, Point bottomRight)
{
    m_painter.setClipRect(topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y);
}

void QtStudyCanvas::ClearClip()
{
    m_painter.setClipping(false);
}

} // namespace tarvik::studies::ui
