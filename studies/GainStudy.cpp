/*
 * Sweeps a dipole's best gain, feed resistance and reactance over frequency or arm length, then
 * plots the stored results in three stacked bands. ComputeGainSweep repairs the settings and keeps
 * them in the sweep. The x range is not stored but derived again from those settings and the mode
 * by the sweep, GainSweepX and the drawing, so changing either afterwards would shift the axis
 * away from the data. Drawing also limits the stored values in place.
 */
#include "studies/GainStudy.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "studies/DipoleModel.h"
#include "studies/PlotAxes.h"

namespace tarvik::studies {

namespace {

constexpr double kFourPiTimes9425 = 1184.38043;
constexpr double kClip = 10000;

struct AngleTable {
    std::vector<double> theta;
    AngleTable()
    {
        // Starts just off 0, where the pattern is 0/0. The 21 angles end at about 1.621, one step
        // past π/2, so broadside lies between two samples and is not hit exactly.
        for (double t = 0.001; t <= kPi / 2 + 0.081; t += 0.081)
            theta.push_back(t);
    }
};

const AngleTable& Angles()
{
    // Built on the first call and shared by all later sweep points.
    static const AngleTable table;
    return table;
}

struct Range {
    double low, high, step; // step: per x division (1/20 of the range)
};

Range OrderedRange(const GainSweep& sweep)
{
    const StudySettings& s = sweep.settings;
    double a, b;
    if (sweep.mode == GainMode::FixedLength) {
        a = s.frequency * 1000000;
        b = s.endFrequency * 1000000;
    } else {
        a = s.armLength;
        b = s.endArmLength;
    }
    // The user may enter the ends in either order; the sweep and the axis rely on low <= high.
    // Equal ends give a step of 0.
    if (a > b)
        std::swap(a, b);
    return {a, b, (b - a) / 20};
}

} // namespace

StudySettings RepairGainSettings(StudySettings s)
{
    // Each end is checked against the other so that a replacement cannot make the two equal. With
    // both at 0, the start becomes 30 and the end, tested against that new value, becomes 10. The
    // arm lengths follow the same pattern with 7 and 40.
    if (s.frequency <= 0)
        s.frequency = s.endFrequency == 30 ? 10 : 30;
    if (s.endFrequency <= 0)
        s.endFrequency = s.frequency == 30 ? 10 : 30;
    if (s.armLength <= 0)
        s.armLength = s.endArmLength == 7 ? 40 : 7;
    if (s.endArmLength <= 0)
        s.endArmLength = s.armLength == 7 ? 40 : 7;
    if (s.diameter <= 0)
        s.diameter = 4;
    return s;
}

GainPoint ComputeGainPoint(double frequencyHz, double armLengthM, double diameterM)
{
    const DipoleModel model = MakeStudyModel(frequencyHz, armLengthM);
    const double p = RadiationIntegral(model);
    double best = 0;
    double bestTheta = 0;
    for (const double theta : Angles().theta) {
        const double d = Directivity(model, p, theta);
        // The strict comparison keeps the smallest angle when several share the maximum.
        if (d > best) {
            best = d;
            bestTheta = theta;
        }
    }
    GainPoint point;
    const double f = PatternFactor(model, bestTheta);
    point.gainDb = GainDb(best);
    point.maxTheta = bestTheta;
    // Equals RadiationResistance without needing p: D = 4π F² / P gives P = 4π F² / D, and 94.25
    // times 4π is the constant used here. F must be taken at the angle that gave best.
    point.resistance = kFourPiTimes9425 * f * f / (best * model.wavelength * model.wavelength);
    point.reactance = StudyInputReactance(model, diameterM);
    return point;
}

GainSweep ComputeGainSweep(const StudySettings& settings, GainMode mode)
{
    GainSweep sweep;
    sweep.mode = mode;
    sweep.settings = RepairGainSettings(settings);
    const Range range = OrderedRange(sweep);
    if (mode == GainMode::FixedLength)
        sweep.frequencyStep = range.step;
    else
        sweep.lengthStep = range.step;
    // The setting is in centimetres: the replacement value 4 becomes 0.04 m.
    const double diameterM = sweep.settings.diameter / 100;
    int n = 0;
    // An eighth of a division is 1/160 of the range: 10 to 30 MHz advances by 0.125 MHz and gives
    // 161 points. The additions can round past range.high and lose the last point, so the count is
    // taken from n. With a step of 0 x stands still, and the bound on n ends the loop and protects
    // the arrays.
    for (double x = range.low; x <= range.high && n < kGainPoints; x += range.step / 8, ++n) {
        const GainPoint point = mode == GainMode::FixedLength
                                    ? ComputeGainPoint(x, sweep.settings.armLength, diameterM)
                                    : ComputeGainPoint(sweep.settings.frequency * 1000000, x, diameterM);
        sweep.gain[std::size_t(n)] = point.gainDb;
        sweep.resistance[std::size_t(n)] = point.resistance;
        sweep.reactance[std::size_t(n)] = point.reactance;
    }
    sweep.points = n;
    return sweep;
}

double GainSweepX(const GainSweep& sweep, int n)
{
    const Range range = OrderedRange(sweep);
    // Adds step by step as ComputeGainSweep does, so rounding gives the x that the point was
    // computed for; a multiplication could differ in the last digits.
    double x = range.low;
    for (int i = 0; i < n; ++i)
        x += range.step / 8;
    return sweep.mode == GainMode::FixedLength ? x / 1000000 : x;
}

void DrawGainStudy(GainSweep& sweep, int w, int h, StudyCanvas& canvas)
{
    using namespace detail;
    const StudySettings& s = sweep.settings;
    const bool byFrequency = sweep.mode == GainMode::FixedLength;
    // The 70 pixels are the 60 left of the plot and the 10 right of it.
    const double dw = (w - 70) / 20.0;
    // A height of 640 gives hb = 165 and tops at 40, 245 and 450: 40 pixels between bands and 25
    // below the last for the labels.
    const int hb = RoundToPixel((h - 40) / 3.0) - 35;
    const int top[3] = {40, hb + 80, 2 * hb + 120};
    const double gT = s.tick1, rT = s.tick2, xT = s.tick3;
    // The band is five rows high, so starting 2.5 ticks below 0 puts zero reactance at its middle.
    const double xBottom = -2.5 * xT;
    const Pen green{kGreen, 2};
    const Pen grid{kDarkGrey, 1};

    const std::string legend = byFrequency ? "Dipole length: " + FormatFixed(s.armLength, 2) + "m"
                                           : "Frequency: " + FormatFixed(s.frequency, 2) + "MHz";
    if (hb < 1) {
        // Too low for the bands: only the legend fits.
        DrawLegend(canvas, top[0], legend, kBlack);
        canvas.Flush();
        return;
    }
    DrawBand(canvas, w, top[0], hb, "Gain dBiso");
    DrawBand(canvas, w, top[1], hb, "Input resistance");
    DrawBand(canvas, w, top[2], hb, "Input reactance");
    DrawLegend(canvas, top[0], legend, kBlack);
    const int axisY = top[2] + hb;
    const TextStyle greenText{StudyFont::Text, kGreen, false, kWhite};
    if (byFrequency)
        canvas.Text({6, axisY + 9}, "   MHz", greenText);
    else
        canvas.Text({30, axisY + 9}, "m", greenText);

    const Range range = OrderedRange(sweep);
    const double unit = byFrequency ? 1000000 : 1;
    // One decimal is shown if the label of the upper end, so written, is narrower than a division.
    const int decimals = canvas.TextWidth(FormatFixed(range.high / unit, 1), StudyFont::Text) < dw ? 1 : 0;
    double xf = 60;
    double v = range.low;
    int labelEnd = std::numeric_limits<int>::min();
    for (int n = 0; n < 20; ++n) {
        const int x = RoundToPixel(xf);
        canvas.Line({x, axisY + 4}, {x, axisY + 10}, green);
        for (const int t : top)
            canvas.Line({x, t}, {x, t + hb}, grid);
        labelEnd = detail::DrawAxisLabel(canvas, {x - 6, axisY + 10}, FormatFixed(v / unit, decimals), labelEnd);
        v += range.step;
        xf += dw;
        // Stops before a label at the upper end; the half step absorbs the rounding collected in
        // v. A range of zero width gets a single label.
        if (!(range.step > 0) || v > range.high - range.step / 2)
            break;
    }
    const int rowStep = RoundToPixel(hb / 5.0);
    DrawYAxis(canvas, w, {0, gT, hb + 40, 40, rowStep, 4, 0, 22});
    DrawYAxis(canvas, w, {0, rT, 2 * hb + 80, hb + 80, rowStep, 5, 0, 16});
    DrawYAxis(canvas, w, {xBottom, xT, 3 * hb + 120, 2 * hb + 120, rowStep, 7, 0, 4});
    canvas.Flush();
    if (hb <= 0)
        return;

    const Pen red{kRed, 1};
    const double perRow = hb / 5.0;
    // Point 160, on the right edge, is left out of the curves and so keeps its unlimited value.
    const int count = std::min(sweep.points, kGainPoints - 1);
    const auto band = [&](int k, auto&& valueOf) {
        canvas.SetClip({60, top[k]}, {w - 10 + 1, top[k] + hb + 1});
        double x = 60;
        int xCur = 0, yPrev = 0;
        for (int i = 0; i < count; ++i) {
            const int xPrev = xCur;
            xCur = RoundToPixel(x);
            const int y = valueOf(std::size_t(i));
            if (k < 2) {
                // The first point has no predecessor to join. Later points that still round to
                // pixel 60 draw nothing either but update yPrev, so the first segment starts from
                // the latest of them.
                if (xCur != 60)
                    canvas.Line({xPrev, yPrev}, {xCur, y}, red);
                yPrev = y;
            } else if (i == 0) {
                yPrev = y;
            } else {
                // Reactance swings through large values of both signs near sin kL = 0, so the
                // helper handles segments leaving the band and returns the y to continue from.
                yPrev = DrawWrappingSegment(canvas, xPrev, yPrev, xCur, y, top[k], hb, red);
            }
            x += dw / 8;
        }
        canvas.ClearClip();
    };
    band(0, [&](std::size_t i) {
        sweep.gain[i] = std::min(sweep.gain[i], kClip);
        // Converts a value to rows, then to pixels up from the band's bottom. With hb = 165 and a
        // tick of 2, a row is 33 pixels, so a gain of 2 lands at y = 172.
        return RoundToPixel(hb - sweep.gain[i] / (gT / perRow)) + top[0];
    });
    band(1, [&](std::size_t i) {
        sweep.resistance[i] = std::min(sweep.resistance[i], kClip);
        return RoundToPixel(hb - sweep.resistance[i] / (rT / perRow)) + top[1];
    });
    band(2, [&](std::size_t i) {
        // Limits both signs, since reactance can be hugely negative as well as positive; this
        // happens before the conversion to a pixel.
        sweep.reactance[i] = std::clamp(sweep.reactance[i], -kClip, kClip);
        return RoundToPixel(hb - (sweep.reactance[i] - xBottom) / (xT / perRow)) + top[2];
    });
    canvas.Flush();
}

} // namespace tarvik::studies
