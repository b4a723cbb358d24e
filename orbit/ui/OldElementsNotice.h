#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>

#include "orbit/CalendarTime.h"
#include "orbit/SatelliteRecord.h"

namespace tarvik::shell {
class FrameServices;
}

namespace tarvik::orbit::ui {

/// A set older than this many days is pointed out once per satellite and run.
inline constexpr double kOldSetDays = 30;

/// The notice for an active set more than kOldSetDays old at `utc`, or
/// nothing (a recent set, or the sun). It names the Internet update first,
/// then the file updates.
std::optional<std::string> OldElementsText(const SatelliteRecord& active, const CalendarTime& utc);

/// Which old sets a run has pointed out: each satellite (by name) once, when
/// it is, or becomes, the active satellite.
class OldElementsWatch {
public:
    /// The notice to show now, or nothing. Only a change of the active
    /// satellite since the last call (the first call counts as one) can give
    /// a notice, and only for a set not yet pointed out in this run.
    std::optional<std::string> Next(const SatelliteRecord* active, const CalendarTime& utc);

private:
    bool m_started = false;
    std::string m_lastName;
    std::set<std::string> m_told;
};

/// Starts watching the active satellite once the event loop runs: at start,
/// and whenever another satellite becomes the active one (by a command, a
/// click on a map or the desktop), an old set is pointed out in a message
/// box, at a moment when no other dialog is open. `utcNow` defaults to the
/// computer's clock.
void ScheduleOldElementsNotice(shell::FrameServices& frame, std::function<CalendarTime()> utcNow = {});

} // namespace tarvik::orbit::ui
