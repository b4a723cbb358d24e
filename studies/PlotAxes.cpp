/*
 * Draws the frame of a plot band, its labels, ticks and grid, and single curve segments that may
 * jump between the band's halves. Nothing is remembered here: DrawAxisLabel and
 * DrawWrappingSegment return a value meant to be passed back in with the next label or point. Rows
 * count downwards, so an axis climbs by subtracting from y.
 */
#include "studies/PlotAxes.h"

namespace tarvik::studies::detail {

void DrawBand(StudyCanvas& canvas, int width, int top, int hb, const std::string& title)
{
    DrawSunkenPanel(canvas, {55, top - 5}, {width - 4, top + hb + 6});
    const int hw = canvas.TextWidth(title, StudyFont::Text) / 2;
    // Centres the title over the plot area, which starts at column 60: a width of 640 gives 290 +
    // 60 = 350.
    const int xc = (width - 60) / 2 + 60;
    DrawSunkenPanel(canvas, {xc - hw - 10, top - 29}, {xc + hw + 10, top - 9});
    canvas.Text({xc - hw, top - 26}, title, {StudyFont::Text, kRed, false, kWhite});
}

void DrawLegend(StudyCanvas& canvas, int top, const std::string& text, Rgb colour)
{
    const int tw = canvas.TextWidth(text, StudyFont::Text);
    DrawSunkenPanel(canvas, {4, top - 29}, {tw + 24, top - 9});
    canvas.Text({14, top - 26}, text, {StudyFont::Text, colour, false, kWhite});
}

void DrawYAxis(StudyCanvas& canvas, int clientWidth, const YAxis& a)
{
    const Pen red{kRed, 2};
    const Pen grid{kDarkGrey, 1};
    const TextStyle style{StudyFont::SmallText, kRed, false, kWhite};
    double value = a.bottomValue;
    int y = a.bottomY;
    // A band too low for a pixel per division shows its bottom value only.
    for (int n = 0; y >= a.topY && (n == 0 || a.pixelStep > 0); ++n) {
        canvas.Text({a.labelX, y - 6}, FormatFixed(value, a.decimals, a.width), style);
        canvas.Line({55, y + 1}, {50, y + 1}, red);
        if (n > 0)
            canvas.Line({60, y}, {clientWidth - 10, y}, grid);
        y -= a.pixelStep;
        value += a.valueStep;
    }
}

int DrawAxisLabel(StudyCanvas& canvas, Point p, const std::string& text, int previousEnd)
{
    // A label 30 pixels wide at x = 100 returns 130; one at 125 is then skipped and 130 stands, so
    // one at 131 is drawn.
    if (p.x <= previousEnd)
        return previousEnd; // a window too narrow for every label shows those that fit
    canvas.Text(p, text, {StudyFont::Text, kGreen, false, kWhite});
    return p.x + canvas.TextWidth(text, StudyFont::Text);
}

int DrawWrappingSegment(StudyCanvas& canvas, int xPrev, int yPrev, int xCur, int y, int top, int hb,
                        const Pen& pen)
{
    const int mid = top + hb / 2;
    // A jump needs the two points on opposite sides of the middle, each more than 10 rows away.
    // With top 100 and hb 200, going from row 150 to 260 draws 150 up to 100, then 300 to 260.
    if (yPrev < mid - 10 && y > mid + 10) {
        canvas.Line({xPrev, yPrev}, {xPrev, top}, pen);
        canvas.Line({xPrev, top + hb}, {xCur, y}, pen);
    } else if (y < mid - 10 && yPrev > mid + 10) {
        canvas.Line({xCur, y}, {xCur, top}, pen);
        canvas.Line({xPrev, top + hb}, {xPrev, yPrev}, pen);
    } else {
        canvas.Line({xPrev, yPrev}, {xCur, y}, pen);
    }
    int remembered = y;
    if (remembered < top)
        remembered = top + hb + 10;
    if (remembered > top + hb)
        remembered = top;
    return remembered;
}

} // namespace tarvik::studies::detail
