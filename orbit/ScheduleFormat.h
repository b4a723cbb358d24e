#pragma once

#include <string>

#include "orbit/CalendarTime.h"

namespace tarvik::orbit {

/// The degree sign in the Windows character set (code 176). Report lines are
/// in that character set; windows and the command line convert at their edge.
inline constexpr char kDegreeSign = '\xB0';

/// Order of day and month in report dates.
enum class DateFormat {
    DayMonthYear, ///< "ddy/mm/yr"
    MonthDayYear, ///< "mm/dd/yr"
};

/// x right-aligned in `width` characters with `decimals` decimals, wider when
/// needed. Halves are rounded away from zero on the exact value of x (0.125
/// with 2 decimals gives "0.13", where printf would give "0.12").
std::string Str(double x, int width, int decimals);

/// Day and month with two digits, the year as held (no leading zero), joined
/// by "/".
std::string FormatReportDate(const CalendarTime& t, DateFormat format);
/// hh:mm.
std::string FormatReportTime(const CalendarTime& t);
/// Str(az:5:1) and the degree sign.
std::string FormatAzimuth(double azimuth);
/// Str(el:4:1) and the degree sign.
std::string FormatElevation(double elevation);
/// Hours (at least two digits, all of them from 100 on) and minutes (two
/// digits), joined by ":".
std::string FormatDuration(int hours, int minutes);

} // namespace tarvik::orbit
