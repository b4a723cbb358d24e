/*
 * Checks the text panel as pure data: BuildPanelLines turns a clock, a satellite state, a
 * next-pass readout and a height into a list of lines, and the tests compare their texts, colours
 * and positions with values worked out by hand. VisibleState and InvisibleState supply the inputs,
 * so a change to one of their numbers changes the texts expected in several tests. The later tests
 * cover TextPanel, which remembers the lines it was last given and hands back those that differ,
 * and ReadNextPass, which turns the state of a pass search into the readout shown on the last two
 * lines.
 */
#include <gtest/gtest.h>

#include "map/TextPanel.h"

namespace tarvik::map {
namespace {

using orbit::CalendarTime;
using orbit::SatelliteState;

// The day is above 12 so that the two date orders can be told apart: 22/12/26 against 12/22/26.
// The seconds have one digit, which shows the leading zero in 14:05:09.
CalendarTime Clock()
{
    CalendarTime t;
    t.year = 2026;
    t.month = 12;
    t.day = 22;
    t.hour = 14;
    t.minute = 5;
    t.second = 9;
    t.hundredths = 40;
    return t;
}

// A satellite over the station, with attitude, beacon and a mode.
SatelliteState VisibleState()
{
    SatelliteState s;
    // Rounds up to 123.5 because the double nearest to 123.45 lies just above it. The sun's beta
    // angle below goes the other way: 12.35 is stored slightly too small, so -12.35 is shown as
    // -12.3.
    s.azimuth = 123.45;
    s.elevation = 12.34;
    s.rangeKm = 1852.4;
    s.heightKm = 800.6;
    s.dopplerHz = -2432.4;
    s.phase = 110;
    s.subLat = 45.678;
    s.subLon = -7.5;
    s.orbitNumber = 12345;
    s.squint = 23.46;
    s.illumination = 87.4;
    s.sunBeta = -12.35;
    s.sunAngle = 45.0;
    s.umbralDistance = 1.234;
    // A value of 1 gives the text "Towards" on the panel, and 0, as set in InvisibleState, gives
    // "ECLIPSE".
    s.eclipse = 1;
    s.modeName.Assign("B");
    return s;
}

// Starts from the visible state, so fields not set here, such as azimuth and range, keep their
// values. That is why the test for it still expects 123.5 degrees.
SatelliteState InvisibleState()
{
    SatelliteState s = VisibleState();
    s.elevation = -5.26;
    s.subLat = -12.5;
    s.subLon = 100.25;
    s.eclipse = 0;
    // This value marks a satellite without attitude data. The panel must print "N/A" for it and
    // not format it as a number.
    s.squint = orbit::kNoAttitudeValue;
    s.illumination = orbit::kNoAttitudeValue;
    s.sunAngle = orbit::kNoAttitudeValue;
    return s;
}

// One row of the expected panel. Slots 0 to 17 alternate between a label line (even) and its value
// line (odd). Slots 18 and 19 hold label and value on one line, so there the colour applies to the
// second text and the first stays Normal.
struct Expected {
    int slot;
    const char* first;
    const char* second;
    PanelColour colour; // of the values; labels are always Normal
};

// The readout's visible field is left at its default, yet the last line must say N/A: while the
// satellite is up, the length of the next pass is not shown as being computed.
TEST(TextPanel, VisibleSatelliteAtFullHeightShowsEveryPair)
{
    NextPassReadout next;
    next.countdown = NextPassReadout::Countdown::Found;
    next.hours = 0;
    next.minutes = 7;
    const auto lines = BuildPanelLines(Clock(), VisibleState(), next, PanelFormat{}, 400);
    const PanelColour V = PanelColour::Visible;
    const PanelColour N = PanelColour::Normal;
    // Hand-computed from the state above: one decimal for angles, none for km,
    // latitude 45.678 N to two decimals, longitude -7.5 is 7.50 W.
    const Expected expected[] = {
        {0, " Date", "UTC", N},            {1, "22/12/26", "14:05:09", N},
        {2, " Azimuth", "Elevation", N},   {3, "123.5\xB0", "12.3\xB0", V},
        {4, " Range", "Height", N},        {5, "1852 km", "801 km", V},
        {6, " Squint", "Mode", N},         {7, "23.5\xB0", "B", V},
        {8, " Doppler", "Phase", N},       {9, "-2432 Hz", "110", V},
        {10, " UMD", "Eclipse", N},        {11, "1.23", "Towards", V},
        {12, " Panel ill.", "Sun angle", N}, {13, "87%", "45.0\xB0", V},
        {14, " Orbit #", "Solar elev.", N}, {15, "12345", "-12.3\xB0", V},
        {16, " Latitude", "Longitude", N}, {17, "45.68\xB0N", "7.50\xB0W   ", V},
        {18, " Next set in ", "00:07 hrs     ", V},
        {19, " Visible for ", ":  N/A          ", V},
    };
    // Must stop the test on a mismatch, because the loop below uses the same index for both lists.
    ASSERT_EQ(lines.size(), std::size(expected));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i].slot, expected[i].slot);
        // Rows are numbered without gaps from the top. A slot says what a line shows, a row where
        // it stands; without the local-time pair and at full height the two are equal.
        EXPECT_EQ(lines[i].row, int(i));
        EXPECT_EQ(lines[i].first, expected[i].first);
        EXPECT_EQ(lines[i].second, expected[i].second);
        const bool labelLine = expected[i].slot % 2 == 0 && expected[i].slot < 18;
        EXPECT_EQ(lines[i].secondColour, labelLine ? N : expected[i].colour);
        // The conditional operator binds last, so this reads as (label line or slot 18 and up) ?
        // Normal : value colour.
        EXPECT_EQ(lines[i].firstColour, labelLine || expected[i].slot >= 18 ? N : expected[i].colour);
        EXPECT_EQ(lines[i].secondInline, expected[i].slot >= 18);
    }
}

// Covers the other branch of each choice made in the test above: month-first date, nautical miles,
// a negative elevation, southern latitude, eastern longitude and a known pass length.
TEST(TextPanel, InvisibleSatelliteUsesInvisibleColourRiseLabelAndNoAttitudeTexts)
{
    NextPassReadout next;
    next.countdown = NextPassReadout::Countdown::Found;
    next.hours = 13;
    next.minutes = 2;
    next.visible = NextPassReadout::Visible::Known;
    next.visibleHours = 0;
    next.visibleMinutes = 14;
    PanelFormat format;
    format.dayMonthDate = false;
    format.kilometres = false;
    const auto lines = BuildPanelLines(Clock(), InvisibleState(), next, format, 400);
    // Finds a line by slot and returns a copy, so the checks below do not depend on which row the
    // line has at this height.
    auto slot = [&](int s) {
        for (const auto& line : lines)
            if (line.slot == s)
                return line;
        // A fatal assertion cannot be used in a lambda that returns a value. This records the
        // failure and hands back an empty line, so the remaining checks still run.
        ADD_FAILURE() << "slot " << s << " missing";
        return PanelLine{};
    };
    EXPECT_EQ(slot(1).first, "12/22/26"); // month first
    EXPECT_EQ(slot(1).firstColour, PanelColour::Normal);
    EXPECT_EQ(slot(3).first, "123.5\xB0");
    EXPECT_EQ(slot(3).second, "-5.3\xB0");
    EXPECT_EQ(slot(3).firstColour, PanelColour::Invisible);
    // 1852.4 km / 1.852 = 1000.2 nm; 800.6 / 1.852 = 432.3 nm.
    EXPECT_EQ(slot(5).first, "1000 nm");
    EXPECT_EQ(slot(5).second, "432 nm");
    EXPECT_EQ(slot(7).first, "N/A");
    EXPECT_EQ(slot(11).second, "ECLIPSE");
    EXPECT_EQ(slot(13).first, "N/A");
    EXPECT_EQ(slot(13).second, "N/A");
    EXPECT_EQ(slot(17).first, "12.50\xB0S");
    // The literal is split because E is a hexadecimal digit: written together, the compiler would
    // read B0E as one escape instead of the degree sign followed by E.
    EXPECT_EQ(slot(17).second, "100.25\xB0" "E   ");
    EXPECT_EQ(slot(18).first, " Next rise in ");
    EXPECT_EQ(slot(18).second, "13:02 hrs     ");
    EXPECT_EQ(slot(18).secondColour, PanelColour::Invisible);
    EXPECT_EQ(slot(19).second, "00:14 hrs     ");
}

// Runs through the texts of the two next-pass lines. With the satellite below the horizon an
// unfinished length search shows dashes; with it above, the same state shows N/A. With the
// countdown off both values are empty, but the lines themselves remain.
TEST(TextPanel, NextPassTexts)
{
    struct Case {
        NextPassReadout::Countdown countdown;
        NextPassReadout::Visible visible;
        double elevation;
        const char* rise;
        const char* visibleFor;
    };
    using C = NextPassReadout::Countdown;
    using V = NextPassReadout::Visible;
    const Case cases[] = {
        {C::Searching, V::Computing, -3, " --:-- hrs      ", " --:-- hrs     "},
        {C::NotWithin24h, V::Computing, -3, " >24 hrs        ", " --:-- hrs     "},
        {C::Found, V::Beyond12h, -3, "01:00 hrs     ", " >12 hrs        "},
        {C::Searching, V::Computing, 3, " --:-- hrs      ", ":  N/A          "},
        {C::Off, V::Computing, -3, "", ""},
    };
    for (const auto& c : cases) {
        NextPassReadout next;
        next.countdown = c.countdown;
        next.visible = c.visible;
        // Set for each case, though the hour appears in just the Found text. Minutes keep their
        // default and print as 00.
        next.hours = 1;
        auto state = VisibleState();
        state.elevation = c.elevation;
        const auto lines = BuildPanelLines(Clock(), state, next, PanelFormat{}, 400);
        // At this height the list ends with slots 18 and 19, so counting from the end finds them.
        EXPECT_EQ(lines[lines.size() - 2].second, c.rise);
        EXPECT_EQ(lines.back().second, c.visibleFor);
    }
}

// The pair count and the line count differ for low windows. A height of 100 gives (100 - 23) div
// 30 = 2 pairs, but 8 lines are still built: time, azimuth, position and the two next-pass lines.
// From five pairs on there are two lines to a pair, so 203 gives 6 pairs and 12 lines.
TEST(TextPanel, PairsFollowTheClientHeight)
{
    // N = min(10, (h - 23) div 30): pair 3 from N = 5, ... pair 8 at N = 10.
    struct Case {
        int height;
        int pairs;
        std::size_t lines;
    };
    const Case cases[] = {
        {100, 2, 8}, {172, 4, 8}, {173, 5, 10}, {202, 5, 10}, {203, 6, 12},
        {293, 9, 18}, {322, 9, 18}, {323, 10, 20}, {2000, 10, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        EXPECT_EQ(PanelPairCount(c.height), c.pairs);
        const auto lines = BuildPanelLines(Clock(), VisibleState(), NextPassReadout{}, PanelFormat{}, c.height);
        EXPECT_EQ(lines.size(), c.lines);
        EXPECT_EQ(lines.front().slot, 0);
        EXPECT_EQ(lines[lines.size() - 3].slot, 17); // position, then the two next-pass lines
    }
}

// With room for an eleventh pair the panel shows the station's local time and
// the age of the elements under the UTC line; an old set's age is in the
// warning colour.
TEST(TextPanel, LocalTimeAndElementAgeWhereThereIsRoom)
{
    struct Case {
        int height;
        double age;
        bool sun;
        bool shown;
        const char* ageText;
        PanelColour ageColour;
    };
    // The eleventh pair needs (h - 23) div 30 = 11, so 353 is the first height that has it. Ages
    // print with one decimal when small (2.26 becomes 2.3) and as whole days at 30 and above in
    // these cases; 30 days is still in the normal colour and 3287 is not.
    const Case cases[] = {
        {352, 3287.4, false, false, "", PanelColour::Normal}, // ten pairs exactly: no room
        {353, 3287.4, false, true, "3287 d", PanelColour::Invisible},
        {800, 2.26, false, true, "2.3 d", PanelColour::Normal},
        {800, 30.0, false, true, "30 d", PanelColour::Normal},
        {800, 0, true, true, "", PanelColour::Normal}, // the sun has no elements
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        PanelExtras extras;
        extras.localTime = Clock();
        extras.localTime.hour = 16; // UTC+2
        extras.elementAgeDays = c.age;
        extras.hasElements = !c.sun;
        // The extras are optional. Without them, as in the other tests, the list stops at 20 lines
        // however high the panel is.
        const auto lines = BuildPanelLines(Clock(), VisibleState(), NextPassReadout{}, PanelFormat{}, c.height, &extras);
        ASSERT_GE(lines.size(), 4u);
        if (!c.shown) {
            EXPECT_EQ(lines.size(), 20u);
            EXPECT_EQ(lines[2].slot, 2);
            continue;
        }
        ASSERT_EQ(lines.size(), 22u);
        // Slots 20 and 21 stand in rows 2 and 3, so slot numbers do not rise down the panel. Code
        // that needs a position must use the row.
        EXPECT_EQ(lines[2].slot, 20);
        EXPECT_EQ(lines[2].first, " Local");
        EXPECT_EQ(lines[3].slot, 21);
        EXPECT_EQ(lines[3].first, "16:05:09");
        EXPECT_EQ(lines[3].second, c.ageText);
        EXPECT_EQ(lines[3].secondColour, c.ageColour);
        EXPECT_EQ(lines[4].slot, 2); // azimuth follows one pair lower
        EXPECT_EQ(lines[4].row, 4);
    }
}

// LinesToDraw both compares and remembers, so the order of the calls matters: each one is measured
// against the lines given to the call before it.
TEST(TextPanel, RedrawsOnlyLinesWhoseTextChanged)
{
    TextPanel panel;
    auto clock = Clock();
    auto state = VisibleState();
    NextPassReadout next;
    EXPECT_EQ(panel.LinesToDraw(BuildPanelLines(clock, state, next, PanelFormat{}, 400), false).size(), 20u);
    EXPECT_TRUE(panel.LinesToDraw(BuildPanelLines(clock, state, next, PanelFormat{}, 400), false).empty());

    clock.second = 10;      // only the time changes
    clock.hundredths = 90;  // hundredths are not shown
    auto draw = panel.LinesToDraw(BuildPanelLines(clock, state, next, PanelFormat{}, 400), false);
    ASSERT_EQ(draw.size(), 1u);
    EXPECT_EQ(draw[0].slot, 1);
    EXPECT_EQ(draw[0].second, "14:05:10");

    state.azimuth = 123.46; // same text at one decimal
    EXPECT_TRUE(panel.LinesToDraw(BuildPanelLines(clock, state, next, PanelFormat{}, 400), false).empty());

    // Force-text-redraw draws everything again.
    EXPECT_EQ(panel.LinesToDraw(BuildPanelLines(clock, state, next, PanelFormat{}, 400), true).size(), 20u);

    // Crossing the horizon with an unchanged "B" mode text still recolours it.
    state.elevation = -0.5;
    draw = panel.LinesToDraw(BuildPanelLines(clock, state, next, PanelFormat{}, 400), false);
    bool modeLine = false;
    for (const auto& line : draw)
        modeLine |= line.slot == 7 && line.secondColour == PanelColour::Invisible;
    EXPECT_TRUE(modeLine);

    // Clear forgets the remembered lines, so the next call returns all 20 without being forced.
    panel.Clear();
    EXPECT_EQ(panel.LinesToDraw(BuildPanelLines(clock, state, next, PanelFormat{}, 400), false).size(), 20u);
}

} // namespace
} // namespace tarvik::map

namespace tarvik::map {
namespace {

// Pins the order of the decisions in ReadNextPass. A disabled search wins over a found pass.
// Without a pass, 24 countdown hours mean none within a day and fewer mean still searching. With a
// pass, the length counts once durationDone is set, and 12 hours or more become Beyond12h.
TEST(TextPanel, ReadoutFollowsTheSearchState)
{
    using C = NextPassReadout::Countdown;
    using V = NextPassReadout::Visible;
    struct Case {
        bool enabled;
        bool found;
        int countdownHours;
        bool durationDone;
        int durationHours;
        C countdown;
        V visible;
    };
    const Case cases[] = {
        {false, true, 1, true, 1, C::Off, V::Computing},
        {true, false, 3, false, 0, C::Searching, V::Computing},
        {true, false, 24, false, 0, C::NotWithin24h, V::Computing},
        {true, true, 2, false, 0, C::Found, V::Computing},
        {true, true, 2, true, 0, C::Found, V::Known},
        {true, true, 2, true, 12, C::Found, V::Beyond12h},
    };
    for (const auto& c : cases) {
        NextPassSearch search;
        search.found = c.found;
        search.durationDone = c.durationDone;
        search.durationHours = std::int16_t(c.durationHours);
        search.durationMinutes = 7;
        const NextPassReadout r = ReadNextPass(search, c.countdownHours, 41, c.enabled);
        EXPECT_EQ(r.countdown, c.countdown);
        EXPECT_EQ(r.visible, c.visible);
        // Hours and minutes are checked for a found pass alone; for the other states the test
        // makes no promise about them.
        if (c.countdown == C::Found) {
            EXPECT_EQ(r.hours, c.countdownHours);
            EXPECT_EQ(r.minutes, 41);
        }
        if (c.visible == V::Known) {
            EXPECT_EQ(r.visibleMinutes, 7);
        }
    }
}

} // namespace
} // namespace tarvik::map
