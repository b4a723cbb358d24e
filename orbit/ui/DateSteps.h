#pragma once

namespace tarvik::orbit::ui {

/// The "<" and ">" buttons of the schedule dialogs. direction is +1 or -1.
/// Year: two digits, wraps between 99 and 0.
int StepYear(int year, int direction);
/// Month: wraps between 12 and 1; a month outside 1..12 steps to 1 or 12.
int StepMonth(int month, int direction);
/// Day: wraps between the month's length and 1. A month outside 1..12 counts
/// 31 days; February has 29 days in years divisible by 4.
int StepDay(int day, int month, int year, int direction);

/// Days of a month as the schedule dialog counts them.
int DialogMonthLength(int month, int year);

} // namespace tarvik::orbit::ui
