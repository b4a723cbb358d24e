#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tarvik::map {

/// The six fields of the set-date dialog, in its transfer order.
enum class DateField { Year = 0, Month, Day, Hour, Minute, Second };

inline constexpr int kDateFieldCount = 6;

/// The texts of the six edits, year first.
using DateFieldTexts = std::array<std::string, kDateFieldCount>;

/// A field's text as a whole number (blanks around it allowed), or nothing.
std::optional<int> ParseDateField(std::string_view text);

/// Smallest and largest value of a field. The day's range follows the month
/// field (and, for February, the two-digit year field: 29 days in a year
/// divisible by 4); a month that is not a number 1..12 allows 31 days.
int DateFieldMinimum(DateField field);
int DateFieldMaximum(DateField field, const DateFieldTexts& texts);

/// One press of ">" (delta +1) or "<" (delta -1) on a field: the value moves by
/// one and wraps within the field's range. A field that is not a number or lies
/// outside its range goes to the range's start (">") or end ("<").
std::string StepDateField(DateField field, int delta, const DateFieldTexts& texts);

/// The dialog's preset from a clock: the year as its last two digits, the rest
/// as plain numbers.
DateFieldTexts DateFieldsFromClock(int year, int month, int day, int hour, int minute, int second);

/// The last two digits of a year, Round((year / 100 - Int(year / 100)) × 100).
int TwoDigitYear(int year);

/// The six values to put into the clock on OK. A field that is not a whole
/// number inside its range (day 1..31) gives nothing and leaves that part of
/// the clock as it was.
std::array<std::optional<int>, kDateFieldCount> DateFieldValues(const DateFieldTexts& texts);

/// The first field that is not a whole number inside its range (the day
/// within the month's length), or nothing when all six can be taken.
std::optional<DateField> FirstInvalidDateField(const DateFieldTexts& texts);

/// What is wrong with a field, in the words the dialog tells the user: e.g.
/// "The month \"13\" is not valid: enter a whole number from 1 to 12."
std::string DateFieldProblem(DateField field, const DateFieldTexts& texts);

} // namespace tarvik::map
