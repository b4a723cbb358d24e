#include "orbit/TimeUtil.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "orbit/StationInfo.h"

namespace tarvik::orbit {

namespace {

// Days before each month; entry 0 marks an invalid month, entry 13 is the year.
constexpr double kCumulativeDays[14] = {-10000, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};

constexpr double kHour = 0.0416666666667;
constexpr double kMinute = 0.000694444444444;
constexpr double kSecond = 1.15740740741e-5;
constexpr double kHundredth = 1.15740740741e-7;

double Frac(double x) { return x - std::trunc(x); }

bool LeapYear(int year) { return year % 4 == 0; }

void DayBack(CalendarTime& t)
{
    if (t.day > 1) {
        --t.day;
        return;
    }
    if (t.month > 1) {
        --t.month;
    } else {
        t.month = 12;
        // A two-digit year stays two-digit: 00 goes back to 99.
        t.year = (t.year == 0) ? 99 : static_cast<std::uint16_t>(t.year - 1);
    }
    t.day = static_cast<std::uint16_t>(MonthLength(t.year, t.month));
}

void DayForward(CalendarTime& t)
{
    if (t.day + 1 <= MonthLength(t.year, t.month)) {
        ++t.day;
        return;
    }
    t.day = 1;
    if (t.month < 12) {
        ++t.month;
    } else {
        t.month = 1;
        t.year = (t.year == 99) ? 0 : static_cast<std::uint16_t>(t.year + 1);
    }
}

} // namespace

int TruncateToInt(double x)
{
    if (!(x == x))
        return 0;
    if (x >= 2147483647.0)
        return std::numeric_limits<int>::max();
    if (x <= -2147483648.0)
        return std::numeric_limits<int>::min();
    return static_cast<int>(x);
}

YearAndDay SplitEpoch(double epoch)
{
    const double ye = std::trunc(epoch * 0.001);
    return {TruncateToInt(ye), epoch - 1000.0 * ye};
}

YearAndDay DayOfYear(const CalendarTime& utc)
{
    // The 0.1 keeps Frac(1995 × 0.01) × 100 = 94.999... from truncating to 94.
    const int yy = static_cast<int>(Frac(utc.year * 0.01) * 100.0 + 0.1);
    const bool leap = LeapYear(yy);
    const double cumulative = (utc.month >= 1 && utc.month <= 13) ? kCumulativeDays[utc.month] : kCumulativeDays[0];
    double dn = cumulative + utc.day;
    if (utc.month > 2 && leap)
        dn += 1.0;
    dn += utc.hour * kHour + utc.minute * kMinute + utc.second * kSecond + utc.hundredths * kHundredth;
    return {yy, dn};
}

double DayNumber(int twoDigitYear, double dayOfYear)
{
    // Rounded down rather than toward zero: only year 00 differs, which would
    // otherwise be one day short and put every instant from 01 on a day off
    // for an epoch in 00.
    return std::floor((static_cast<double>(twoDigitYear) - 1.0) * 365.25) + dayOfYear;
}

int EpochFullYear(int twoDigitYear)
{
    if (twoDigitYear >= 0 && twoDigitYear <= 56)
        return 2000 + twoDigitYear;
    if (twoDigitYear >= 57 && twoDigitYear <= 99)
        return 1900 + twoDigitYear;
    return twoDigitYear;
}

int MonthLength(int year, int month)
{
    switch (month) {
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    case 2:
        return LeapYear(year) ? 29 : 28;
    default:
        return 31;
    }
}

void LocalToUtc(CalendarTime& t, const StationInfo& station)
{
    // Real zones lie within a day; the clamp only keeps a damaged setting
    // from overflowing the hour arithmetic.
    const double hours = std::clamp(station.timeZoneHours, -1000.0, 1000.0);
    int zone = static_cast<int>(std::trunc(hours));
    const double fraction = hours - zone;
    int minute = t.minute;
    if (fraction != 0.0) {
        if (hours > 0) {
            minute -= 30;
            if (minute < 0) {
                minute += 60;
                zone += 1;
            }
        } else {
            minute += 30;
            if (minute >= 60) {
                minute -= 60;
                zone -= 1;
            }
        }
    }
    t.minute = static_cast<std::uint16_t>(minute);
    const int d = zone + (station.daylightSaving ? 1 : 0);
    const int hour = t.hour;
    if (d >= 0) {
        if (hour - d < 0) {
            t.hour = static_cast<std::uint16_t>(hour + 24 - d);
            DayBack(t);
        } else {
            t.hour = static_cast<std::uint16_t>(hour - d);
        }
    } else {
        if (hour - d > 23) {
            t.hour = static_cast<std::uint16_t>(hour - d - 24);
            DayForward(t);
        } else {
            t.hour = static_cast<std::uint16_t>(hour - d);
        }
    }
}

void UtcToLocal(CalendarTime& time, const StationInfo& station)
{
    // LocalToUtc moves by the zone and daylight hour; the opposite move is
    // LocalToUtc over the negated total, a half-hour part included.
    StationInfo opposite;
    opposite.timeZoneHours =
        -(std::clamp(station.timeZoneHours, -1000.0, 1000.0) + (station.daylightSaving ? 1.0 : 0.0));
    opposite.daylightSaving = false;
    LocalToUtc(time, opposite);
}

void AddOneHour(CalendarTime& time)
{
    StationInfo oneHourBehind;
    oneHourBehind.timeZoneHours = -1.0;
    oneHourBehind.daylightSaving = false;
    LocalToUtc(time, oneHourBehind);
}

CalendarTime UtcNow(const CalendarTime& localClockReading, const StationInfo& station)
{
    CalendarTime utc = localClockReading;
    LocalToUtc(utc, station);
    return utc;
}

} // namespace tarvik::orbit
