#pragma once

#include <QIcon>
#include <QPixmap>

namespace tarvik::studies::ui {

/// The study pictures, 32 x 32 window pixels drawn at `devicePixelRatio`
/// image pixels a pixel: "diagram", the three-dimensional radiation pattern
/// of a dipole (the radiation-diagram and ground-wave dialogs and the
/// diagram window), and "GRAPH", a curve over its axes (the gain dialogs and
/// their windows).
QPixmap DiagramPicture(double devicePixelRatio = 1.0);
QPixmap GraphPicture(double devicePixelRatio = 1.0);

/// The class icons of the study windows, made of the pictures at 1x and 2x.
QIcon DiagramIcon();
QIcon GraphIcon();

} // namespace tarvik::studies::ui
