#pragma once

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <cstdint>
#include <vector>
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

/// The pixels of a stamp that are not fully transparent, as runs of one row,
/// opaque: StampOpaque without looking at the clear pixels again each time.
struct StampRuns {
    struct Run {
        int y, x0, x1; ///< x1 exclusive
    };
    std::vector<Run> runs;
    std::vector<QRgb> pixels; ///< the runs' pixels, one after another
    int width = 0;
    int height = 0;
};
StampRuns RunsOf(const QImage& stamp);
/// The same pixels as StampOpaque(image, at, stamp) for the stamp the runs
/// were made of.
void StampOpaque(QImage& image, QPoint at, const StampRuns& stamp);

/// Draws the premultiplied ARGB image `src` over the 32-bit `image` with its
/// top left corner at `at` (source over, clipped to the image), with the
/// same arithmetic as the raster painter's image drawing, so the result is
/// the same pixel for pixel, without a painter's per-call overhead.
void BlendPremultiplied(QImage& image, QPoint at, const QImage& src);

/// An antialiased polyline `width` pixels wide over the 32-bit `image`,
/// through points in image pixels with fractions ((i + 0.5, j + 0.5) is the
/// centre of pixel (i, j)): each pixel near the line takes `colour` by the
/// share of it the line covers. Along its main direction each segment covers
/// the pixels from its first point up to its last one, so that the joints of
/// a polyline are not covered twice; what falls outside the image is left out.
void DrawSmoothPolyline(QImage& image, std::span<const QPointF> points, QRgb colour, double width);

/// How much of each pixel of a w x h image lines cover (0 .. 255, row by
/// row): lines of one colour gathered before they are laid over the image
/// in one pass.
struct CoverageMask {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> coverage;
    bool used = false;
    /// Empty again, for an image of w x h pixels.
    void Reset(int w, int h);
};

/// DrawSmoothPolyline's coverage into a mask: each pixel keeps the most any
/// line covers of it.
void CoverSmoothPolyline(CoverageMask& mask, std::span<const QPointF> points, double width);

/// Lays `colour` over the 32-bit image by the mask's coverage.
void PaintCoverage(QImage& image, const CoverageMask& mask, QRgb colour);

/// `out` := `base` darkened towards `shade` by `alpha` (one byte a pixel,
/// row by row, base's size) inside `rect` (image pixels); both images 32-bit
/// and of one size.
void ShadeImage(const QImage& base, QImage& out, const std::uint8_t* alpha, QRgb shade, const QRect& rect);

} // namespace tarvik::map::ui
