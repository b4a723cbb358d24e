#pragma once

#include <QImage>
#include <QPoint>
#include <span>

#include "map/MapGeometry.h"

namespace tarvik::map::ui {

/// A 1-pixel polyline written straight into a 32-bit image, the way the old
/// line drawing did it: each segment from its first pixel up to, but not
/// including, its last one (so the polyline's end point stays unset).
/// Pixels outside the image are left out. Much faster than a painter for the
/// thousands of short footprint lines of a busy map.
void DrawPixelPolyline(QImage& image, std::span<const ScreenPoint> points, QRgb colour);

/// Copies the pixels of `stamp` that are not fully transparent into the
/// 32-bit `image` with the stamp's top left corner at `at`, as opaque
/// pixels; what falls outside the image is left out. A shape drawn once
/// into a stamp and copied gives the pixels a painter draws at each place.
void StampOpaque(QImage& image, QPoint at, const QImage& stamp);

/// Draws the premultiplied ARGB image `src` over the 32-bit `image` with its
/// top left corner at `at` (source over, clipped to the image), with the
/// same arithmetic as the raster painter's image drawing, so the result is
/// the same pixel for pixel, without a painter's per-call overhead.
void BlendPremultiplied(QImage& image, QPoint at, const QImage& src);

} // namespace tarvik::map::ui
