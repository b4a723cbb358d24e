#include "orbit/SystemClock.h"

#include <chrono>

#include "orbit/StationInfo.h"
#include "orbit/TimeUtil.h"

namespace tarvik::orbit {

CalendarTime SystemUtcNow()
{
    using namespace std::chrono;
    // system_clock counts Unix time, which is UTC; the system's zone setting
    // does not enter.
    const auto now = floor<milliseconds>(system_clock::now());
    const auto day = floor<days>(now);
    const year_month_day date{day};
    const hh_mm_ss<milliseconds> time{now - day};
    CalendarTime t;
    t.year = static_cast<std::uint16_t>(int(date.year()));
    t.month = static_cast<std::uint16_t>(unsigned(date.month()));
    t.day = static_cast<std::uint16_t>(unsigned(date.day()));
    t.hour = static_cast<std::uint16_t>(time.hours().count());
    t.minute = static_cast<std::uint16_t>(time.minutes().count());
    t.second = static_cast<std::uint16_t>(time.seconds().count());
    t.hundredths = static_cast<std::uint16_t>(time.subseconds().count() / 10);
    return t;
}

CalendarTime StationLocalTime(const CalendarTime& utc, const StationInfo& station)
{
    CalendarTime local = utc;
    UtcToLocal(local, station);
    return local;
}

CalendarTime StationClockNow(const StationInfo& station)
{
    return StationLocalTime(SystemUtcNow(), station);
}

} // namespace tarvik::orbit
