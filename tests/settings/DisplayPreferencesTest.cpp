#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "map/DisplayPreferences.h"

using tarvik::map::ColourIndex;
using tarvik::map::DisplayPreferences;
using tarvik::map::MakeColour;

namespace {

std::vector<std::uint8_t> DefaultImage()
{
    std::vector<std::uint8_t> bytes = {
        1, 0, 0, 1, 1, 1, 1, 1, 1, 1, // frame only .. time zones (0..9)
        1, 1, 1, 0, 1, 0, 0,          // date, distance, labels .. auto-redraw zoomed (10..16)
        0x02, 0x00,                   // line style sun: thick
        0x01, 0x00,                   // line style primary: thin
        0x01, 0x00,                   // line style secondary: thin
        0xFF, 0xFF, 0xFF, 0x02,       // map background
        0xC0, 0xC0, 0xC0, 0x02,       // text background
        0x00, 0xFF, 0xFF, 0x02,       // water masses
        0x00, 0xFF, 0x00, 0x02,       // land masses
        0x00, 0x00, 0xFF, 0x02,       // latitude lines (blue)
        0x00, 0x00, 0x00, 0x02,       // frame lines
        0xFF, 0xFF, 0x00, 0x02,       // sun track (yellow)
        0xFF, 0x00, 0x00, 0x02,       // primary track (red)
        0x80, 0x80, 0x80, 0x02,       // secondary tracks
        0x00, 0x80, 0x00, 0x02,       // visible sat text
        0xFF, 0x00, 0x00, 0x02,       // invisible sat text
        0x00, 0x00, 0x00, 0x02,       // normal text
        0xFF, 0xFF, 0x00, 0x02,       // time zone 1 background
        0xFF, 0x00, 0x00, 0x02,       // time zone 1 text
        0xFF, 0x00, 0x00, 0x02,       // time zone 2 background
        0xFF, 0xFF, 0x00, 0x02,       // time zone 2 text
        0x00, 0x80, 0x00, 0x02,       // primary station marker
        0xFF, 0x00, 0x00, 0x02,       // secondary station markers
    };
    for (int i = 0; i < 16; ++i) // custom colours: white
        bytes.insert(bytes.end(), {0xFF, 0xFF, 0xFF, 0x02});
    return bytes;
}

} // namespace

TEST(DisplayPreferences, DefaultsAreTheStoredImageByteForByte)
{
    const auto expected = DefaultImage();
    ASSERT_EQ(expected.size(), DisplayPreferences::kStoredSize);
    EXPECT_EQ(DisplayPreferences{}.ToBytes(), expected);
}

TEST(DisplayPreferences, ChangedBlockReadsBackByteExact)
{
    DisplayPreferences prefs;
    prefs.frameOnly = false;
    prefs.autoRedrawZoomed = true;
    prefs.kilometres = false;
    prefs.lineStyleSecondary = 2;
    prefs.Colour(ColourIndex::LandMasses) = MakeColour(12, 34, 56);
    prefs.customColours[15] = MakeColour(1, 2, 3);
    const auto bytes = prefs.ToBytes();
    ASSERT_EQ(bytes.size(), 159u);
    EXPECT_EQ(bytes[16], 1);
    EXPECT_EQ(bytes[11], 0);
    EXPECT_EQ(bytes[21], 2);
    EXPECT_EQ(bytes[23 + 3 * 4], 12);
    EXPECT_EQ(bytes[23 + 3 * 4 + 1], 34);
    EXPECT_EQ(bytes[23 + 3 * 4 + 2], 56);

    const auto back = DisplayPreferences::FromBytes(bytes);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.value(), prefs);
    EXPECT_EQ(back->ToBytes(), bytes);
}

TEST(DisplayPreferences, WrongLengthIsAnErrorNamingTheField)
{
    auto bytes = DefaultImage();
    bytes.resize(150); // cut inside the custom colours
    const auto cut = DisplayPreferences::FromBytes(bytes);
    ASSERT_FALSE(cut.ok());
    EXPECT_EQ(cut.error().field(), "customColours");
    EXPECT_EQ(cut.error().offset(), 147u);

    bytes = DefaultImage();
    bytes.push_back(0);
    EXPECT_FALSE(DisplayPreferences::FromBytes(bytes).ok());
}

TEST(DisplayPreferences, TraceItemsExcludeEachOther)
{
    DisplayPreferences prefs; // small on, thick off
    tarvik::map::ToggleThickTrace(prefs);
    EXPECT_TRUE(prefs.thickTrace);
    EXPECT_FALSE(prefs.smallTrace);
    tarvik::map::ToggleSmallTrace(prefs);
    EXPECT_TRUE(prefs.smallTrace);
    EXPECT_FALSE(prefs.thickTrace);
    tarvik::map::ToggleSmallTrace(prefs); // both off: no trace
    EXPECT_FALSE(prefs.smallTrace);
    EXPECT_FALSE(prefs.thickTrace);
}
