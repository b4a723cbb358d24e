#pragma once

#include <optional>
#include <string>

#include "orbit/CalendarTime.h"
#include "orbit/SatelliteRecord.h"

namespace tarvik::shell {
class FrameServices;
}

namespace tarvik::orbit::ui {

/// A set older than this many days is pointed out once per start.
inline constexpr double kOldSetDays = 30;

/// The notice for an active set more than kOldSetDays old at `utc`, or
/// nothing (a recent set, or the sun).
std::optional<std::string> OldElementsText(const SatelliteRecord& active, const CalendarTime& utc);

/// Once per start, when the event loop runs: says so when the active set is
/// old, pointing to the element-update commands.
void ScheduleOldElementsNotice(shell::FrameServices& frame);

} // namespace tarvik::orbit::ui
