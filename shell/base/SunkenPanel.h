#pragma once

#include <QRect>

class QPainter;

namespace tarvik::shell {

/// The sunken panel of the splash strip, the map text panel and the study
/// legends: light gray fill, black border, dark gray top and left inner edges
/// and white bottom and right inner edges 3 pixels inside the border.
void DrawSunkenPanel(QPainter& painter, const QRect& rect);

} // namespace tarvik::shell
