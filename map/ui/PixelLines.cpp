#include "map/ui/PixelLines.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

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
        // Along its main axis the line steps at every pixel (max(dx, -dy)
        // pixels in all), so only the other axis needs a test.
        QRgb* p = t.bits + y0 * t.stride + x0;
        const qsizetype stepY = sy * t.stride;
        if (dx >= -dy) {
            for (int n = dx; n > 0; --n) {
                *p = colour;
                const int e2 = 2 * err;
                err += dy;
                p += sx;
                if (e2 <= dx) {
                    err += dx;
                    p += stepY;
                }
            }
        } else {
            for (int n = -dy; n > 0; --n) {
                *p = colour;
                const int e2 = 2 * err;
                err += dx;
                p += stepY;
                if (e2 >= dy) {
                    err += dy;
                    p += sx;
                }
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

// s over d with coverage a (0..255), s opaque: s a + d (255 - a), divided
// by 255 with rounding, two channels at a time in 16-bit lanes (no lane
// ever passes 65535, so nothing carries into its neighbour).
inline QRgb Over(QRgb s, QRgb d, uint a)
{
    const uint b = 255u - a;
    uint rb = (s & 0xff00ffu) * a + (d & 0xff00ffu) * b + 0x800080u;
    rb = ((rb + ((rb >> 8) & 0xff00ffu)) >> 8) & 0xff00ffu;
    uint g = ((s >> 8) & 0xffu) * a + ((d >> 8) & 0xffu) * b + 0x80u;
    g = ((g + (g >> 8)) >> 8) & 0xffu;
    return 0xff000000u | rb | (g << 8);
}

/// One antialiased segment over a grid of w x h pixels: the loop runs along
/// the axis the segment moves most in (x, or y for a segment steeper than 45
/// degrees, with the coordinates swapped), and each step covers the pixels
/// across the line's band by the length of the band in them. `cover(index,
/// coverage)` gets the pixel's index (row * stride + column) and 1 .. 255.
template <typename Cover>
void SmoothSegment(int w, int h, qsizetype stride, double x0, double y0, double x1, double y1, double width,
                   Cover cover)
{
    const bool steep = std::fabs(y1 - y0) > std::fabs(x1 - x0);
    if (steep) {
        std::swap(x0, y0);
        std::swap(x1, y1);
    }
    const int majorSize = steep ? h : w;
    const int minorSize = steep ? w : h;
    const double dx = x1 - x0;
    if (dx == 0)
        return;
    const double slope = (y1 - y0) / dx;
    // The band of the line across a step is wider than the line where it runs slanted.
    const double half = width * std::sqrt(1 + slope * slope) / 2;
    const int first = std::max(0, int(std::ceil(std::min(x0, x1) - 0.5)));
    const int last = std::min(majorSize - 1, int(std::ceil(std::max(x0, x1) - 0.5)) - 1);
    if (first > last)
        return;
    const qsizetype alongStep = steep ? stride : 1;
    const qsizetype acrossStep = steep ? 1 : stride;
    // Across the line in 16.16 fixed point: each step adds the slope; the
    // band's rows are covered by the length of the band in them.
    constexpr double kOne = 65536.0;
    const auto fixed = [](double v) { return std::int64_t(std::llround(v * kOne)); };
    std::int64_t yc = fixed(y0 + (first + 0.5 - x0) * slope);
    const std::int64_t step = fixed(slope);
    const std::int64_t halfBand = fixed(half);
    const std::int64_t rowsEnd = std::int64_t(minorSize) << 16;
    qsizetype along = steep ? qsizetype(first) * stride : first;
    for (int i = first; i <= last; ++i, yc += step, along += alongStep) {
        std::int64_t top = yc - halfBand;
        std::int64_t bottom = yc + halfBand;
        if (bottom <= 0 || top >= rowsEnd)
            continue;
        top = std::max<std::int64_t>(top, 0);
        bottom = std::min(bottom, rowsEnd);
        std::int64_t row = top >> 16;
        qsizetype at = along + qsizetype(row) * acrossStep;
        std::int64_t from = top;
        while (from < bottom) {
            const std::int64_t to = std::min(bottom, (row + 1) << 16);
            const std::int64_t part = to - from; // 1 .. 65536
            const uint a = part >= 65280 ? 255u : uint((part * 255 + 32768) >> 16);
            if (a != 0)
                cover(at, a);
            from = to;
            ++row;
            at += acrossStep;
        }
    }
}

/// The segments of a polyline that come near a w x h grid.
template <typename Cover>
void SmoothPolyline(int w, int h, qsizetype stride, std::span<const QPointF> points, double width, Cover cover)
{
    const double margin = width + 1;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const QPointF a = points[i - 1];
        const QPointF b = points[i];
        // Wholly beyond one edge: nothing of it is in the image.
        if ((a.x() < -margin && b.x() < -margin) || (a.y() < -margin && b.y() < -margin)
            || (a.x() > w + margin && b.x() > w + margin) || (a.y() > h + margin && b.y() > h + margin))
            continue;
        SmoothSegment(w, h, stride, a.x(), a.y(), b.x(), b.y(), width, cover);
    }
}

} // namespace

void DrawSmoothPolyline(QImage& image, std::span<const QPointF> points, QRgb colour, double width)
{
    if (points.size() < 2 || image.isNull() || image.depth() != 32 || !(width > 0))
        return;
    colour |= 0xFF000000u;
    QRgb* bits = reinterpret_cast<QRgb*>(image.bits());
    SmoothPolyline(image.width(), image.height(), image.bytesPerLine() / 4, points, width,
                   [bits, colour](qsizetype at, uint a) { bits[at] = a == 255u ? colour : Over(colour, bits[at], a); });
}

void CoverSmoothPolyline(CoverageMask& mask, std::span<const QPointF> points, double width)
{
    if (points.size() < 2 || mask.width <= 0 || mask.height <= 0 || !(width > 0))
        return;
    std::uint8_t* bits = mask.coverage.data();
    SmoothPolyline(mask.width, mask.height, mask.width, points, width, [bits](qsizetype at, uint a) {
        bits[at] = std::max(bits[at], std::uint8_t(a));
    });
    mask.used = true;
}

void CoverageMask::Reset(int w, int h)
{
    if (width != w || height != h) {
        width = w;
        height = h;
        coverage.assign(std::size_t(std::max(0, w)) * std::size_t(std::max(0, h)), 0);
    } else if (used) {
        std::fill(coverage.begin(), coverage.end(), 0);
    }
    used = false;
}

void PaintCoverage(QImage& image, const CoverageMask& mask, QRgb colour)
{
    if (!mask.used || image.isNull() || image.depth() != 32 || image.width() != mask.width
        || image.height() != mask.height)
        return;
    colour |= 0xFF000000u;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(255);
    const __m128i half = _mm_set1_epi16(0x80);
    const __m128i opaque = _mm_set1_epi32(int(0xff000000u));
    const __m128i source = _mm_unpacklo_epi8(_mm_set1_epi32(int(colour)), zero); // two pixels' channels
#endif
    for (int y = 0; y < mask.height; ++y) {
        const std::uint8_t* a = mask.coverage.data() + qsizetype(y) * mask.width;
        QRgb* d = reinterpret_cast<QRgb*>(image.scanLine(y));
        int x = 0;
        while (x < mask.width) {
            // Most of a map is bare: eight clear pixels are passed at once.
            if (x + 8 <= mask.width) {
                std::uint64_t eight;
                std::memcpy(&eight, a + x, 8);
                if (eight == 0) {
                    x += 8;
                    continue;
                }
            }
#if defined(__SSE2__)
            if (x + 4 <= mask.width) {
                // Four pixels at once, each channel in a 16-bit lane: the
                // arithmetic of Over.
                std::uint32_t four;
                std::memcpy(&four, a + x, 4);
                const __m128i a16 = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(four)), zero);
                const __m128i pairs = _mm_unpacklo_epi16(a16, a16);
                const __m128i aLo = _mm_unpacklo_epi32(pairs, pairs);
                const __m128i aHi = _mm_unpackhi_epi32(pairs, pairs);
                const __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
                auto mix = [&](__m128i dst, __m128i alpha) {
                    __m128i v = _mm_add_epi16(_mm_mullo_epi16(source, alpha),
                                              _mm_mullo_epi16(dst, _mm_sub_epi16(full, alpha)));
                    v = _mm_add_epi16(v, half);
                    return _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
                };
                const __m128i lo = mix(_mm_unpacklo_epi8(dp, zero), aLo);
                const __m128i hi = mix(_mm_unpackhi_epi8(dp, zero), aHi);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), _mm_or_si128(_mm_packus_epi16(lo, hi), opaque));
                x += 4;
                continue;
            }
#endif
            const uint c = a[x];
            if (c == 255u)
                d[x] = colour;
            else if (c != 0)
                d[x] = Over(colour, d[x], c);
            ++x;
        }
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

StampRuns RunsOf(const QImage& stamp)
{
    StampRuns out;
    if (stamp.depth() != 32)
        return out;
    out.width = stamp.width();
    out.height = stamp.height();
    for (int y = 0; y < stamp.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(stamp.constScanLine(y));
        for (int x = 0; x < stamp.width();) {
            if (qAlpha(line[x]) == 0) {
                ++x;
                continue;
            }
            const int x0 = x;
            while (x < stamp.width() && qAlpha(line[x]) != 0)
                out.pixels.push_back(line[x++] | 0xFF000000u);
            out.runs.push_back({y, x0, x});
        }
    }
    return out;
}

void StampOpaque(QImage& image, QPoint at, const StampRuns& stamp)
{
    if (image.isNull() || image.depth() != 32)
        return;
    const Clip c = ClipTo(image, at, stamp.width, stamp.height);
    if (c.x0 >= c.x1 || c.y0 >= c.y1)
        return;
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const QRgb* src = stamp.pixels.data();
    for (const StampRuns::Run& run : stamp.runs) {
        const QRgb* from = src;
        src += run.x1 - run.x0;
        if (run.y < c.y0 || run.y >= c.y1)
            continue;
        const int x0 = std::max(run.x0, c.x0);
        const int x1 = std::min(run.x1, c.x1);
        if (x0 >= x1)
            continue;
        QRgb* dst = reinterpret_cast<QRgb*>(bits + (at.y() + run.y) * stride) + at.x();
        std::memcpy(dst + x0, from + (x0 - run.x0), std::size_t(x1 - x0) * sizeof(QRgb));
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
