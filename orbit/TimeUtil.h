#pragma once

#include "orbit/CalendarTime.h"

namespace tarvik::orbit {

struct StationInfo;

/// A two-digit year and a day of that year with fraction (1.0 = 1 January 0h UTC).
struct YearAndDay {
    int year = 0;     ///< two-digit year, 0..99
    double day = 0;   ///< day of year with fraction
};

/// Truncates toward zero into an int, saturating at the int range (NaN gives
/// 0): values from a damaged file must not make the conversion undefined.
int TruncateToInt(double x);

/// YE = Trunc(epoch × 0.001), TE = epoch − 1000 × YE, for an epoch YYDDD.dddddddd.
YearAndDay SplitEpoch(double epoch);

/// The two-digit year and the day of year with fraction of a UTC instant. A month
/// outside 1..13 counts as invalid and puts the day far into the past (−10000).
YearAndDay DayOfYear(const CalendarTime& utc);

/// Int((YY − 1) × 365.25) + dayOfYear: days counted continuously within one
/// century of two-digit years. The whole-year part is rounded down, so the leap
/// year 00 is 366 days long like every other year divisible by 4.
double DayNumber(int twoDigitYear, double dayOfYear);

/// The four-digit year of a two-digit element epoch year, by the two-line
/// convention: 57..99 are 1957..1999, 00..56 are 2000..2056. Other values are
/// not two-digit years and come back unchanged.
int EpochFullYear(int twoDigitYear);

/// Days in a month of a year given with two or four digits; February has 29 days
/// when the year is divisible by 4.
int MonthLength(int year, int month);

/// Turns the local clock reading in year, month, day, hour and minute into UTC
/// using the station's time zone and daylight saving. Seconds and hundredths
/// are left alone. A year held with two digits stays within 0..99.
void LocalToUtc(CalendarTime& time, const StationInfo& station);

/// The inverse of LocalToUtc: turns a UTC instant into the station's local
/// time (its time zone, plus one hour when daylight saving is on).
void UtcToLocal(CalendarTime& time, const StationInfo& station);

/// Moves the calendar one hour forward (same roll-over as LocalToUtc with a
/// zone of −1 hour and no daylight saving). Minutes, seconds and hundredths are
/// left alone.
void AddOneHour(CalendarTime& time);

/// The current UTC instant from a reading of the local clock (date, and time
/// with hundredths). The orbit core never reads the clock itself: the caller
/// passes what the clock said.
CalendarTime UtcNow(const CalendarTime& localClockReading, const StationInfo& station);

} // namespace tarvik::orbit
