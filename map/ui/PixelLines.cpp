#include "map/ui/PixelLines.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tarvik::map::ui {

namespace {

struct Target {
    QRgb* bits;
    qsizetype stride; // in pixels
    int w;
    int h;
};

void Segment(const Target& t, int x0, int y0, int x1, int y1, QRgb colour)
{
    // Both ends beyond the same edge: nothing of it is in the image.
    if ((x0 < 0 && x1 < 0) || (y0 < 0 && y1 < 0) || (x0 >= t.w && x1 >= t.w) || (y0 >= t.h && y1 >= t.h))
        return;
    const int dx = std::abs(x1 - x0);
    const int dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    if (x0 >= 0 && y0 >= 0 && x1 >= 0 && y1 >= 0 && x0 < t.w && x1 < t.w && y0 < t.h && y1 < t.h) {
        // Wholly inside: every pixel of the line is, so no test per pixel.
        QRgb* p = t.bits + y0 * t.stride + x0;
        const qsizetype stepY = sy * t.stride;
        while (x0 != x1 || y0 != y1) {
            *p = colour;
            const int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x0 += sx;
                p += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y0 += sy;
                p += stepY;
            }
        }
        return;
    }
    while (x0 != x1 || y0 != y1) {
        if (x0 >= 0 && y0 >= 0 && x0 < t.w && y0 < t.h)
            t.bits[y0 * t.stride + x0] = colour;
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

// x * a / 255 for the four 8-bit channels of x, rounded as the raster
// painter rounds it.
inline QRgb ByteMul(QRgb x, uint a)
{
    uint t = (x & 0xff00ffu) * a;
    t = (t + ((t >> 8) & 0xff00ffu) + 0x800080u) >> 8;
    t &= 0xff00ffu;
    x = ((x >> 8) & 0xff00ffu) * a;
    x = x + ((x >> 8) & 0xff00ffu) + 0x800080u;
    x &= 0xff00ff00u;
    return x | t;
}

// The part of a w x h source placed at `at` that lies inside the image.
struct Clip {
    int x0, y0, x1, y1; // source coordinates, end exclusive
};

Clip ClipTo(const QImage& image, QPoint at, int w, int h)
{
    return {std::max(0, -at.x()), std::max(0, -at.y()), std::min(w, image.width() - at.x()),
            std::min(h, image.height() - at.y())};
}

// s over d with coverage a (0..255), s opaque; never beyond 255 a channel.
inline QRgb Over(QRgb s, QRgb d, uint a)
{
    const uint b = 255u - a;
    const uint r = ((s >> 16 & 0xffu) * a + (d >> 16 & 0xffu) * b + 127u) / 255u;
    const uint g = ((s >> 8 & 0xffu) * a + (d >> 8 & 0xffu) * b + 127u) / 255u;
    const uint bl = ((s & 0xffu) * a + (d & 0xffu) * b + 127u) / 255u;
    return 0xff000000u | r << 16 | g << 8 | bl;
}

/// One antialiased segment: `major` runs along the axis the segment moves
/// most in. Coordinates are swapped for a segment that is steeper than 45
/// degrees, so that one loop serves both.
void SmoothSegment(const Target& t, double x0, double y0, double x1, double y1, QRgb colour, double width)
{
    const bool steep = std::fabs(y1 - y0) > std::fabs(x1 - x0);
    if (steep) {
        std::swap(x0, y0);
        std::swap(x1, y1);
    }
    const int majorSize = steep ? t.h : t.w;
    const int minorSize = steep ? t.w : t.h;
    const double dx = x1 - x0;
    if (dx == 0)
        return;
    const double slope = (y1 - y0) / dx;
    // The band of the line across a column is wider than the line where it runs slanted.
    const double half = width * std::sqrt(1 + slope * slope) / 2;
    const double from = std::min(x0, x1);
    const double to = std::max(x0, x1);
    const int first = std::max(0, int(std::ceil(from - 0.5)));
    const int last = std::min(majorSize - 1, int(std::ceil(to - 0.5)) - 1);
    for (int i = first; i <= last; ++i) {
        const double yc = y0 + (i + 0.5 - x0) * slope;
        const double top = yc - half;
        const double bottom = yc + half;
        const int j0 = std::max(0, int(std::floor(top)));
        const int j1 = std::min(minorSize - 1, int(std::floor(bottom)));
        for (int j = j0; j <= j1; ++j) {
            const double cover = std::min(bottom, j + 1.0) - std::max(top, double(j));
            if (cover <= 0)
                continue;
            const uint a = cover >= 1 ? 255u : uint(cover * 255 + 0.5);
            QRgb* p = steep ? t.bits + qsizetype(i) * t.stride + j : t.bits + qsizetype(j) * t.stride + i;
            *p = a == 255u ? colour : Over(colour, *p, a);
        }
    }
}

} // namespace

void DrawSmoothPolyline(QImage& image, std::span<const QPointF> points, QRgb colour, double width)
{
    if (points.size() < 2 || image.isNull() || image.depth() != 32 || !(width > 0))
        return;
    colour |= 0xFF000000u;
    const Target t{reinterpret_cast<QRgb*>(image.bits()), image.bytesPerLine() / 4, image.width(), image.height()};
    const double margin = width + 1;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const QPointF a = points[i - 1];
        const QPointF b = points[i];
        // Wholly beyond one edge: nothing of it is in the image.
        if ((a.x() < -margin && b.x() < -margin) || (a.y() < -margin && b.y() < -margin)
            || (a.x() > t.w + margin && b.x() > t.w + margin) || (a.y() > t.h + margin && b.y() > t.h + margin))
            continue;
        SmoothSegment(t, a.x(), a.y(), b.x(), b.y(), colour, width);
    }
}

void ShadeImage(const QImage& base, QImage& out, const std::uint8_t* alpha, QRgb shade, const QRect& rect)
{
    if (base.isNull() || out.size() != base.size() || base.depth() != 32 || out.depth() != 32 || !alpha)
        return;
    const QRect r = rect.intersected(base.rect());
    shade |= 0xFF000000u;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const QRgb* src = reinterpret_cast<const QRgb*>(base.constScanLine(y));
        QRgb* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
        const std::uint8_t* a = alpha + qsizetype(y) * base.width();
        for (int x = r.left(); x <= r.right(); ++x)
            dst[x] = a[x] == 0 ? src[x] : Over(shade, src[x], a[x]) | 0xFF000000u;
    }
}

void DrawPixelPolyline(QImage& image, std::span<const ScreenPoint> points, QRgb colour)
{
    if (points.size() < 2 || image.isNull() || image.depth() != 32)
        return;
    colour |= 0xFF000000u;
    const Target t{reinterpret_cast<QRgb*>(image.bits()), image.bytesPerLine() / 4, image.width(), image.height()};
    for (std::size_t i = 1; i < points.size(); ++i)
        Segment(t, points[i - 1].x, points[i - 1].y, points[i].x, points[i].y, colour);
}

void StampOpaque(QImage& image, QPoint at, const QImage& stamp)
{
    if (image.isNull() || image.depth() != 32 || stamp.depth() != 32)
        return;
    const Clip c = ClipTo(image, at, stamp.width(), stamp.height());
    if (c.x0 >= c.x1 || c.y0 >= c.y1)
        return;
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    for (int sy = c.y0; sy < c.y1; ++sy) {
        const QRgb* src = reinterpret_cast<const QRgb*>(stamp.constScanLine(sy));
        QRgb* dst = reinterpret_cast<QRgb*>(bits + (at.y() + sy) * stride) + at.x();
        for (int sx = c.x0; sx < c.x1; ++sx)
            if (qAlpha(src[sx]) != 0)
                dst[sx] = src[sx] | 0xFF000000u;
    }
}

void BlendPremultiplied(QImage& image, QPoint at, const QImage& src)
{
    if (image.isNull() || image.depth() != 32 || src.format() != QImage::Format_ARGB32_Premultiplied)
        return;
    const Clip c = ClipTo(image, at, src.width(), src.height());
    if (c.x0 >= c.x1 || c.y0 >= c.y1)
        return;
    const QRgb keep = image.hasAlphaChannel() ? 0 : 0xff000000u;
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    for (int sy = c.y0; sy < c.y1; ++sy) {
        const QRgb* __restrict s = reinterpret_cast<const QRgb*>(src.constScanLine(sy));
        QRgb* __restrict d = reinterpret_cast<QRgb*>(bits + (at.y() + sy) * stride) + at.x();
        // Source over without a branch: scaling by 255 gives the pixel back
        // and by 0 gives 0, so opaque and clear pixels need no test.
        int sx = c.x0;
#if defined(__SSE2__)
        // Four pixels at a time, each channel in a 16-bit lane: the same
        // products and rounding as ByteMul.
        const __m128i rbMask = _mm_set1_epi32(0x00ff00ff);
        const __m128i half = _mm_set1_epi16(0x80);
        const __m128i full = _mm_set1_epi32(255);
        const __m128i keepV = _mm_set1_epi32(int(keep));
        for (; sx + 4 <= c.x1; sx += 4) {
            const __m128i sp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + sx));
            const __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + sx));
            __m128i a = _mm_sub_epi32(full, _mm_srli_epi32(sp, 24));
            a = _mm_or_si128(a, _mm_slli_epi32(a, 16));
            __m128i rb = _mm_mullo_epi16(_mm_and_si128(dp, rbMask), a);
            __m128i ag = _mm_mullo_epi16(_mm_srli_epi16(dp, 8), a);
            rb = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(rb, _mm_srli_epi16(rb, 8)), half), 8);
            ag = _mm_andnot_si128(rbMask, _mm_add_epi16(_mm_add_epi16(ag, _mm_srli_epi16(ag, 8)), half));
            const __m128i out = _mm_or_si128(_mm_add_epi32(sp, _mm_or_si128(rb, ag)), keepV);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + sx), out);
        }
#endif
        for (; sx < c.x1; ++sx)
            d[sx] = (s[sx] + ByteMul(d[sx], 255u - (s[sx] >> 24))) | keep;
    }
}

} // namespace tarvik::map::ui
