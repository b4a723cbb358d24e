#include "map/ui/PixelLines.h"

#include <cstdlib>

namespace tarvik::map::ui {

namespace {

void Segment(QImage& image, int x0, int y0, int x1, int y1, QRgb colour)
{
    const int w = image.width();
    const int h = image.height();
    // Both ends beyond the same edge: nothing of it is in the image.
    if ((x0 < 0 && x1 < 0) || (y0 < 0 && y1 < 0) || (x0 >= w && x1 >= w) || (y0 >= h && y1 >= h))
        return;
    const int dx = std::abs(x1 - x0);
    const int dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    while (x0 != x1 || y0 != y1) {
        if (x0 >= 0 && y0 >= 0 && x0 < w && y0 < h)
            reinterpret_cast<QRgb*>(bits + y0 * stride)[x0] = colour;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

} // namespace

void DrawPixelPolyline(QImage& image, std::span<const ScreenPoint> points, QRgb colour)
{
    if (points.size() < 2 || image.isNull() || image.depth() != 32)
        return;
    colour |= 0xFF000000u;
    for (std::size_t i = 1; i < points.size(); ++i)
        Segment(image, points[i - 1].x, points[i - 1].y, points[i].x, points[i].y, colour);
}

} // namespace tarvik::map::ui
