// The gain studies: repairs, the ordered range, the sweep's bound, the axes'
// labels and the curves' limits and jumps.

#include <cmath>
#include <gtest/gtest.h>

#include "studies/GainStudy.h"
#include "tests/studies/RecordingStudyCanvas.h"

namespace tarvik::studies {
namespace {

using test::RecordingStudyCanvas;

// Row of the x-axis labels for a client height h.
int XLabelRow(int h)
{
    const int hb = int(std::lround((h - 40) / 3.0)) - 35;
    return 2 * hb + 120 + hb + 10;
}

TEST(GainStudy, RepairsRangeEndsAndDiameter)
{
    struct Case {
        double f, fEnd, arm, armEnd, diameter;
        double wantF, wantFEnd, wantArm, wantArmEnd, wantDiameter;
    };
    const Case cases[] = {
        {0, 30, 0, 7, 0, 10, 30, 40, 7, 4},
        {-5, 3, -1, 12, -2, 30, 3, 7, 12, 4},
        {30, 0, 7, 0, 1, 30, 10, 7, 40, 1},
        {12, -1, 12, -1, 1, 12, 30, 12, 7, 1},
    };
    for (const Case& c : cases) {
        StudySettings s;
        s.frequency = c.f;
        s.endFrequency = c.fEnd;
        s.armLength = c.arm;
        s.endArmLength = c.armEnd;
        s.diameter = c.diameter;
        const StudySettings r = RepairGainSettings(s);
        EXPECT_EQ(r.frequency, c.wantF);
        EXPECT_EQ(r.endFrequency, c.wantFEnd);
        EXPECT_EQ(r.armLength, c.wantArm);
        EXPECT_EQ(r.endArmLength, c.wantArmEnd);
        EXPECT_EQ(r.diameter, c.wantDiameter);
    }
}

TEST(GainStudy, InitialFixedLengthSweepRunsFromThreeToThirtyMegahertz)
{
    const GainSweep sweep = ComputeGainSweep(StudySettings{}, GainMode::FixedLength);
    EXPECT_EQ(sweep.points, 161);
    EXPECT_DOUBLE_EQ(sweep.frequencyStep, 1.35e6);
    EXPECT_DOUBLE_EQ(GainSweepX(sweep, 0), 3);
    EXPECT_NEAR(GainSweepX(sweep, 160), 30, 1e-6);
    RecordingStudyCanvas canvas;
    GainSweep drawn = sweep;
    DrawGainStudy(drawn, 800, 480, canvas);
    const auto labels = canvas.TextsOnRow(XLabelRow(480));
    ASSERT_EQ(labels.size(), 20u);
    EXPECT_EQ(labels[0], "3.0");
    EXPECT_EQ(labels[1], "4.4");
    EXPECT_EQ(labels[19], "28.7"); // 3 + 19 · 1.35 = 28.65, rounded half away from zero
    // Too narrow for "30.0" per division: whole numbers.
    RecordingStudyCanvas narrow;
    DrawGainStudy(drawn, 580, 480, narrow);
    const auto whole = narrow.TextsOnRow(XLabelRow(480));
    ASSERT_EQ(whole.size(), 20u);
    EXPECT_EQ(whole[0], "3");
    EXPECT_EQ(whole[2], "6");
    // The legend and the unit.
    EXPECT_FALSE(canvas.TextsIn(kBlack, StudyFont::Text).empty());
    EXPECT_EQ(canvas.TextsIn(kBlack, StudyFont::Text).front(), "Dipole length: 7.00m");
    EXPECT_EQ(canvas.TextsIn(kGreen, StudyFont::Text).front(), "   MHz");
}

TEST(GainStudy, ReversedRangeGivesTheSamePlot)
{
    StudySettings forward;
    forward.armLength = 7;
    forward.endArmLength = 40;
    StudySettings backward = forward;
    std::swap(backward.armLength, backward.endArmLength);
    GainSweep a = ComputeGainSweep(forward, GainMode::VariableLength);
    GainSweep b = ComputeGainSweep(backward, GainMode::VariableLength);
    EXPECT_EQ(a.gain, b.gain);
    EXPECT_EQ(a.reactance, b.reactance);
    RecordingStudyCanvas ca, cb;
    DrawGainStudy(a, 640, 480, ca);
    DrawGainStudy(b, 640, 480, cb);
    EXPECT_EQ(ca.TextsOnRow(XLabelRow(480)), cb.TextsOnRow(XLabelRow(480)));
    EXPECT_EQ(ca.TextsOnRow(XLabelRow(480)).front(), "7.0");
    EXPECT_EQ(ca.TextsIn(kBlack, StudyFont::Text).front(), "Frequency: 30.00MHz");
}

TEST(GainStudy, EqualRangeEndsStopAtTheArraysEnd)
{
    StudySettings s;
    s.frequency = 14;
    s.endFrequency = 14;
    GainSweep sweep = ComputeGainSweep(s, GainMode::FixedLength);
    EXPECT_EQ(sweep.points, kGainPoints);
    EXPECT_EQ(sweep.gain.front(), sweep.gain.back());
    RecordingStudyCanvas canvas;
    DrawGainStudy(sweep, 640, 480, canvas); // must end
    EXPECT_EQ(canvas.TextsOnRow(XLabelRow(480)), std::vector<std::string>{"14.0"});
}

TEST(GainStudy, SmallGainScaleLabelsRoundToWholeDecibels)
{
    StudySettings s;
    s.tick1 = 0.2; // as a propagation dialog leaves it
    GainSweep sweep = ComputeGainSweep(s, GainMode::FixedLength);
    RecordingStudyCanvas canvas;
    DrawGainStudy(sweep, 640, 480, canvas);
    std::vector<std::string> gainLabels;
    for (const auto& t : canvas.texts)
        if (t.style.font == StudyFont::SmallText && t.at.x == 22)
            gainLabels.push_back(t.text);
    ASSERT_GE(gainLabels.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(gainLabels.begin(), gainLabels.begin() + 4),
              (std::vector<std::string>{"   0", "   0", "   0", "   1"}));
}

TEST(GainStudy, CurvesAreLimitedClippedAndJumpAtPoles)
{
    StudySettings s; // variable length 7 to 40 m at 30 MHz: several poles
    GainSweep sweep = ComputeGainSweep(s, GainMode::VariableLength);
    sweep.resistance[10] = 5e6;
    sweep.reactance[11] = -5e6;
    RecordingStudyCanvas canvas;
    DrawGainStudy(sweep, 640, 480, canvas);
    EXPECT_EQ(sweep.resistance[10], 10000);
    EXPECT_EQ(sweep.reactance[11], -10000);
    const int hb = int(std::lround(440 / 3.0)) - 35;
    const int t3 = 2 * hb + 120;
    int verticalStrokesToTop = 0;
    for (const auto& line : canvas.lines) {
        if (line.pen.width != 1 || !(line.pen.colour == kRed))
            continue;
        EXPECT_TRUE(line.clipped);
        if (line.clipTopLeft.y == t3 && line.from.x == line.to.x && line.to.y == t3)
            ++verticalStrokesToTop;
    }
    EXPECT_GE(verticalStrokesToTop, 2);
}

TEST(GainStudy, SmallWindowsShowWhatFits)
{
    GainSweep sweep = ComputeGainSweep(StudySettings{}, GainMode::VariableLength);
    // Too low for the bands: the legend alone.
    RecordingStudyCanvas low;
    DrawGainStudy(sweep, 240, 110, low);
    ASSERT_EQ(low.texts.size(), 1u);
    EXPECT_EQ(low.texts[0].text, "Frequency: 30.00MHz");
    EXPECT_TRUE(low.lines.size() < 10u);
    // Too narrow for 20 labels: those that fit, none running into the next.
    RecordingStudyCanvas narrow;
    DrawGainStudy(sweep, 200, 480, narrow);
    const auto labels = narrow.TextsOnRow(XLabelRow(480));
    EXPECT_GT(labels.size(), 2u);
    EXPECT_LT(labels.size(), 20u);
    int end = -1000;
    for (const auto& t : narrow.texts) {
        if (t.at.y != XLabelRow(480))
            continue;
        EXPECT_GT(t.at.x, end) << t.text;
        end = t.at.x + 7 * int(t.text.size());
    }
}

TEST(GainStudy, AnySizeDrawsAndEnds)
{
    GainSweep sweep = ComputeGainSweep(StudySettings{}, GainMode::FixedLength);
    for (const auto& [w, h] : {std::pair{1, 1}, {10, 10}, {70, 200}, {200, 150}, {200, 160}, {3000, 2000}}) {
        RecordingStudyCanvas canvas;
        DrawGainStudy(sweep, w, h, canvas);
        EXPECT_FALSE(canvas.texts.empty());
        EXPECT_LT(canvas.texts.size(), 200u) << w << "x" << h;
    }
}

} // namespace
} // namespace tarvik::studies
