#include "studies/ui/StudyIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace tarvik::studies::ui {

namespace {

QPixmap Blank()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::white);
    return pixmap;
}

} // namespace

QIcon DiagramIcon()
{
    QPixmap pixmap = Blank();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(192, 192, 192));
    // Two lobes of a dipole's pattern around its vertical axis.
    p.drawEllipse(QRectF(2, 10, 13, 12));
    p.drawEllipse(QRectF(17, 10, 13, 12));
    p.setPen(QPen(QColor(255, 0, 0), 2));
    p.drawLine(16, 3, 16, 29);
    p.end();
    return QIcon(pixmap);
}

QIcon GraphIcon()
{
    QPixmap pixmap = Blank();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 128, 0), 2));
    p.drawLine(4, 28, 30, 28);
    p.drawLine(4, 28, 4, 3);
    QPainterPath curve;
    curve.moveTo(5, 24);
    curve.cubicTo(12, 4, 18, 26, 29, 7);
    p.setPen(QPen(QColor(255, 0, 0), 2));
    p.drawPath(curve);
    p.end();
    return QIcon(pixmap);
}

} // namespace tarvik::studies::ui
