// Label places around a marker: inside the map, clear of the labels placed
// before, by rank; a label without room is left out.

#include <gtest/gtest.h>

#include "map/LabelPlacement.h"

namespace tarvik::map {
namespace {

LabelBox Text(const LabelBox& withHalo)
{
    return {withHalo.x + 1, withHalo.y + 1, withHalo.w - 2, withHalo.h - 2};
}

TEST(LabelPlacement, FirstFreePlaceInsideTheAreaElseNone)
{
    struct Case {
        const char* what;
        int x, y;           // marker
        LabelBox expected;  // text box; w 0: left out
    };
    LabelPlacer placer;
    placer.Begin({0, 0, 400, 200});
    const Case cases[] = {
        {"below, the usual place", 100, 100, {80, 103, 40, 14}},
        {"same marker: above", 100, 100, {80, 82, 40, 14}},
        {"same marker: beside and across collide, a line further below", 100, 100, {80, 118, 40, 14}},
        {"same marker: a line further above", 100, 100, {80, 67, 40, 14}},
        {"at the bottom edge: below is outside, above", 300, 190, {280, 172, 40, 14}},
        {"at the left edge: right", 5, 50, {11, 43, 40, 14}},
    };
    for (const Case& c : cases) {
        const auto box = placer.Place(c.x, c.y, 40, 14, 1);
        ASSERT_TRUE(box.has_value()) << c.what;
        EXPECT_EQ(Text(*box), c.expected) << c.what;
        EXPECT_TRUE(box->Inside(placer.Area())) << c.what;
    }
    // Ten labels at one marker: every place is taken, the rest are left out.
    int placed = 0;
    for (int i = 0; i < 12; ++i)
        placed += placer.Place(200, 100, 40, 14, 1).has_value();
    EXPECT_LT(placed, 10);
    EXPECT_GT(placed, 2);
    // Whatever was placed: inside, and no text over another's halo.
    const auto& boxes = placer.Placed();
    for (std::size_t a = 0; a < boxes.size(); ++a) {
        EXPECT_TRUE(boxes[a].Inside(placer.Area()));
        for (std::size_t b = a + 1; b < boxes.size(); ++b)
            EXPECT_FALSE(Text(boxes[a]).Intersects(boxes[b])) << a << " " << b;
    }
    // Larger than the whole area: no place at all.
    LabelPlacer tiny;
    tiny.Begin({0, 0, 30, 30});
    EXPECT_FALSE(tiny.Place(15, 15, 40, 14, 1).has_value());
}

TEST(LabelPlacement, BlockedBoxesAreKeptClear)
{
    LabelPlacer placer;
    placer.Begin({0, 0, 400, 200});
    placer.Block({70, 100, 60, 30}); // a station's label under the marker
    const auto box = placer.Place(100, 100, 40, 14, 1);
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(Text(*box), (LabelBox{80, 82, 40, 14})); // above, not below
    EXPECT_EQ(placer.Placed().size(), 1u);
    // A new layout forgets all of it.
    placer.Begin({0, 0, 400, 200});
    EXPECT_EQ(Text(*placer.Place(100, 100, 40, 14, 1)), (LabelBox{80, 103, 40, 14}));
}

} // namespace
} // namespace tarvik::map
