#include "studies/ui/StudyIcons.h"

#include <QPainter>
#include <QPainterPath>

namespace tarvik::studies::ui {

namespace {

constexpr QColor kFill(192, 192, 192);
constexpr QColor kRed(255, 0, 0);

/// A white 32 x 32 picture and a smooth painter on it in window pixels.
QPixmap Blank(double ratio)
{
    const double r = ratio > 0 ? ratio : 1.0;
    QPixmap pixmap(int(32 * r + 0.5), int(32 * r + 0.5));
    pixmap.setDevicePixelRatio(r);
    pixmap.fill(Qt::white);
    return pixmap;
}

QIcon IconOf(QPixmap (*picture)(double))
{
    QIcon icon;
    for (const double ratio : {1.0, 2.0})
        icon.addPixmap(picture(ratio));
    return icon;
}

} // namespace

QPixmap DiagramPicture(double devicePixelRatio)
{
    QPixmap pixmap = Blank(devicePixelRatio);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The doughnut of a vertical dipole's pattern, seen a little from
    // above: its two lobes in grey, the ring of the wire frame round its
    // waist, in front of the lobes and behind the dipole.
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(kFill);
    p.drawEllipse(QRectF(2.5, 8.5, 13, 15));
    p.drawEllipse(QRectF(16.5, 8.5, 13, 15));
    p.setPen(QPen(QColor(64, 64, 64), 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(2.5, 13.5, 27, 5));
    // The dipole through its middle.
    p.setPen(QPen(kRed, 2, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(16, 3), QPointF(16, 29));
    p.setPen(QPen(kRed, 1));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(16, 16), 1.5, 1.5); // its feed point
    p.end();
    return pixmap;
}

QPixmap GraphPicture(double devicePixelRatio)
{
    QPixmap pixmap = Blank(devicePixelRatio);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 128, 0), 2));
    p.drawLine(4, 28, 30, 28);
    p.drawLine(4, 28, 4, 3);
    QPainterPath curve;
    curve.moveTo(5, 24);
    curve.cubicTo(12, 4, 18, 26, 29, 7);
    p.setPen(QPen(kRed, 2));
    p.drawPath(curve);
    p.end();
    return pixmap;
}

QIcon DiagramIcon()
{
    return IconOf(DiagramPicture);
}

QIcon GraphIcon()
{
    return IconOf(GraphPicture);
}

} // namespace tarvik::studies::ui
