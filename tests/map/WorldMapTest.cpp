#include <algorithm>
#include <cmath>
#include <numbers>
#include <gtest/gtest.h>

#include "map/LandMasses.h"
#include "map/WorldMap.h"
#include "tests/map/RecordingCanvas.h"
#include "tests/support/TestSupport.h"

namespace tarvik::map {
namespace {

using Kind = test::RecordingCanvas::Kind;
constexpr double kPi = std::numbers::pi;

TEST(WorldMap, ParsesRecordsAndTheLineTag)
{
    const std::vector<std::uint8_t> bytes = {
        'T', 'K', 0x28, 0x23, 0xB8, 0xF1, // start: 9000 (90.00 E), -3656 (36.56 S)
        'x', 'y', 0xB0, 0xB9, 0x28, 0x23, // continue: -18000, 9000
        't', 'k', 0x00, 0x00, 0x00, 0x00, // lower case is not "TK": continues
        'T', 'K', 0x01,                   // 3 bytes left over: ignored
    };
    WorldMap map;
    EXPECT_EQ(AppendWorldRecords(bytes, map), 0u);
    ASSERT_EQ(map.points.size(), 3u);
    EXPECT_FALSE(map.points[0].continuesLine);
    EXPECT_DOUBLE_EQ(map.points[0].longitudeRad, 9000 * 0.0001745329251994);
    EXPECT_DOUBLE_EQ(map.points[0].latitudeRad, -3656 * 0.0001745329251994);
    EXPECT_TRUE(map.points[1].continuesLine);
    EXPECT_DOUBLE_EQ(map.points[1].longitudeRad, -18000 * 0.0001745329251994);
    EXPECT_TRUE(map.points[2].continuesLine);
}

TEST(WorldMap, SkipsRecordsOutsideTheEarth)
{
    const std::vector<std::uint8_t> bytes = {
        'T', 'K', 0x51, 0x46, 0x00, 0x00, // 18001: beyond 180 E
        'T', 'K', 0x00, 0x00, 0xD7, 0xDC, // -9001: beyond 90 S
        'T', 'K', 0x10, 0x00, 0x20, 0x00, // fine
    };
    WorldMap map;
    EXPECT_EQ(AppendWorldRecords(bytes, map), 2u);
    ASSERT_EQ(map.points.size(), 1u);
    EXPECT_DOUBLE_EQ(map.points[0].latitudeRad, 32 * 0.0001745329251994);
}

TEST(WorldMap, LoaderReadsChunksAndCopesWithMissingEmptyAndCutFiles)
{
    tarvik::test::TempDir dir;
    EXPECT_TRUE(LoadWorldMap(dir / "WORLD.DAT").points.empty()); // missing
    tarvik::test::WriteBytes(dir / "WORLD.DAT", {});
    EXPECT_TRUE(LoadWorldMap(dir / "WORLD.DAT").points.empty()); // empty

    // 2500 records span three chunks of 999; a cut last record is ignored.
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < 2500; ++i) {
        const auto lon = std::int16_t(i - 1250);
        bytes.insert(bytes.end(), {std::uint8_t(i % 100 == 0 ? 'T' : ' '), 'K',
                                   std::uint8_t(lon & 0xFF), std::uint8_t((lon >> 8) & 0xFF), 0, 0});
    }
    bytes.insert(bytes.end(), {'T', 'K', 1, 2});
    tarvik::test::WriteBytes(dir / "WORLD.DAT", bytes);
    const WorldMap map = LoadWorldMap(dir / "WORLD.DAT");
    ASSERT_EQ(map.points.size(), 2500u);
    EXPECT_DOUBLE_EQ(map.points[2499].longitudeRad, 1249 * 0.0001745329251994);
    EXPECT_FALSE(map.points[2000].continuesLine);
    EXPECT_TRUE(map.points[2001].continuesLine);

    // Loading by bare name from the data directory.
    tarvik::test::ScopedCurrentDir cd(dir.path());
    EXPECT_EQ(LoadWorldMap().points.size(), 2500u);
}

TEST(WorldMap, ShippedFileHoldsTheWholeWorld)
{
    const WorldMap map = LoadWorldMap(tarvik::test::DataFile("WORLD.DAT"));
    ASSERT_GT(map.points.size(), 50000u);
    EXPECT_FALSE(map.points.front().continuesLine);
    EXPECT_FALSE(map.points.back().continuesLine); // closes the last coast
    std::size_t lines = 0;
    for (const auto& p : map.points)
        lines += !p.continuesLine;
    EXPECT_GT(lines, 1000u);
}

class LandMassesTest : public ::testing::Test {
protected:
    LandMassesTest()
        : world(LoadWorldMap(tarvik::test::Fixture("map/WORLD-small.DAT")))
    {
        geometry.projection = ProjectionKind::EquidistantCylindrical;
        ComputeScale(geometry, 900 + kTextPanelWidth, 500); // U = 140
    }

    ScreenPoint P(double lonDeg, double latDeg) const
    {
        return ProjectToScreen(geometry, trig, latDeg * kDegToRad, lonDeg * kDegToRad);
    }
    std::vector<ScreenPoint> Ps(std::initializer_list<std::pair<double, double>> lonLat) const
    {
        std::vector<ScreenPoint> out;
        for (auto [lon, lat] : lonLat)
            out.push_back(P(lon, lat));
        return out;
    }

    TrigTable trig;
    WorldMap world;
    MapGeometry geometry;
    PointBuffer buffer;
    test::RecordingCanvas canvas;
};

TEST_F(LandMassesTest, FrameOnlySplitsTheCoastAtTheDateLineAndLeavesTheLastLine)
{
    ASSERT_EQ(world.points.size(), 18u);
    DrawLandMasses(world, geometry, trig, true, canvas, buffer);
    ASSERT_EQ(canvas.calls.size(), 4u);
    EXPECT_EQ(canvas.Count(Kind::Fill), 0u);
    EXPECT_EQ(canvas.calls[0].points, Ps({{10, 10}, {20, 10}, {20, 20}, {10, 20}, {10, 10}}));
    EXPECT_EQ(canvas.calls[1].points, Ps({{170, -10}, {175, -10}, {179, -10}}));
    EXPECT_EQ(canvas.calls[2].points, Ps({{-179, -10}, {-170, -10}, {-170, -20}, {-179, -20}}));
    EXPECT_EQ(canvas.calls[3].points, Ps({{179, -20}, {170, -20}, {170, -10}}));
    for (const auto& c : canvas.calls)
        EXPECT_EQ(c.ink, MapInk::FrameLines);
}

TEST_F(LandMassesTest, FillCutsALandMassAtTheMapEdgeAndClosesItAlongTheEdge)
{
    // The second land mass runs from 170 E over the date line to 170 W and back.
    for (ProjectionKind p : {ProjectionKind::EquidistantCylindrical, ProjectionKind::Sinusoidal}) {
        geometry.projection = p;
        ComputeScale(geometry, 900 + kTextPanelWidth, 500);
        test::RecordingCanvas frame;
        DrawLandMasses(world, geometry, trig, true, frame, buffer);
        canvas.calls.clear();
        DrawLandMasses(world, geometry, trig, false, canvas, buffer);
        ASSERT_EQ(canvas.calls.size(), 7u);
        const auto square = Ps({{10, 10}, {20, 10}, {20, 20}, {10, 20}, {10, 10}});
        EXPECT_EQ(canvas.calls[0].kind, Kind::Fill);
        EXPECT_EQ(canvas.calls[0].ink, MapInk::Land);
        EXPECT_EQ(canvas.calls[0].points, square);
        EXPECT_EQ(canvas.calls[1].points, square);
        // Two fills, one on each side of the map, each closed along its edge...
        auto edge = [&](double lonDeg, double latDeg) {
            return ProjectOffsetToScreen(geometry, trig, latDeg * kDegToRad, lonDeg * kDegToRad);
        };
        auto has = [](const std::vector<ScreenPoint>& v, ScreenPoint q) {
            return std::find(v.begin(), v.end(), q) != v.end();
        };
        const auto& left = canvas.calls[2];
        const auto& right = canvas.calls[3];
        ASSERT_EQ(left.kind, Kind::Fill);
        ASSERT_EQ(right.kind, Kind::Fill);
        for (ScreenPoint q : {P(-179, -10), P(-170, -10), P(-170, -20), P(-179, -20), edge(-180, -10), edge(-180, -20)})
            EXPECT_TRUE(has(left.points, q)) << q.x << "," << q.y;
        for (ScreenPoint q : {P(170, -10), P(179, -10), P(179, -20), P(170, -20), edge(180, -10), edge(180, -20)})
            EXPECT_TRUE(has(right.points, q)) << q.x << "," << q.y;
        for (ScreenPoint q : left.points)
            EXPECT_LT(q.x, geometry.centreX);
        for (ScreenPoint q : right.points)
            EXPECT_GT(q.x, geometry.centreX);
        // ... along the curved border of the sinusoidal map point by point.
        if (p == ProjectionKind::Sinusoidal) {
            EXPECT_TRUE(has(right.points, edge(180, -15)));
        }
        // The coast itself is outlined as on a frame-only map.
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(canvas.calls[4 + i].kind, Kind::Polyline);
            EXPECT_EQ(canvas.calls[4 + i].points, frame.calls[1 + i].points);
        }
    }
}

TEST_F(LandMassesTest, ALandMassRoundThePoleIsClosedOverThePole)
{
    // A closed coast at 70 S all the way round, on maps centred off the date line.
    world.points.clear();
    for (int lon = -180; lon <= 180; lon += 10)
        world.points.push_back({lon * kDegToRad, -70 * kDegToRad, lon != -180});
    world.points.push_back({0, 0, false});
    for (ProjectionKind p : {ProjectionKind::Mercator, ProjectionKind::EquidistantCylindrical,
                             ProjectionKind::Sinusoidal, ProjectionKind::Hammer}) {
        geometry.projection = p;
        geometry.centreLon = -37 * kDegToRad;
        ComputeScale(geometry, 900 + kTextPanelWidth, 500);
        canvas.calls.clear();
        DrawLandMasses(world, geometry, trig, false, canvas, buffer);
        ASSERT_GE(canvas.Count(Kind::Fill), 1u);
        const ScreenPoint coast = ProjectOffsetToScreen(geometry, trig, -70 * kDegToRad, 0);
        const double poleLat = p == ProjectionKind::Mercator ? -std::nextafter(kMercatorLatitudeLimit, 0.0) : -kPi / 2;
        const ScreenPoint pole = ProjectOffsetToScreen(geometry, trig, poleLat, 0);
        int lowest = -32768;
        int minX = 32767, maxX = -32768;
        for (const auto& c : canvas.calls) {
            if (c.kind != Kind::Fill)
                continue;
            for (ScreenPoint q : c.points) {
                ASSERT_TRUE(q.Visible());
                lowest = std::max<int>(lowest, q.y);
                minX = std::min<int>(minX, q.x);
                maxX = std::max<int>(maxX, q.x);
                // Nothing north of the coast at the centre meridian's height
                // (the flat maps keep a latitude on one line there or below it).
                if (p != ProjectionKind::Hammer) {
                    EXPECT_GE(q.y, coast.y - 1);
                }
            }
        }
        EXPECT_EQ(lowest, pole.y) << int(p);
        // Land all the way across the map's bottom.
        EXPECT_EQ(minX, ProjectOffsetToScreen(geometry, trig, -70 * kDegToRad, -kPi).x) << int(p);
        EXPECT_EQ(maxX, ProjectOffsetToScreen(geometry, trig, -70 * kDegToRad, kPi).x) << int(p);
    }
}

TEST_F(LandMassesTest, CentredOnTheDateLineNothingWraps)
{
    geometry.centreLon = 3.14159265358979;
    DrawLandMasses(world, geometry, trig, true, canvas, buffer);
    ASSERT_EQ(canvas.calls.size(), 2u);
    EXPECT_EQ(canvas.calls[1].points.size(), 10u);
}

TEST_F(LandMassesTest, InvisiblePointsBreakTheLineOnMercator)
{
    // A line from 70 N over 85 N (off a Mercator map) and back to 70 N.
    world.points = {{0.0, 70 * kDegToRad, false}, {0.1, 75 * kDegToRad, true},
                    {0.2, 85 * kDegToRad, true},  {0.3, 86 * kDegToRad, true},
                    {0.4, 75 * kDegToRad, true},  {0.5, 70 * kDegToRad, true},
                    {0.0, 0.0, false}};
    geometry.projection = ProjectionKind::Mercator;
    ComputeScale(geometry, 900 + kTextPanelWidth, 800);
    DrawLandMasses(world, geometry, trig, true, canvas, buffer);
    // Visible run, the two invisible points (no jump between them), visible run.
    ASSERT_EQ(canvas.calls.size(), 3u);
    EXPECT_EQ(canvas.calls[0].points.size(), 2u);
    EXPECT_EQ(canvas.calls[1].points, (std::vector<ScreenPoint>{kInvisible, kInvisible}));
    EXPECT_EQ(canvas.calls[2].points.size(), 2u);

    canvas.calls.clear();
    DrawLandMasses(world, geometry, trig, false, canvas, buffer);
    // Filled once, cut along the map's top edge, and outlined as above.
    ASSERT_EQ(canvas.calls.size(), 4u);
    EXPECT_EQ(canvas.calls[0].kind, Kind::Fill);
    const int top = ProjectOffsetToScreen(geometry, trig, std::nextafter(kMercatorLatitudeLimit, 0.0), 0).y;
    for (ScreenPoint q : canvas.calls[0].points) {
        EXPECT_TRUE(q.Visible());
        EXPECT_GE(q.y, top);
    }
    EXPECT_EQ(canvas.calls[1].points.size(), 2u);
    EXPECT_EQ(canvas.calls[3].points.size(), 2u);
}

TEST_F(LandMassesTest, RunsLongerThanTheBufferAreDrawnWhole)
{
    world.points.clear();
    for (int i = 0; i < 5000; ++i)
        world.points.push_back({-3.0 + i * 0.001, 0.2 + 0.0001 * (i % 7), i != 0});
    world.points.push_back({0, 0, false});
    DrawLandMasses(world, geometry, trig, false, canvas, buffer);
    ASSERT_EQ(canvas.calls.size(), 2u);
    EXPECT_EQ(canvas.calls[0].points.size(), 5000u);
}

TEST_F(LandMassesTest, EmptyMapAndZeroScaleDrawNothing)
{
    DrawLandMasses(WorldMap{}, geometry, trig, false, canvas, buffer);
    EXPECT_TRUE(canvas.calls.empty());
    geometry.unit = 0;
    DrawLandMasses(world, geometry, trig, true, canvas, buffer);
    EXPECT_TRUE(canvas.calls.empty());
}

} // namespace
} // namespace tarvik::map

namespace tarvik::map {
namespace {

TEST(LandMassesGlobe, ALandMassStartingOnTheFarSideIsFilledWhereItIsVisible)
{
    const TrigTable trig;
    MapGeometry g;
    g.projection = ProjectionKind::Orthographic;
    ComputeScale(g, 600 + kTextPanelWidth, 600);
    // A band of land from 150 W (far side) east to 30 E and back along 10 N.
    WorldMap world;
    bool first = true;
    for (int lon = -150; lon <= 30; lon += 2) {
        world.points.push_back({lon * kDegToRad, 0.0, !first});
        first = false;
    }
    for (int lon = 30; lon >= -150; lon -= 2)
        world.points.push_back({lon * kDegToRad, 10 * kDegToRad, true});
    world.points.push_back({0, 0, false});
    test::RecordingCanvas canvas;
    PointBuffer buffer;
    DrawLandMasses(world, g, trig, false, canvas, buffer);
    // One fill (and its outline) with the whole visible band, about 88 W to
    // 30 E along both edges; without the restart nothing would be filled.
    ASSERT_EQ(canvas.Count(test::RecordingCanvas::Kind::Fill), 1u);
    const auto& band = canvas.calls[canvas.calls.size() - 2];
    ASSERT_EQ(band.kind, test::RecordingCanvas::Kind::Fill);
    int onRim = 0;
    for (const ScreenPoint& p : band.points) {
        EXPECT_TRUE(p.Visible());
        const double r = std::hypot(p.x - g.centreX, p.y - g.centreY);
        EXPECT_LE(r, g.radius + 1.5);
        onRim += std::fabs(r - g.radius) <= 1.5;
    }
    EXPECT_GE(band.points.size(), 2u * 60u);
    // Where the band goes round the back it is closed along the rim, not by
    // a straight edge across the face.
    EXPECT_GE(onRim, 4);
}

} // namespace
} // namespace tarvik::map
