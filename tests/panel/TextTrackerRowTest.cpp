/*
 * Checks the text side of the multi-satellite tracker without a window: the row template that sets
 * the column widths, the cell texts for one satellite, the countdown wording and the search for a
 * font height. The font search gets a function that measures the template at a height, so the
 * tests replace real font metrics with simple arithmetic.
 */
#include <gtest/gtest.h>

#include "map/TextTrackerRow.h"

namespace tarvik::map {
namespace {

// The sum lists the column widths in order and comes to 108, the length that the font test relies
// on. The first 31 characters are the first two columns, 23 + 8.
TEST(TextTrackerRow, TemplateIsTheColumnTemplatesInOrder)
{
    const std::string row = TrackerRowTemplate();
    EXPECT_EQ(row.size(), 23u + 8 + 9 + 9 + 10 + 10 + 12 + 10 + 5 + 7 + 5);
    EXPECT_EQ(row.substr(0, 31), "Xxxxxxxxxxxxxxxxxxxxx  88:88hrs");
    EXPECT_EQ(kTrackerHeaders[int(TrackerColumn::DateTime)], "UTC Date     Time");
    EXPECT_EQ(kTrackerHeaders[int(TrackerColumn::Mode)], "Mode");
}

// Uses edge values. An elevation of exactly 0 counts as up, so the countdown says LOS. An azimuth
// of 359.96 rounds to 360.0 and is not wrapped to 0. A latitude of -0.004 prints as 0.00 but keeps
// its S, since the letter follows the unrounded sign. A Doppler of 1234.5 is a tie and goes to the
// even 1234.
TEST(TextTrackerRow, CellsOfAVisibleAndAnInvisibleSatellite)
{
    orbit::CalendarTime clock;
    clock.year = 2026;
    clock.month = 3;
    clock.day = 7;
    clock.hour = 9;
    clock.minute = 4;
    clock.second = 1;
    orbit::SatelliteState up;
    up.azimuth = 359.96;
    up.elevation = 0;
    up.rangeKm = 2345.6;
    up.subLat = -0.004;
    up.subLon = 180;
    up.dopplerHz = 1234.5;
    up.phase = 3;
    up.squint = orbit::kNoAttitudeValue;
    up.modeName.Assign("JA");
    NextPassReadout next;
    next.countdown = NextPassReadout::Countdown::Found;
    next.hours = 0;
    next.minutes = 9;
    const auto cells = BuildTrackerCells("AO-07", clock, up, next, true);
    const TrackerCells expected = {
        "AO-07", "07/03/26", "09:04:01", "LOS in 00:09 hrs   ", "360.0\xB0", "0.0\xB0", "2346",
        "0.00\xB0S", "180.00\xB0" "E ", "1234", "3", "N/A", "JA",
    };
    EXPECT_EQ(cells, expected);

    orbit::SatelliteState down = up;
    down.elevation = -10.04;
    down.subLon = -75.5;
    down.squint = 12.25;
    // The last argument selects the date order: true gave 07/03/26 above, false gives 03/07/26.
    const auto low = BuildTrackerCells("FO-29", clock, down, next, false);
    EXPECT_EQ(low[int(TrackerCell::Date)], "03/07/26");
    EXPECT_EQ(low[int(TrackerCell::Countdown)], "AOS in 00:09 hrs   ");
    EXPECT_EQ(low[int(TrackerCell::Elevation)], "-10.0\xB0");
    EXPECT_EQ(low[int(TrackerCell::Longitude)], "75.50\xB0W ");
    EXPECT_EQ(low[int(TrackerCell::Squint)], "12.2\xB0"); // 12.25 exactly: ties to even
}

// Off gives the AOS wording even for a satellite that is up. The two Searching texts differ in
// their trailing blanks alone, so the padding is part of what is checked.
TEST(TextTrackerRow, CountdownTexts)
{
    using C = NextPassReadout::Countdown;
    struct Case {
        C countdown;
        bool above;
        const char* text;
    };
    const Case cases[] = {
        {C::Off, false, "AOS N/A"},          {C::Off, true, "AOS N/A"},
        {C::Searching, true, " --:-- hrs    "}, {C::Searching, false, " --:-- hrs   "},
        {C::NotWithin24h, false, " >24 hrs      "}, {C::Found, false, "AOS in 23:59 hrs   "},
    };
    for (const auto& c : cases) {
        NextPassReadout next;
        next.countdown = c.countdown;
        next.hours = 23;
        next.minutes = 59;
        EXPECT_EQ(TrackerCountdownText(next, c.above), c.text);
    }
}

TEST(TextTrackerRow, FontFittingShrinksBy2AndStopsAt2Pixels)
{
    const int length = int(TrackerRowTemplate().size()); // 108
    // A font whose template is length x height / 2 wide: the start height for
    // 1080 pixels is (Round(10) + 2) x 2 = 24, 1296 wide; 20 gives 1080.
    auto width = [length](int h) { return length * h / 2; };
    // A row exactly as wide as the window fits: 24 gives 1296, 22 gives 1188 and 20 gives 1080,
    // which is accepted.
    EXPECT_EQ(FitTrackerFontHeight(1080, width), 20);
    // Wider windows grow the font again.
    EXPECT_EQ(FitTrackerFontHeight(2160, width), 40);
    // Nothing fits: the loop ends at 2 pixels instead of going on for ever.
    int calls = 0;
    // The measuring function ignores the height, so no size ever fits and the lower limit alone
    // ends the loop.
    EXPECT_EQ(FitTrackerFontHeight(500, [&calls](int) { ++calls; return 100000; }), 2);
    EXPECT_LT(calls, 20);
    EXPECT_EQ(FitTrackerFontHeight(0, width), 2);
    EXPECT_EQ(FitTrackerFontHeight(-50, width), 2);
}

} // namespace
} // namespace tarvik::map
