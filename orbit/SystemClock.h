#pragma once

#include "orbit/CalendarTime.h"

namespace tarvik::orbit {

struct StationInfo;

/// The system's clock as true UTC (four-digit year, hundredths), whatever
/// time zone the system itself is set to.
CalendarTime SystemUtcNow();

/// What the station's own clock reads now: the system's UTC shifted by the
/// station's time zone and daylight saving. This is the "PC clock" reading
/// that the tracking windows and schedules turn back into UTC with
/// LocalToUtc, so their UTC is the system's UTC for any station zone.
CalendarTime StationClockNow(const StationInfo& station);

/// The station's local time for a UTC instant (UtcToLocal on a copy).
CalendarTime StationLocalTime(const CalendarTime& utc, const StationInfo& station);

} // namespace tarvik::orbit
