/*
 * Steps a clock forward from a start time, evaluates the elevation at each stop and turns its sign
 * changes into rises, sets and pass records. Both searches choose the next step from the elevation
 * just seen, so they move by single minutes near the horizon and a reported event is the first
 * evaluated step past the crossing. PassAssembler does no scanning: its caller hands each
 * evaluated step to Observe, then the step length to Stepped.
 */
#include "orbit/PassPrediction.h"

#include <cmath>

#include "orbit/StationInfo.h"
#include "orbit/TimeUtil.h"

namespace tarvik::orbit {

namespace {

constexpr int kCoarseStep = 8;
constexpr int kMediumStep = 5;
constexpr double kFarAngle = 30.0;
constexpr double kNearAngle = 20.0;
constexpr int kMinutesPerHour = 60;
constexpr int kEventSearchHours = 24;

} // namespace

int NextStep(StepRule rule, double e, int fineStep)
{
    switch (rule) {
    case StepRule::Approach: {
        const double a = std::fabs(e);
        return a > kFarAngle ? kCoarseStep : (a > kNearAngle ? kMediumStep : 1);
    }
    // The sign counts here: at +50 degrees this rule returns the fine step, so a pass is sampled
    // closely, where Approach would skip 8 minutes.
    case StepRule::Schedule:
        return e < -kFarAngle ? kCoarseStep : (e < -kNearAngle ? kMediumStep : fineStep);
    case StepRule::SetSearch:
        return e > kFarAngle ? kCoarseStep : (e > kNearAngle ? kMediumStep : 1);
    }
    return 1;
}

void ScanClock::Advance(int minutes)
{
    int minute = m_time.minute + minutes;
    while (minute >= kMinutesPerHour) {
        minute -= kMinutesPerHour;
        // One hour at a time crosses at most one midnight, so comparing the day is enough: 23:58
        // plus 5 gives minute 63, then 00:03 with one elapsed day.
        const auto day = m_time.day;
        AddOneHour(m_time);
        if (m_time.day != day)
            ++m_elapsedDays;
    }
    m_time.minute = static_cast<std::uint16_t>(minute);
}

void Duration::Add(int stepMinutes)
{
    minutes += stepMinutes;
    hours += minutes / kMinutesPerHour;
    minutes %= kMinutesPerHour;
}

bool MinutesToAcquisition(OrbitModel& model, const CalendarTime& start, double startElevation,
                          int limitMinutes, const StationInfo& station)
{
    if (startElevation >= 0)
        return false;
    ScanClock clock(start);
    int total = 0;
    int step = 1;
    // A crossing found by a step that overshoots the limit does not count: with a limit of 10, a
    // 5-minute step from 9 reaches 14 and the result is false.
    while (total <= limitMinutes) {
        clock.Advance(step);
        total += step;
        const double e = PassElevation(ComputeVisibility(model, clock.time(), station));
        step = NextStep(StepRule::Approach, e);
        if (e * startElevation < 0)
            break;
    }
    return total <= limitMinutes;
}

NextEvent NextEventSearch(OrbitModel& model, const CalendarTime& start, double startElevation,
                          const StationInfo& station)
{
    NextEvent result;
    ScanClock clock(start);
    Duration scanned;
    int step = 1;
    while (scanned.hours < kEventSearchHours) {
        clock.Advance(step);
        scanned.Add(step);
        result.state = ComputeSatelliteState(model, clock.time(), station);
        const double e = PassElevation(result.state);
        if (e * startElevation < 0) {
            result.minutes = scanned.hours * kMinutesPerHour + scanned.minutes;
            return result;
        }
        step = NextStep(StepRule::Approach, e);
    }
    return result;
}

PassAssembler::Event PassAssembler::Observe(const CalendarTime& time, const SatelliteState& state)
{
    if (IsVisible(PassElevation(state))) {
        Event event = Event::None;
        if (!m_inPass) {
            m_inPass = true;
            m_pass = PassRecord();
            m_pass.aos = time;
            m_pass.aosAzimuth = state.azimuth;
            event = Event::Aos;
        }
        if (state.elevation > m_pass.maxElevation) {
            m_pass.maxElevation = state.elevation;
            m_pass.maxAzimuth = state.azimuth;
            m_pass.max = time;
        }
        return event;
    }
    if (!m_inPass)
        return Event::None;
    m_inPass = false;
    m_pass.los = time;
    m_pass.losAzimuth = state.azimuth;
    return Event::Los;
}

void PassAssembler::Stepped(int minutes)
{
    // The LOS step has already cleared m_inPass, so the step taken after it is not added to the
    // duration.
    if (m_inPass)
        m_pass.duration.Add(minutes);
}

} // namespace tarvik::orbit
