#pragma once

#include <QImage>
#include <span>

#include "map/MapGeometry.h"

namespace tarvik::map::ui {

/// A 1-pixel polyline written straight into a 32-bit image, the way the old
/// line drawing did it: each segment from its first pixel up to, but not
/// including, its last one (so the polyline's end point stays unset).
/// Pixels outside the image are left out. Much faster than a painter for the
/// thousands of short footprint lines of a busy map.
void DrawPixelPolyline(QImage& image, std::span<const ScreenPoint> points, QRgb colour);

} // namespace tarvik::map::ui
