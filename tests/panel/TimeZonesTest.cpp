#include <gtest/gtest.h>

#include "map/TimeZones.h"

#include <cmath>

#include "orbit/Angles.h"

namespace tarvik::map {
namespace {


TimeZoneFrame Frame(double centreLonDeg = 0)
{
    TimeZoneFrame frame;
    frame.unit = 100;
    frame.centreX = 300;
    frame.centreLon = centreLonDeg * orbit::kDegToRad;
    frame.topEdgeY = 50;
    frame.bottomEdgeY = 250;
    return frame;
}

TEST(TimeZones, BandsLabelsAndColoursForTheClockHour)
{
    const auto layout = LayoutTimeZones(Frame(), 14, 10);
    ASSERT_EQ(layout.bands.size(), 24u);
    EXPECT_EQ(layout.bandWidth, 26); // Round(100 x 0.261799)
    // Band j covers 15 j .. 15 j + 15 degrees and shows (14 + j) mod 24.
    struct Case {
        int index;
        int j;
        const char* label;
        bool firstColours;
    };
    const Case cases[] = {{0, -11, "03h ", true}, {10, -1, "13h ", true}, {11, 0, "14h ", false},
                          {20, 9, "23h ", true}, {21, 10, "00h ", false}, {23, 12, "02h ", false}};
    for (const auto& c : cases) {
        const auto& band = layout.bands[std::size_t(c.index)];
        EXPECT_EQ(band.j, c.j);
        EXPECT_EQ(band.label, c.label);
        EXPECT_EQ(band.firstColours, c.firstColours);
    }
    // j = 0: x from 300 to 300 + Round(100 x 15 degrees) = 326. Boxes: top one ends
    // 2 pixels above the edge and is font + 4 high, bottom one starts 3 below
    // and is font + 2 high.
    const auto& zero = layout.bands[11];
    ASSERT_EQ(zero.boxes.size(), 2u);
    EXPECT_EQ(zero.boxes[0], (TimeZoneBox{300, 34, 326, 48}));
    EXPECT_EQ(zero.boxes[1], (TimeZoneBox{300, 253, 326, 265}));
    // j = -1 ends where j = 0 begins.
    EXPECT_EQ(layout.bands[10].boxes[0], (TimeZoneBox{274, 34, 300, 48}));
}

TEST(TimeZones, BandOverTheMapEdgeIsDrawnInTwoParts)
{
    // Centre 0: band 12 (180..195) lies wholly at the left edge (-180..-165).
    auto layout = LayoutTimeZones(Frame(), 0, 10);
    const auto& last = layout.bands.back();
    ASSERT_EQ(last.boxes.size(), 2u);
    EXPECT_EQ(last.boxes[0].left, 300 - 314);
    EXPECT_EQ(last.boxes[0].right, 300 + int(std::lround(100 * (-165 * orbit::kDegToRad))));

    // Centre 10 degrees east: the map edge is at 190 degrees, inside band 12.
    layout = LayoutTimeZones(Frame(10), 0, 10);
    const auto& wrapped = layout.bands.back();
    ASSERT_EQ(wrapped.boxes.size(), 4u);
    EXPECT_EQ(wrapped.boxes[0].left, 300 + int(std::lround(100 * 170 * orbit::kDegToRad)));
    EXPECT_EQ(wrapped.boxes[0].right, 300 + 314);
    EXPECT_EQ(wrapped.boxes[2].left, 300 - 314);
    EXPECT_EQ(wrapped.boxes[2].right, 300 + int(std::lround(100 * (-175 * orbit::kDegToRad))));
    // Every other band stays in one part.
    for (std::size_t i = 0; i + 1 < layout.bands.size(); ++i)
        EXPECT_EQ(layout.bands[i].boxes.size(), 2u) << i;
}

TEST(TimeZones, FontHeightShrinksUntilTheLabelFitsItsBox)
{
    // Band 26 pixels: (Round(22 / 3) + 2) x 2 = 18.
    EXPECT_EQ(TimeZoneFontHeight(26, [](int) { return 10; }), 18);
    // "24h" as wide as the height: 18 fits 26 - 3.
    EXPECT_EQ(TimeZoneFontHeight(26, [](int h) { return h; }), 18);
    // Fits w - 3 only after one step: 18 -> 16.
    EXPECT_EQ(TimeZoneFontHeight(26, [](int h) { return h >= 18 ? 24 : 20; }), 16);
    // "24h" about 1.5 times the height (Liberation Sans): shrinks past two
    // steps until it fits 23 pixels: 14 * 1.5 = 21.
    EXPECT_EQ(TimeZoneFontHeight(26, [](int h) { return h * 3 / 2; }), 14);
    // A small window: band 12 pixels, start (Round(8 / 3) + 2) x 2 = 10, fits 9.
    EXPECT_EQ(TimeZoneFontHeight(12, [](int h) { return h * 3 / 2; }), 6);
    // Too wide at every height: down to the smallest.
    EXPECT_EQ(TimeZoneFontHeight(26, [](int) { return 1000; }), 2);
    // A tiny band never gives less than 2 pixels.
    EXPECT_EQ(TimeZoneFontHeight(1, [](int) { return 1000; }), 2);
}

TEST(TimeZones, TrackerDrawsOnHourChangeOrWhenForced)
{
    TimeZoneTracker tracker;
    EXPECT_TRUE(tracker.NeedsDraw(14, false));
    EXPECT_FALSE(tracker.NeedsDraw(14, false));
    EXPECT_TRUE(tracker.NeedsDraw(14, true));
    EXPECT_TRUE(tracker.NeedsDraw(15, false));
    EXPECT_FALSE(tracker.NeedsDraw(15, false));
}

} // namespace
} // namespace tarvik::map
