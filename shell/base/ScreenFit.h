#pragma once

// Sizes and places on the screen: pixel sizes that were chosen for a screen
// of 96 dots per inch grow with the screen's logical resolution, and a
// top-level window is kept whole on the screen, its title bar and borders
// (the window manager's frame) included.

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;
class QScreen;

namespace tarvik::shell {

/// The factor for pixel sizes chosen for a 96-dpi screen: the logical
/// resolution of the widget's screen (the primary screen without a widget)
/// over 96, never below 1. Qt already scales every size on its own when its
/// high-resolution scaling is on; the screen then reports 96 dpi and this is 1.
double ScreenScale(const QWidget* widget = nullptr);
/// The same for a screen's logical dots per inch.
double ScaleForDpi(double logicalDpi);
/// A pixel size chosen for 96 dpi, for the widget's screen.
int Scaled(int pixels, const QWidget* widget = nullptr);
int Scaled(int pixels, double scale);

/// How wide a window must be for its whole title on the title bar: the
/// caption in the bold window font plus room for the icon and the buttons.
int WholeTitleWidth(const QWidget& window);
/// Widens a dialog (never beyond its screen) so that its title is not cut.
void KeepTitleWhole(QWidget& dialog);

/// The free area of the screen the widget is on (the primary screen without
/// one): the screen without the panels and docks of the desktop.
QRect AvailableArea(const QWidget* widget = nullptr);

/// The window manager's frame around a top-level window, as far as it is
/// known (nothing before the window manager has framed it).
QMargins FrameMargins(const QWidget& window);

/// `outer` moved (and, when larger, shrunk) so that it lies inside `room`.
QRect KeptInside(const QRect& outer, const QRect& room);

/// Places a top-level window so that its outer rectangle, frame included, is
/// `outer` (inside the available area of its screen). The frame is known
/// only once the window manager has framed the shown window: until then the
/// window is placed with the margins it has, and placed again as soon as the
/// window manager tells its frame, unless the window was moved or resized
/// in between.
void PlaceWindowFrame(QWidget& window, const QRect& outer);
/// Only the second half of that: once the window manager has framed the
/// shown window, it is placed so that its outer rectangle is `outer`.
void PlaceWhenFramed(QWidget& window, const QRect& outer);

/// Keeps a shown top-level window whole inside `room` (moved, and shrunk
/// when it does not fit), now and again once its frame is known.
void KeepWindowInside(QWidget& window, const QRect& room);

} // namespace tarvik::shell
