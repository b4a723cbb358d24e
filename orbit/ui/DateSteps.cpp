/*
 * Steps the day, month and two-digit year of a date separately, each wrapping at its ends without
 * carrying into the others.
 */
#include "orbit/ui/DateSteps.h"

#include <algorithm>

namespace tarvik::orbit::ui {

int DialogMonthLength(int month, int year)
{
    switch (month) {
    case 4: case 6: case 9: case 11:
        return 30;
    case 2:
        return year % 4 == 0 ? 29 : 28;
    default:
        return 31;
    }
}

int StepYear(int year, int direction)
{
    if (direction > 0)
        return (year >= 99 || year < 0) ? 0 : year + 1;
    return (year <= 0 || year > 99) ? 99 : year - 1;
}

int StepMonth(int month, int direction)
{
    if (direction > 0)
        return (month >= 12 || month < 1) ? 1 : month + 1;
    return (month <= 1 || month > 12) ? 12 : month - 1;
}

int StepDay(int day, int month, int year, int direction)
{
    const int length = DialogMonthLength(month, year);
    if (direction > 0)
        return (day >= length || day < 1) ? 1 : day + 1;
    // The upper limit matters after a month change: day 31 in a month of 28 days steps back to
    // min(30, 28) = 28.
    return (day <= 1) ? length : std::min(day - 1, length);
}

} // namespace tarvik::orbit::ui
