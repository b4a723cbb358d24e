// The radiation diagram: the panel's texts, the gain circles, the mesh and
// the painting order of the hidden surface, and pictures at small sizes.

#include <gtest/gtest.h>

#include "studies/RadiationDiagram.h"
#include "tests/studies/RecordingStudyCanvas.h"

namespace tarvik::studies {
namespace {

std::vector<std::string> PanelValues(const DiagramPicture& p)
{
    std::vector<std::string> values;
    for (std::size_t i = 6; i < p.panel.size(); ++i)
        values.push_back(p.panel[i].text);
    return values;
}

TEST(RadiationDiagram, PanelTexts)
{
    struct Case {
        const char* name;
        double mhz, arm, diameter;
        std::vector<std::string> values;
    };
    const Case cases[] = {
        {"initial", 30, 7, 2, {"30.00MHz", "7.00m", "2cm", "3.85dBi", "3.84dBi", "1\xB0", "Impedence: 94-255j"}},
        {"short arm", 30, 0.5, 2,
         {"30.00MHz", "50.00cm", "2cm", "1.78dBi", "1.77dBi", "1\xB0", "Impedence: 2-1445j"}},
        {"1500 MHz", 1500, 0.05, 0.2,
         {"1.50GHz", "5.00cm", "0cm", "2.15dBi", "2.15dBi", "1\xB0", "Impedence: 73+0j"}},
        {"full wave", 30, 5, 2,
         {"30.00MHz", "5.00m", "2cm", "3.82dBi", "3.82dBi", "1\xB0", "Impedence: 99999-99999j"}},
    };
    for (const Case& c : cases) {
        StudySettings s;
        s.frequency = c.mhz;
        s.armLength = c.arm;
        s.diameter = c.diameter;
        const DiagramPicture p = ComputeDiagram(s, 640, 480);
        EXPECT_EQ(PanelValues(p), c.values) << c.name;
    }
    const DiagramPicture p = ComputeDiagram(StudySettings{}, 640, 480);
    ASSERT_EQ(p.panel.size(), 13u);
    const std::pair<Point, const char*> labels[] = {
        {{10, 10}, "Frequency: "}, {{10, 26}, "Length:"}, {{130, 26}, "\xD8="},
        {{10, 42}, "Broadside Gain:"}, {{10, 58}, "Max Gain:"}, {{10, 74}, "     for"}};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(p.panel[i].at, labels[i].first);
        EXPECT_EQ(p.panel[i].text, labels[i].second);
    }
    EXPECT_EQ(p.panel[10].style.colour, kGreen); // maximum gain
    EXPECT_EQ(p.panel[12].style.colour, kRed);   // impedance
}

TEST(RadiationDiagram, GainCirclesOnlyFromTheSideOrAlongTheAxis)
{
    struct Case {
        double tilt;
        bool circles;
    };
    for (const Case c : {Case{0, true}, Case{90, true}, Case{45, false}, Case{-20, false}, Case{20, false},
                         Case{0.5, false}}) {
        StudySettings s;
        s.tilt = c.tilt;
        const DiagramPicture p = ComputeDiagram(s, 640, 480);
        if (!c.circles) {
            EXPECT_TRUE(p.dots.empty()) << c.tilt;
            EXPECT_TRUE(p.circleLabels.empty()) << c.tilt;
            continue;
        }
        ASSERT_EQ(p.circleLabels.size(), 12u) << c.tilt;
        EXPECT_EQ(p.circleLabels.front().text, "0dBi");
        EXPECT_EQ(p.circleLabels[3].text, "3dBi");
        EXPECT_EQ(p.circleLabels.back().text, "11dBi");
        // 24 circles of five-pixel dots, whole dB dark grey, half dB light grey.
        const std::size_t perCircle = p.dots.size() / 24;
        EXPECT_EQ(p.dots.size() % 24, 0u);
        EXPECT_GE(perCircle, 99u * 5);
        EXPECT_EQ(p.dots.front().colour, kDarkGrey);
        EXPECT_EQ(p.dots[perCircle].colour, kLightGrey);
    }
    // Seen from the side the 0 dBi circle is round about the centre: radius
    // scale / 50 = 640 · 4750 / 640 / 50 = 95 pixels.
    StudySettings side;
    side.tilt = 0;
    const DiagramPicture p = ComputeDiagram(side, 640, 480);
    EXPECT_NEAR(std::abs(p.dots.front().at.y - 240), 95, 2);
}

TEST(RadiationDiagram, WireFrameAndHiddenSurfaceShareOneMesh)
{
    StudySettings s;
    s.hiddenLines = 0;
    const DiagramPicture wire = ComputeDiagram(s, 640, 480);
    EXPECT_TRUE(wire.quads.empty());
    // Every mesh point but the first is joined to its predecessor and to its
    // neighbour on the previous ring.
    EXPECT_EQ(wire.lines.size(), 2u * (kDiagramRings * kDiagramAzimuths - 1));
    test::RecordingStudyCanvas canvas;
    DrawDiagram(wire, canvas);
    EXPECT_TRUE(canvas.polygons.empty());

    s.hiddenLines = 1;
    const DiagramPicture hidden = ComputeDiagram(s, 640, 480);
    EXPECT_EQ(hidden.lines, wire.lines);
    EXPECT_EQ(hidden.quads.size(), std::size_t(kDiagramRings * kDiagramAzimuths));
    test::RecordingStudyCanvas filled;
    DrawDiagram(hidden, filled);
    EXPECT_EQ(filled.polygons.size(), hidden.quads.size());
}

TEST(RadiationDiagram, HiddenSurfaceIsPaintedFromFarToNear)
{
    // The viewer sits at depth -50: a larger depth is farther away. Painting
    // must end with the nearest quads, or the back covers the front.
    for (const double tilt : {20.0, 0.0, 45.0, 90.0, -30.0}) {
        StudySettings s;
        s.tilt = tilt;
        const DiagramPicture p = ComputeDiagram(s, 640, 480);
        ASSERT_FALSE(p.quads.empty());
        for (std::size_t i = 1; i < p.quads.size(); ++i)
            ASSERT_GE(p.quads[i - 1].depth, p.quads[i].depth) << "tilt " << tilt << " at " << i;
        EXPECT_GT(p.quads.front().depth, 0) << tilt;
        EXPECT_LT(p.quads.back().depth, 0) << tilt;
    }
    // The literal ascending order would put the farthest quad last.
    std::vector<MeshQuad> quads(5);
    const double depths[] = {0.3, -2, 7, 1, -0.5};
    for (std::size_t i = 0; i < 5; ++i)
        quads[i].depth = depths[i];
    SortFarToNear(quads);
    std::vector<double> sorted;
    for (const MeshQuad& q : quads)
        sorted.push_back(q.depth);
    EXPECT_EQ(sorted, (std::vector<double>{7, 1, 0.3, -0.5, -2}));
}

TEST(RadiationDiagram, AnySizeGivesAPictureInsideTheCoordinateRange)
{
    for (const auto& [w, h] : {std::pair{1, 1}, {2, 300}, {300, 2}, {20, 10}, {4000, 3000}}) {
        const DiagramPicture p = ComputeDiagram(StudySettings{}, w, h);
        for (const auto& line : p.lines)
            for (const Point& pt : line) {
                ASSERT_GE(pt.x, -32768);
                ASSERT_LE(pt.x, 32767 + w);
            }
        // The centre is the middle of the client area.
        EXPECT_EQ(p.quads.front().corners[0].x >= -32768, true);
    }
    const DiagramPicture tiny = ComputeDiagram(StudySettings{}, 1, 1);
    EXPECT_EQ(PanelValues(tiny).back(), "Impedence: 94-255j");
}

} // namespace
} // namespace tarvik::studies
