#pragma once

#include <optional>

#include "orbit/CalendarTime.h"
#include "orbit/OrbitModel.h"
#include "orbit/SatelliteState.h"

namespace tarvik::orbit {

struct StationInfo;

/// The three step rules: the elevation of the last evaluated step (degrees) in,
/// the next step (minutes) out.
enum class StepRule {
    Approach,  ///< 8 when |e| > 30, 5 when 20 < |e| <= 30, else 1
    Schedule,  ///< 8 when e < -30, 5 when -30 <= e < -20, else 1 (or the detail step)
    SetSearch, ///< 8 when e > 30, 5 when 20 < e <= 30, else 1
};

/// The next step under a rule. `fineStep` replaces the 1-minute step of the
/// schedule rule (the detail step of a detailed schedule); the other rules
/// ignore it.
int NextStep(StepRule rule, double elevation, int fineStep = 1);

/// Visible (in acquisition): elevation greater than 0. Exactly 0 is not.
inline bool IsVisible(double elevation) { return elevation > 0.0; }
/// Visible and not decayed (the elevation the pass rules go by is above 0).
inline bool IsVisible(const SatelliteState& state) { return IsVisible(PassElevation(state)); }

/// The scan clock: seconds and hundredths stay as they are; the minute moves on
/// by whole minutes, and each time it reaches 60 it loses 60 and AddOneHour
/// moves hour, day, month and year on.
class ScanClock {
public:
    explicit ScanClock(const CalendarTime& start) : m_time(start) {}

    const CalendarTime& time() const { return m_time; }
    /// Midnights (UTC day changes) crossed since the start.
    int elapsedDays() const { return m_elapsedDays; }

    /// Advances by `minutes` (>= 0).
    void Advance(int minutes);

private:
    CalendarTime m_time;
    int m_elapsedDays = 0;
};

/// Minutes and hours carried at 60.
struct Duration {
    int hours = 0;
    int minutes = 0;

    void Add(int stepMinutes);
};

/// True when the satellite rises within `limitMinutes` of `start`. A satellite
/// already at or above 0 degrees there (`startElevation` >= 0) is not rising:
/// false. Scans with the approach rule, first step 1 minute, until the
/// elevation's sign is the opposite of the start's or more than the limit has
/// been scanned. A decayed satellite never rises.
bool MinutesToAcquisition(OrbitModel& model, const CalendarTime& start, double startElevation,
                          int limitMinutes, const StationInfo& station);

/// The outcome of a next-event search: the minutes until the elevation changes
/// sign (a rise when it started below the horizon, a set otherwise), or
/// nothing when no event lies within 24 hours.
struct NextEvent {
    std::optional<int> minutes;
    SatelliteState state; ///< the state at the event (or at the last step scanned)
};

/// From `start`, where the elevation is `startElevation`, scans forward with the
/// approach rule (first step 1 minute) until the elevation has the opposite
/// sign or the hour counter of the scanned time reaches 24. An elevation of
/// exactly 0 at the start has no opposite sign: no event. A step at which the
/// satellite is decayed counts as an elevation of −90.
NextEvent NextEventSearch(OrbitModel& model, const CalendarTime& start, double startElevation,
                          const StationInfo& station);

/// One pass as the schedules report it.
struct PassRecord {
    CalendarTime aos;      ///< date and time (hour, minute) of the first visible step
    double aosAzimuth = 0;
    CalendarTime max;      ///< time of the step with the greatest elevation (the first of equals)
    double maxAzimuth = 0;
    double maxElevation = 0;
    CalendarTime los;      ///< time of the first step no longer visible
    double losAzimuth = 0;
    Duration duration;     ///< sum of the steps from the AOS step to the LOS step
};

/// Builds PassRecords from the steps of a schedule scan: feed it every
/// evaluated step in order, then the step length taken after it.
class PassAssembler {
public:
    enum class Event { None, Aos, Los };

    /// One evaluated step (a decayed satellite is not visible). At the first visible step (AOS) the pass starts with
    /// the AOS values, a duration of 0 and a maximum of 0; at every visible step
    /// a strictly greater elevation becomes the maximum; at the first step not
    /// visible after visible ones (LOS) the pass is complete (pass()).
    Event Observe(const CalendarTime& time, const SatelliteState& state);
    /// The step length that follows the last observed step.
    void Stepped(int minutes);

    bool inPass() const { return m_inPass; }
    /// The pass being built, or the last one completed.
    const PassRecord& pass() const { return m_pass; }

private:
    PassRecord m_pass;
    bool m_inPass = false;
};

} // namespace tarvik::orbit
