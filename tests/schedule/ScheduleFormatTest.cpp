/*
 * Pins the text of report numbers and fields to the character: first the rounding and padding of
 * plain numbers, then the date, time, angle and duration fields.
 */
#include <gtest/gtest.h>

#include "orbit/ScheduleFormat.h"

using namespace tarvik::orbit;

// The width is a minimum: short text is padded on the left, while 1234567 in width 3 keeps all its
// digits. Rounding goes by the exact binary value, and a negative number that rounds to zero keeps
// its sign.
TEST(ReportNumber, RightAlignedRoundedHalfAwayFromZero)
{
    struct Case {
        double x;
        int width, decimals;
        const char* text;
    };
    const Case cases[] = {
        {0.125, 4, 2, "0.13"},   // an exact binary tie: printf would give 0.12
        {0.375, 1, 2, "0.38"},   // tie, rounds up
        {2.5, 3, 0, "  3"},      {3.5, 1, 0, "4"},       {-2.5, 1, 0, "-3"},
        {-0.125, 6, 2, " -0.13"}, {0.15, 3, 1, "0.1"},   // 0.15 is just below the tie in binary
        {1.05, 4, 1, " 1.1"},    // 1.05 is just above it
        {359.96, 5, 1, "360.0"}, {9.96, 4, 1, "10.0"},   {99.95, 4, 1, "100.0"},
        {26.5, 5, 1, " 26.5"},   {0, 4, 1, " 0.0"},      {-0.04, 4, 1, "-0.0"},
        {1234567.0, 3, 0, "1234567"}, {12.345, 1, 1, "12.3"},
        {-2432.4, 7, 0, "  -2432"}, {0.999, 5, 2, " 1.00"}, {5e-324, 3, 1, "0.0"},
        {0.49999999999999994, 1, 0, "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Str(c.x, c.width, c.decimals), c.text) << c.x << ':' << c.width << ':' << c.decimals;
}

TEST(ReportFields, DatesTimesAnglesAndDurations)
{
    const CalendarTime t{5, 3, 7, 4, 9, 0, 0};
    // Day and month are padded to two digits but the year is not, so year 5 prints as a single
    // digit.
    EXPECT_EQ(FormatReportDate(t, DateFormat::DayMonthYear), "07/03/5");
    EXPECT_EQ(FormatReportDate(t, DateFormat::MonthDayYear), "03/07/5");
    EXPECT_EQ(FormatReportDate({18, 12, 31, 0, 0, 0, 0}, DateFormat::DayMonthYear), "31/12/18");
    EXPECT_EQ(FormatReportTime(t), "04:09");
    // 7.25 is an exact tie and goes up to 7.3. The degree sign is the single byte B0, so it takes
    // one place in the string.
    EXPECT_EQ(FormatAzimuth(7.25), "  7.3\xB0");
    EXPECT_EQ(FormatAzimuth(359.94), "359.9\xB0");
    EXPECT_EQ(FormatElevation(5.04), " 5.0\xB0");
    EXPECT_EQ(FormatElevation(85.25), "85.3\xB0");
    EXPECT_EQ(FormatDuration(0, 7), "00:07");
    EXPECT_EQ(FormatDuration(24, 59), "24:59");
    // Passes of a hundred hours and more keep every hour.
    EXPECT_EQ(FormatDuration(99, 59), "99:59");
    EXPECT_EQ(FormatDuration(100, 0), "100:00");
    EXPECT_EQ(FormatDuration(4409, 54), "4409:54");
}
