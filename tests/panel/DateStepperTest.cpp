/*
 * Checks how the six texts of a date, in the order year, month, day, hour, minute, second, are
 * stepped, preset from a clock and read back as numbers. A step changes one field and never
 * carries into the next. All six texts are still passed in, because the last day depends on month
 * and year.
 */
#include <gtest/gtest.h>

#include "map/DateStepper.h"

namespace tarvik::map {
namespace {

// Text that is not a number steps to an end of the range: up gives 0 and down gives 59 for
// minutes. An unreadable month is taken to have 31 days. Blanks around a number are ignored.
TEST(DateStepper, StepsWrapWithinEachField)
{
    struct Case {
        DateField field;
        int delta;
        DateFieldTexts texts;
        const char* expected;
    };
    using F = DateField;
    const Case cases[] = {
        {F::Day, +1, {"26", "4", "30", "0", "0", "0"}, "1"},   // April has 30 days
        {F::Day, -1, {"26", "4", "1", "0", "0", "0"}, "30"},
        {F::Day, +1, {"26", "5", "30", "0", "0", "0"}, "31"},
        {F::Day, +1, {"26", "12", "31", "0", "0", "0"}, "1"},
        {F::Day, +1, {"25", "2", "28", "0", "0", "0"}, "1"},   // no leap year
        {F::Day, +1, {"24", "2", "28", "0", "0", "0"}, "29"},  // leap year
        {F::Day, -1, {"0", "2", "1", "0", "0", "0"}, "29"},    // 2000
        {F::Day, +1, {"26", "x", "30", "0", "0", "0"}, "31"},  // month not a number
        {F::Day, +1, {"26", "4", "31", "0", "0", "0"}, "1"},   // out of range already
        {F::Year, +1, {"99", "1", "1", "0", "0", "0"}, "0"},
        {F::Year, -1, {"0", "1", "1", "0", "0", "0"}, "99"},
        {F::Month, +1, {"26", "12", "1", "0", "0", "0"}, "1"},
        {F::Month, -1, {"26", "1", "1", "0", "0", "0"}, "12"},
        {F::Hour, +1, {"26", "1", "1", "23", "0", "0"}, "0"},
        {F::Hour, -1, {"26", "1", "1", "0", "0", "0"}, "23"},
        {F::Minute, +1, {"26", "1", "1", "0", "59", "0"}, "0"},
        {F::Second, -1, {"26", "1", "1", "0", "0", "0"}, "59"},
        {F::Second, +1, {"26", "1", "1", "0", "0", " 41 "}, "42"},
        {F::Minute, +1, {"26", "1", "1", "0", "abc", "0"}, "0"},
        {F::Minute, -1, {"26", "1", "1", "0", "", "0"}, "59"},
    };
    for (const auto& c : cases) {
        // The field's enum value is also its index into the texts, so both must keep the same
        // order.
        SCOPED_TRACE(::testing::Message() << int(c.field) << " " << c.delta << " " << c.texts[int(c.field)]);
        EXPECT_EQ(StepDateField(c.field, c.delta, c.texts), c.expected);
    }
}

TEST(DateStepper, PresetTakesTheYearsLastTwoDigits)
{
    EXPECT_EQ(TwoDigitYear(2026), 26);
    EXPECT_EQ(TwoDigitYear(1999), 99);
    EXPECT_EQ(TwoDigitYear(2000), 0);
    EXPECT_EQ(TwoDigitYear(26), 26);
    const DateFieldTexts expected = {"7", "3", "9", "0", "5", "59"};
    EXPECT_EQ(DateFieldsFromClock(2007, 3, 9, 0, 5, 59), expected);
}

// Each field is judged alone: day 31 is kept although month 13 is refused.
TEST(DateStepper, ValuesOnOkKeepOnlyWholeNumbersInRange)
{
    const auto values = DateFieldValues({"26", "13", "31", "-1", "5", "7x"});
    EXPECT_EQ(values[0], 26);
    EXPECT_FALSE(values[1].has_value());
    EXPECT_EQ(values[2], 31);
    EXPECT_FALSE(values[3].has_value());
    EXPECT_EQ(values[4], 5);
    EXPECT_FALSE(values[5].has_value());
}

} // namespace
} // namespace tarvik::map
