#pragma once

#include <QFont>
#include <QPainter>

#include "studies/StudyCanvas.h"

namespace tarvik::studies::ui {

/// The studies' canvas over a QPainter (the window's bitmap or a printer
/// page), with the frame's fonts.
class QtStudyCanvas : public StudyCanvas {
public:
    QtStudyCanvas(QPainter& painter, const QFont& textFont, const QFont& smallTextFont);

    void Line(Point from, Point to, const Pen& pen) override;
    void Polygon(std::span<const Point> corners, const Pen& outline, Rgb fill) override;
    void Rectangle(Point topLeft, Point bottomRight, const Pen& outline, Rgb fill) override;
    void SetPixel(Point p, Rgb colour) override;
    void Text(Point p, std::string_view cp1252, const TextStyle& style) override;
    int TextWidth(std::string_view cp1252, StudyFont font) const override;
    void SetClip(Point topLeft, Point bottomRight) override;
    void ClearClip() override;

private:
    const QFont& FontOf(StudyFont font) const;
    void UsePen(const Pen& pen);

    QPainter& m_painter;
    QFont m_text;
    QFont m_small;
    QFont m_system;
};

} // namespace tarvik::studies::ui
