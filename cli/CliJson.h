#pragma once

// The JSON forms of "list" and "schedule": the same data as their text
// reports, written through Qt's JSON classes.

#include <string>
#include <vector>

#include "orbit/CalendarTime.h"
#include "orbit/SatelliteList.h"
#include "orbit/Schedule.h"

namespace tarvik::cli {

/// One object per satellite in list order: "name", "catalogueNumber" (when
/// the SGP4 companion knows it), "epoch" (ISO 8601 UTC), "ageDays" (at
/// `utcNow`) and "decayed" (its orbit below the surface at `utcNow`).
std::string ListJson(const orbit::SatelliteList& list, const orbit::CalendarTime& utcNow);

/// The passes of a schedule report, read from its lines (Windows character
/// set) as they were written, one object each. `fromYear` is the start's
/// four-digit year: the report carries two. A line that is not what the
/// report writes throws a CliFailure.
std::string ScheduleJson(const std::vector<std::string>& lines, const orbit::ScheduleRequest& request, int fromYear);

} // namespace tarvik::cli
