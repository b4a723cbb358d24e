/*
 * Paints a bevelled gray panel and leaves the painter's pen and brush as they were.
 */
#include "shell/base/SunkenPanel.h"

#include <QPainter>

namespace tarvik::shell {

void DrawSunkenPanel(QPainter& painter, const QRect& rect)
{
    painter.save();
    painter.setPen(Qt::black);
    painter.setBrush(QColor(192, 192, 192));
    // An outline reaches one pixel beyond the rectangle's width and height, so both shrink by one
    // to stay inside rect.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    const QRect inner = rect.adjusted(3, 3, -4, -4);
    painter.setPen(QColor(128, 128, 128));
    painter.drawLine(inner.topLeft(), inner.topRight());
    painter.drawLine(inner.topLeft(), inner.bottomLeft());
    painter.setPen(Qt::white);
    painter.drawLine(inner.bottomLeft(), inner.bottomRight());
    painter.drawLine(inner.topRight(), inner.bottomRight());
    painter.restore();
}

} // namespace tarvik::shell
