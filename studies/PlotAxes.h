#pragma once

// What the gain and propagation plots share: band panels, titles and the
// pieces of their axes.

#include <string>

#include "studies/StudyCanvas.h"

namespace tarvik::studies::detail {

/// A band's sunken panel and its centred title panel above it.
void DrawBand(StudyCanvas& canvas, int width, int top, int bandHeight, const std::string& title);

/// The legend panel at the top left with its text in `colour`.
void DrawLegend(StudyCanvas& canvas, int top, const std::string& text, Rgb colour);

/// A y axis: from value `bottomValue` at pixel row `bottomY` up in steps of
/// `pixelStep` rows and `valueStep`, while y ≥ `topY` (only the bottom value
/// when the band is too low for a row per division); label right-aligned in `width` characters with
/// `decimals` decimals at (labelX, y − 6), a tick from (55, y + 1) to
/// (50, y + 1) and, above the bottom, a grid line from (60, y) to (w − 10, y).
struct YAxis {
    double bottomValue;
    double valueStep;
    int bottomY;
    int topY;
    int pixelStep;
    int width;
    int decimals;
    int labelX;
};
void DrawYAxis(StudyCanvas& canvas, int clientWidth, const YAxis& axis);

/// An x-axis label (green, TextFont) at p unless it would run into the
/// previous label, which ends at column previousEnd; the end of what is now
/// the last label.
int DrawAxisLabel(StudyCanvas& canvas, Point p, const std::string& text, int previousEnd);

/// The jump rule of the reactance and field-strength curves: draws the segment
/// from (xPrev, yPrev) to (xCur, y) in a band with rows top .. top + hb, as
/// vertical strokes to the band edges when the curve jumps between the upper
/// and lower halves, and returns the remembered y of the new point.
int DrawWrappingSegment(StudyCanvas& canvas, int xPrev, int yPrev, int xCur, int y, int top, int hb,
                        const Pen& pen);

} // namespace tarvik::studies::detail
