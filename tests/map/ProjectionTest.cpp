/*
 * Checks the map mathematics from the trig lookup through scaling, projection and its inverse to
 * zooming, centring and the drawn background. Most tests start from a geometry of 140 pixels per
 * radian, so expected pixels can be worked out by hand. ProjectToScreen answers in map pixels
 * while ScreenToLatLon and the mouse functions take client pixels, so the text panel's width is
 * added on the way back. ComputeScale derives the unit from size and zoom and has to run again
 * after either changes. A point that cannot be shown is kInvisible, and a pixel off the map gives
 * an empty result.
 */
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

#include "map/MapBackground.h"
#include "map/MapGeometry.h"
#include "map/TrigTable.h"
#include "tests/map/RecordingCanvas.h"

namespace tarvik::map {
namespace {

constexpr double kPi = std::numbers::pi;

/// A geometry whose scale works out to U = 140 (base 100): the client sizes
/// are chosen so that W div wdiv = H div hdiv = 100.
MapGeometry Geometry(ProjectionKind p, double centreLat = 0, double centreLon = 0)
{
    MapGeometry g;
    g.projection = p;
    g.centreLat = centreLat;
    g.centreLon = centreLon;
    struct Size { int w, h; };
    // Stays zero for a projection the switch does not name, which would leave a scale of 0 instead
    // of an arbitrary one.
    Size s{};
    switch (p) {
    case ProjectionKind::Mercator: s = {900, 800}; break;
    case ProjectionKind::EquidistantCylindrical: s = {900, 500}; break;
    case ProjectionKind::Sinusoidal: s = {900, 500}; break;
    case ProjectionKind::Hammer: s = {800, 400}; break;
    case ProjectionKind::Orthographic: s = {600, 600}; break;
    }
    // ComputeScale expects the client width and takes the text panel off itself, so the panel is
    // added to get exactly s.w pixels of map.
    ComputeScale(g, s.w + kTextPanelWidth, s.h);
    return g;
}

TEST(TrigTable, IndexRoundsHalvesAwayFromZeroAndKeepsTheTableOffset)
{
    const TrigTable trig = BuildTrigTables();
    // The index is 314 + Round(100 t), held to 0..628. For 0.005 the product is 0.5, which goes up
    // to 1 and gives 315; rounding halves to even would give 314.
    EXPECT_EQ(TrigTable::IndexOf(0.0), 314u);
    EXPECT_EQ(TrigTable::IndexOf(0.005), 315u);
    EXPECT_EQ(TrigTable::IndexOf(-0.005), 313u);
    EXPECT_EQ(TrigTable::IndexOf(-kPi), 0u);
    EXPECT_EQ(TrigTable::IndexOf(kPi), 628u);
    // Out-of-range input is held to the ends, never read past them.
    EXPECT_EQ(TrigTable::IndexOf(10.0), 628u);
    EXPECT_EQ(TrigTable::IndexOf(-10.0), 0u);
    // NaN compares false with both limits, so an ordinary range check alone would not catch it; it
    // has to end at a valid index too.
    EXPECT_EQ(TrigTable::IndexOf(std::nan("")), 0u);
    // Entry 0 stands for -pi and the entries are 0.01 rad apart, so entry 314 is the angle -pi +
    // 3.14 = -0.0015927. That is where the offset in the next checks comes from.
    EXPECT_DOUBLE_EQ(trig.CosAt(0), -1.0);
    // a_k(t) lies 0.0015927 rad below Round(100 t) / 100.
    EXPECT_NEAR(trig.SinT(0.0), std::sin(-0.0015927), 1e-7);
    EXPECT_NEAR(trig.CosT(1.0), std::cos(1.0 - 0.0015927), 1e-7);
}

// The exact table answers with the functions themselves; the default one
// keeps its 0.01 rad steps, so a zoomed coast drawn with it has stairs.
TEST(TrigTable, ExactTableComputesWhatTheDefaultOneLooksUp)
{
    const TrigTable table;
    const TrigTable exact = TrigTable::Exact();
    EXPECT_FALSE(table.IsExact());
    EXPECT_TRUE(exact.IsExact());
    // The angles include -0.004 and 0.0049, which the table would both round to its entry for
    // zero, and 1.3962634, which is 80 degrees, near the Mercator limit.
    for (double t : {-3.0, -1.234567, -0.004, 0.0, 0.0049, 0.7853981, 1.3962634, 3.1}) {
        EXPECT_DOUBLE_EQ(exact.CosT(t), std::cos(t)) << t;
        EXPECT_DOUBLE_EQ(exact.SinT(t), std::sin(t)) << t;
        EXPECT_NEAR(exact.MercatorT(t), std::atanh(std::sin(t)), 1e-9) << t;
    }
    // Two angles within one table cell: one value from the table, two exactly.
    EXPECT_EQ(table.SinT(0.7801), table.SinT(0.7849));
    // Both angles round to 78 hundredths (78.01 and 78.49), so only direct computation can tell
    // them apart.
    EXPECT_NE(exact.SinT(0.7801), exact.SinT(0.7849));
    // Positions keep using the table: the index lookups are the same.
    EXPECT_EQ(exact.SinAt(10), table.SinAt(10));
}

TEST(MapGeometry, ScaleTakesTheSmallerQuotientTimesZoomAndFourTenths)
{
    struct Case { ProjectionKind p; int w, h; double zoom; int unit, cx, cy; };
    // The quotients are whole-number divisions made before zoom and the factor 1.4 are applied:
    // 1760 / 9 gives 195, not 195.6, and 195 * 1.4 = 273. The map width is the client width less
    // 160, so 1920 puts the centre at 1760 / 2 = 880.
    const Case cases[] = {
        {ProjectionKind::Mercator, 1060, 800, 1.0, 140, 450, 400},
        {ProjectionKind::Mercator, 1060, 400, 1.0, 70, 450, 200},       // height limits: 400/8
        {ProjectionKind::EquidistantCylindrical, 1920, 1080, 1.0, 273, 880, 540}, // 1760/9 = 195, 1080/5 = 216
        {ProjectionKind::Hammer, 1920, 1080, 2.5, 770, 880, 540},       // 220 * 2.5 * 1.4
        {ProjectionKind::Orthographic, 1920, 1080, 1.0, 252, 880, 540}, // 180 * 1.4
        {ProjectionKind::Sinusoidal, 165, 100, 1.0, 0, 2, 50},          // 5 px wide: U = 0
    };
    for (const Case& c : cases) {
        MapGeometry g;
        g.projection = c.p;
        g.zoom = c.zoom;
        ComputeScale(g, c.w, c.h);
        EXPECT_EQ(g.unit, c.unit) << int(c.p) << " " << c.w << "x" << c.h;
        // The globe's radius is twice the unit, and it is set for the flat projections as well.
        EXPECT_EQ(g.radius, 2 * c.unit);
        EXPECT_EQ(g.centreX, c.cx);
        EXPECT_EQ(g.centreY, c.cy);
    }
}

TEST(MapGeometry, ForwardProjectionCases)
{
    const TrigTable trig;
    struct Case { const char* what; MapGeometry g; double lat, lon; ScreenPoint expected; };
    // Several expected pixels depend on the table's offset. Mercator at 1 rad gives 171 where the
    // exact function would give 171.67 and round to 172. At the limb, 1.574 looks up entry 157, an
    // angle of 1.5684 whose cosine is still positive, so the point shows although it is past pi /
    // 2; 1.575 looks up 158 and is hidden. The wrapped case is -3 - 3 + 2 pi = 0.283 rad, or 40
    // pixels.
    const Case cases[] = {
        {"mercator centre", Geometry(ProjectionKind::Mercator), 0, 0, {450, 400}},
        {"mercator 1 rad", Geometry(ProjectionKind::Mercator), 1.0, 1.0, {590, 400 - 171}},
        {"mercator south", Geometry(ProjectionKind::Mercator), -1.3, 0, {450, 400 + 280}},
        {"mercator at 1.397 is off", Geometry(ProjectionKind::Mercator), 1.397, 0, kInvisible},
        {"mercator at -1.397 is off", Geometry(ProjectionKind::Mercator), -1.397, 0.5, kInvisible},
        {"mercator 80 deg is on", Geometry(ProjectionKind::Mercator), 1.3962634, 0, {450, 400 - 343}},
        {"equidistant", Geometry(ProjectionKind::EquidistantCylindrical), 0.5, 1.0, {590, 180}},
        {"equidistant wraps once", Geometry(ProjectionKind::EquidistantCylindrical, 0, 3.0), 0, -3.0, {450 + 40, 250}},
        {"sinusoidal", Geometry(ProjectionKind::Sinusoidal), 1.0, 1.0, {450 + 76, 110}},
        {"hammer edge", Geometry(ProjectionKind::Hammer), 0, kPi, {796, 200}},
        {"hammer ignores centre latitude", Geometry(ProjectionKind::Hammer, 1.0), 0, kPi, {796, 200}},
        {"ortho tilted", Geometry(ProjectionKind::Orthographic, 0.5), 0.3, 0.4, {300 + 104, 300 + 46}},
        {"ortho limb side visible", Geometry(ProjectionKind::Orthographic), 0, 1.574, {300 + 280, 300}},
        {"ortho just past the limb", Geometry(ProjectionKind::Orthographic), 0, 1.575, kInvisible},
        {"ortho far side", Geometry(ProjectionKind::Orthographic), 0, kPi, kInvisible},
        {"ortho far side tilted", Geometry(ProjectionKind::Orthographic, 1.0), -1.0, 0, kInvisible},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProjectToScreen(c.g, trig, c.lat, c.lon), c.expected) << c.what;
}

TEST(MapGeometry, WindowWithoutAPixelPerRadianShowsAndMapsNothing)
{
    const TrigTable trig;
    MapGeometry g;
    g.projection = ProjectionKind::EquidistantCylindrical;
    // The map is 5 by 3 pixels, and both 5 / 9 and 3 / 5 are 0 in whole numbers. With no pixels
    // per radian a pixel cannot be turned back into an angle, so the inverse and the drawing have
    // to stop before using the scale.
    ComputeScale(g, 165, 3);
    ASSERT_EQ(g.unit, 0);
    EXPECT_EQ(ProjectToScreen(g, trig, 0, 0), kInvisible);
    EXPECT_FALSE(ScreenToLatLon(g, 162, 1));
    EXPECT_FALSE(RecentreAt(g, 162, 1));
    test::RecordingCanvas canvas;
    PointBuffer buffer;
    DrawMapBackground(g, trig, canvas, buffer, true);
    DrawGraticule(g, trig, canvas, buffer);
    EXPECT_TRUE(canvas.calls.empty());
}

TEST(MapGeometry, InverseRoundTripsWhereTheProjectionHasOne)
{
    const TrigTable trig;
    struct Case { ProjectionKind p; double centreLat, centreLon; };
    const Case cases[] = {
        {ProjectionKind::Mercator, 0, 0},
        {ProjectionKind::Mercator, 0, 2.0},
        {ProjectionKind::EquidistantCylindrical, 0.3, -1.0},
        {ProjectionKind::Sinusoidal, 0, 0.5},
    };
    for (const Case& c : cases) {
        const MapGeometry g = Geometry(c.p, c.centreLat, c.centreLon);
        for (double lat = -1.3; lat <= 1.3; lat += 0.25) {
            for (double lon = -3.0; lon <= 3.0; lon += 0.5) {
                // With the centre at 0.3 this skips the latitudes -1.3 and -1.05, which lie 1.6
                // and 1.35 rad from it; the remaining rows are tested.
                if (c.p == ProjectionKind::EquidistantCylindrical && std::fabs(lat - c.centreLat) > 1.2)
                    continue;
                const ScreenPoint p = ProjectToScreen(g, trig, lat, lon);
                ASSERT_TRUE(p.Visible());
                // Without the panel width the pixel would be read 160 / 140 = 1.14 rad too far
                // west.
                const auto back = ScreenToLatLon(g, p.x + kTextPanelWidth, p.y);
                ASSERT_TRUE(back) << int(c.p) << " " << lat << " " << lon;
                // Table steps of 0.01 rad (offset 0.0016) and whole pixels.
                EXPECT_NEAR(back->lat, lat, 0.012) << int(c.p) << " " << lat << " " << lon;
                // Longitudes are compared modulo a full turn, so 3.14 and -3.14 count as
                // neighbours. The sinusoidal tolerance is wider because its parallels shrink with
                // the cosine of the latitude: at 1.3 rad half a pixel is already 0.5 / (140 *
                // 0.267) = 0.013 rad.
                const double dLon = std::remainder(back->lon - lon, 2 * kPi);
                EXPECT_NEAR(dLon, 0.0, c.p == ProjectionKind::Sinusoidal ? 0.05 : 0.012)
                    << int(c.p) << " " << lat << " " << lon;
            }
        }
    }
    // The globe's inverse holds along the axes through its centre.
    const MapGeometry ortho = Geometry(ProjectionKind::Orthographic, 0, 1.0);
    // Stops at 1.2 rad because the globe flattens towards the limb: there one pixel covers about 1
    // / (280 * cos 1.2) = 0.01 rad, close to the tolerance.
    for (double t = -1.2; t <= 1.2; t += 0.2) {
        const ScreenPoint px = ProjectToScreen(ortho, trig, 0, 1.0 + t);
        const auto bx = ScreenToLatLon(ortho, px.x + kTextPanelWidth, px.y);
        ASSERT_TRUE(bx);
        EXPECT_NEAR(bx->lon, 1.0 + t, 0.012);
        const ScreenPoint py = ProjectToScreen(ortho, trig, t, 1.0);
        const auto by = ScreenToLatLon(ortho, py.x + kTextPanelWidth, py.y);
        ASSERT_TRUE(by);
        EXPECT_NEAR(by->lat, t, 0.012);
    }
}

TEST(MapGeometry, InverseLimitsPerProjection)
{
    struct Case { const char* what; MapGeometry g; int x, y; bool onMap; };
    const int px = kTextPanelWidth;
    // The offsets sit just beyond each limit at 140 pixels per radian: 441 pixels are 3.15 rad,
    // more than pi, and 221 are 1.579, more than pi / 2. For the globe, 250 by 250 keeps each
    // offset below the radius of 280 but is 354 from the centre, so the two must be tested
    // together; 150 by 150 is 212 and lies on the disc.
    const Case cases[] = {
        {"equidistant centre", Geometry(ProjectionKind::EquidistantCylindrical), px + 450, 250, true},
        {"equidistant beyond pi east", Geometry(ProjectionKind::EquidistantCylindrical), px + 450 + 441, 250, false},
        {"equidistant beyond the pole", Geometry(ProjectionKind::EquidistantCylindrical), px + 450, 250 - 221, false},
        {"mercator beyond 1.397", Geometry(ProjectionKind::Mercator), px + 450, 400 - 400, false},
        {"hammer centre never maps back", Geometry(ProjectionKind::Hammer), px + 400, 200, false},
        {"ortho centre", Geometry(ProjectionKind::Orthographic), px + 300, 300, true},
        {"ortho |dy| = R", Geometry(ProjectionKind::Orthographic), px + 300, 300 + 280, false},
        {"ortho corner outside the disc", Geometry(ProjectionKind::Orthographic), px + 300 + 250, 300 + 250, false},
        {"ortho inside the disc", Geometry(ProjectionKind::Orthographic), px + 300 + 150, 300 + 150, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScreenToLatLon(c.g, c.x, c.y).has_value(), c.onMap) << c.what;
}

TEST(MapGeometry, InverseNormalisesAcrossTheDateLineAndThePole)
{
    // Centre at 3 rad east: a click 0.5 rad further east lands at 3.5 - 2 pi.
    MapGeometry g = Geometry(ProjectionKind::EquidistantCylindrical, 0, 3.0);
    auto p = ScreenToLatLon(g, kTextPanelWidth + 450 + 70, 250);
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->lon, 3.5 - 2 * kPi, 1e-9);
    // Globe tilted to 1.2 rad: a point above the centre passes the pole.
    MapGeometry o = Geometry(ProjectionKind::Orthographic, 1.2, 0.5);
    p = ScreenToLatLon(o, kTextPanelWidth + 300, 300 - 200);
    ASSERT_TRUE(p);
    // This is 1.2 + 0.796 = 1.996 rad, beyond the pole at 1.571. The point is therefore on the
    // opposite meridian at latitude pi - 1.996 = 1.146, and its longitude turns by pi, downwards
    // here because 0.5 + pi would leave the range.
    const double raw = 1.2 + std::asin(200.0 / 280.0);
    EXPECT_NEAR(p->lat, kPi - raw, 1e-9);
    EXPECT_NEAR(p->lon, 0.5 - kPi, 1e-9);
}

TEST(MapGeometry, ZoomRectangleZoomOutAndRecentre)
{
    const int client = 900 + kTextPanelWidth;
    // Mercator, drag 300 x 100 around a point east of the centre: zoom x3.
    MapGeometry g = Geometry(ProjectionKind::Mercator);
    // The smaller ratio sets the zoom so that the whole rectangle fits: 900 / 300 = 3 against 800
    // / 100 = 8. The new centre is worked out with the unit from before the zoom, 140.
    ASSERT_TRUE(ZoomToRectangle(g, kTextPanelWidth + 600, 350, kTextPanelWidth + 300 + 600, 450, client, 800, 1920));
    EXPECT_DOUBLE_EQ(g.zoom, 3.0);
    EXPECT_NEAR(g.centreLon, 300.0 / 140, 1e-9); // rectangle centre at dx = 300
    EXPECT_NEAR(g.centreLat, 0.0, 1e-9);
    // A second drag would pass the cap Round(30720 / 1920) = 16.
    ComputeScale(g, client, 800);
    // Dragging 20 by 10 pixels asks for at least 900 / 20 = 45, far over the cap. The scale was
    // recomputed first because zooming leaves the unit as it was.
    ZoomToRectangle(g, kTextPanelWidth + 440, 390, kTextPanelWidth + 460, 400, client, 800, 1920);
    EXPECT_DOUBLE_EQ(g.zoom, 16.0);
    // Zoom out: the equator back through the centre, the longitude kept.
    const double lon = g.centreLon;
    g.centreLat = 0.4;
    ZoomOut(g);
    EXPECT_DOUBLE_EQ(g.zoom, 1.0);
    EXPECT_DOUBLE_EQ(g.centreLat, 0.0);
    EXPECT_DOUBLE_EQ(g.centreLon, lon);
    // The globe keeps its centre latitude.
    MapGeometry o = Geometry(ProjectionKind::Orthographic, 0.7, 0.2);
    o.zoom = 3;
    ZoomOut(o);
    EXPECT_DOUBLE_EQ(o.centreLat, 0.7);

    // A click without dragging changes nothing.
    MapGeometry z = Geometry(ProjectionKind::EquidistantCylindrical);
    EXPECT_FALSE(ZoomToRectangle(z, 500, 200, 500, 200, client, 500, 1920));
    EXPECT_DOUBLE_EQ(z.zoom, 1.0);
    // A Hammer zoom rectangle keeps the old centre.
    MapGeometry h = Geometry(ProjectionKind::Hammer, 0, 0.3);
    // 800 / 200 and 400 / 100 both give 4. The zoom still succeeds although Hammer has no inverse
    // to find the rectangle's centre with.
    ASSERT_TRUE(ZoomToRectangle(h, kTextPanelWidth + 100, 100, kTextPanelWidth + 300, 200, 800 + kTextPanelWidth, 400, 1920));
    EXPECT_DOUBLE_EQ(h.centreLon, 0.3);
    EXPECT_DOUBLE_EQ(h.zoom, 4.0);
    // Re-centring: latitude only when zoomed or on the globe.
    MapGeometry r = Geometry(ProjectionKind::EquidistantCylindrical);
    ASSERT_TRUE(RecentreAt(r, kTextPanelWidth + 450 + 140, 250 - 70));
    EXPECT_NEAR(r.centreLon, 1.0, 1e-9);
    EXPECT_DOUBLE_EQ(r.centreLat, 0.0);
    // Only the zoom changes here and the scale is not recomputed, so 70 pixels still mean 70 / 140
    // = 0.5 rad in the check below.
    r.zoom = 2.0;
    ASSERT_TRUE(RecentreAt(r, kTextPanelWidth + 450, 250 - 70));
    EXPECT_NEAR(r.centreLat, 0.5, 1e-9);
    MapGeometry hr = Geometry(ProjectionKind::Hammer);
    EXPECT_FALSE(RecentreAt(hr, kTextPanelWidth + 400, 200));
}

TEST(MapGeometry, ZoomCapIsAtLeastOne)
{
    struct Case { ProjectionKind p; int width; double expected; };
    const Case cases[] = {
        {ProjectionKind::Mercator, 1920, 16},
        {ProjectionKind::EquidistantCylindrical, 1024, 35},
        {ProjectionKind::Sinusoidal, 1920, 2},
        {ProjectionKind::Sinusoidal, 8001, 1},   // would round to 0
        {ProjectionKind::Orthographic, 1920, 5}, // 4.8
        {ProjectionKind::Orthographic, 0, 1},
    };
    // The cap is rounded to the nearest whole number and then raised to 1. A cap of 0 would force
    // the zoom, and with it the unit, to 0 and empty the map; a width of 0 must give 1 without a
    // division.
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(MaxZoom(c.p, c.width), c.expected) << int(c.p) << " " << c.width;
}

TEST(MapGeometry, InitialCentre)
{
    const LatLon qth{0.8, -1.3};
    const LatLon sat{-0.2, 2.5};
    struct Case { ProjectionKind p; bool autoQth, autoOrtho; LatLon expected; };
    // Flat maps take at most the station's longitude and keep the equator in the middle. The globe
    // starts over the station only with autoQth set and autoOrtho clear; the other combinations
    // here start over the satellite.
    const Case cases[] = {
        {ProjectionKind::Mercator, false, true, {0, 0}},
        {ProjectionKind::Mercator, true, true, {0, -1.3}},
        {ProjectionKind::Orthographic, true, false, {0.8, -1.3}},
        {ProjectionKind::Orthographic, true, true, sat},
        {ProjectionKind::Orthographic, false, false, sat},
    };
    for (const Case& c : cases) {
        MapGeometry g;
        g.projection = c.p;
        SetInitialCentre(g, c.autoQth, c.autoOrtho, qth, sat);
        EXPECT_DOUBLE_EQ(g.centreLat, c.expected.lat) << int(c.p) << c.autoQth << c.autoOrtho;
        EXPECT_DOUBLE_EQ(g.centreLon, c.expected.lon) << int(c.p) << c.autoQth << c.autoOrtho;
    }
}

TEST(MapBackground, OutlineWaterAndGraticule)
{
    const TrigTable trig;
    // One buffer serves all the drawing calls, so points left over from an earlier line would show
    // in the counts checked below.
    PointBuffer buffer;
    // Mercator: the outline is the rectangle at +-80 degrees (inside the limit).
    {
        const MapGeometry g = Geometry(ProjectionKind::Mercator, 0, 1.0);
        test::RecordingCanvas canvas;
        DrawMapBackground(g, trig, canvas, buffer, true);
        ASSERT_EQ(canvas.calls.size(), 1u);
        EXPECT_EQ(canvas.calls[0].kind, test::RecordingCanvas::Kind::Fill);
        EXPECT_EQ(canvas.calls[0].ink, MapInk::Water);
        // The sides are at 450 -+ 140 pi, 440 pixels each way. Every edge contributes its own
        // start and end, which is why corners appear twice.
        const std::vector<ScreenPoint> rectangle = {
            {10, 57}, {890, 57}, {890, 57}, {890, 745}, {890, 745}, {10, 745}, {10, 745}, {10, 57}};
        // Centre longitude taken as 0; 80 S lies 2 pixels further out than 80 N
        // because the sine table's angles sit 0.0016 rad below their nominal ones.
        EXPECT_EQ(canvas.calls[0].points, rectangle);
        canvas.calls.clear();
        DrawGraticule(g, trig, canvas, buffer);
        // Parallels 60 to -60 (5) and 13 meridians, each one straight line.
        ASSERT_EQ(canvas.calls.size(), 18u);
        // The last call is left out because it carries an extra point and is checked separately.
        for (std::size_t i = 0; i + 1 < canvas.calls.size(); ++i) {
            EXPECT_EQ(canvas.calls[i].ink, MapInk::LatitudeLines);
            EXPECT_EQ(canvas.calls[i].points.size(), 2u);
        }
        // The last line gets its end point once more, one pixel to the right.
        const auto& last = canvas.calls.back().points;
        ASSERT_EQ(last.size(), 3u);
        EXPECT_EQ(last[2].x, last[1].x + 1);
        EXPECT_EQ(last[2].y, last[1].y);
    }
    // Orthographic: water is the disc, the rim closes the graticule.
    {
        const MapGeometry g = Geometry(ProjectionKind::Orthographic, 0.5, 0.2);
        test::RecordingCanvas canvas;
        DrawMapBackground(g, trig, canvas, buffer, true);
        DrawMapBackground(g, trig, canvas, buffer, false);
        ASSERT_EQ(canvas.calls.size(), 2u);
        EXPECT_EQ(canvas.calls[0].kind, test::RecordingCanvas::Kind::Fill);
        EXPECT_EQ(canvas.calls[1].kind, test::RecordingCanvas::Kind::Circle);
        EXPECT_EQ(canvas.calls[1].ink, MapInk::FrameLines);
        // The circle's radius is recorded in the x of its second point: 2 * 140 = 280.
        EXPECT_EQ(canvas.calls[1].points[1].x, 280);
        canvas.calls.clear();
        DrawGraticule(g, trig, canvas, buffer);
        const auto& rim = canvas.calls.back().points;
        ASSERT_GT(rim.size(), 100u);
        // The rim starts at the eastern end of the disc, 300 + 280. Whole-pixel rounding in x and
        // y moves its points off the true circle, hence the tolerance of 1.5 below.
        EXPECT_EQ(rim.front(), (ScreenPoint{580, 300}));
        for (const ScreenPoint& p : rim) {
            const double r = std::hypot(p.x - 300, p.y - 300);
            EXPECT_NEAR(r, 280, 1.5);
        }
        // Lines have to break at the limb: a kInvisible point passed on as a coordinate would draw
        // a stray stroke across the globe.
        for (const auto& c : canvas.calls)
            for (const ScreenPoint& p : c.points)
                EXPECT_TRUE(p.Visible());
    }
}

} // namespace
} // namespace tarvik::map
