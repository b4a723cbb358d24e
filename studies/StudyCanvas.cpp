/*
 * Supplies the panel drawing, pixel rounding and number formatting that the plots share.
 */
#include "studies/StudyCanvas.h"

#include <cmath>
#include <cstdio>

namespace tarvik::studies {

void DrawSunkenPanel(StudyCanvas& canvas, Point topLeft, Point bottomRight)
{
    canvas.Rectangle(topLeft, bottomRight, {kBlack, 1}, kLightGrey);
    const int l = topLeft.x + 3, t = topLeft.y + 3;
    const int r = bottomRight.x - 3, b = bottomRight.y - 3;
    // A panel too small for its inner edges keeps just the border and fill.
    if (r <= l || b <= t)
        return;
    canvas.Line({l, b}, {l, t}, {kDarkGrey, 1});
    canvas.Line({l, t}, {r, t}, {kDarkGrey, 1});
    canvas.Line({l, b}, {r, b}, {kWhite, 1});
    canvas.Line({r, b}, {r, t}, {kWhite, 1});
}

int RoundToPixel(double value)
{
    // NaN fails both range tests below and would reach the integer cast, which is undefined for
    // it.
    if (std::isnan(value))
        return 0;
    if (value >= 32767)
        return 32767;
    if (value <= -32768)
        return -32768;
    return static_cast<int>(std::round(value));
}

std::string FormatFixed(double value, int decimals)
{
    return FormatFixed(value, decimals, 0);
}

std::string FormatFixed(double value, int decimals, int width)
{
    if (!std::isfinite(value)) {
        char text[32];
        std::snprintf(text, sizeof text, "%*s", width, std::isnan(value) ? "NAN" : value > 0 ? "INF" : "-INF");
        return text;
    }
    double scale = std::pow(10.0, decimals);
    // Rounding first makes halves go away from zero: 2.5 with no decimals gives "3", where printf
    // alone usually gives "2".
    double rounded = std::round(value * scale) / scale;
    if (rounded == 0)
        rounded = 0; // no "-0"
    // Room for the largest double, which has 309 digits before the point.
    char text[400];
    std::snprintf(text, sizeof text, "%*.*f", width, decimals, rounded);
    return text;
}

} // namespace tarvik::studies
