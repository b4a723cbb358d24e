#include "map/TextTrackerTick.h"

#include <cmath>

#include "orbit/SatelliteState.h"
#include "orbit/TimeUtil.h"

namespace tarvik::map {

namespace {

orbit::SatelliteState StateForQth(TrackedSatellite& sat, const orbit::CalendarTime& t, const orbit::StationInfo& qth)
{
    return TrackedStateAt(sat.model, t, qth.latitude, qth.longitude, qth.heightM);
}

void CountdownMinute(MapTracker& tracker, TrackerAnnouncer& announcer)
{
    const bool primaryOnly = tracker.Prefs().warningsPrimaryOnly;
    for (int i = 0; i < tracker.Count(); ++i) {
        TrackedSatellite& s = tracker.Satellites()[std::size_t(i)];
        if (s.countdownHours < 0)
            continue;
        if (--s.countdownMinutes < 0) {
            s.countdownMinutes = 59;
            --s.countdownHours;
        }
        if (s.countdownHours == 0 && s.countdownMinutes == 3 && s.lastElevation < 0
            && (!primaryOnly || i == tracker.Primary()))
            announcer.ThreeMinuteWarning();
    }
}

void NextPassStep(MapTracker& tracker, TrackedSatellite& sat, NextPassSearch& s)
{
    if (!tracker.Prefs().nextRise) {
        sat.countdownHours = -1;
        s.running = false;
        return;
    }
    const MapClock& clock = tracker.Clock();
    const double e = sat.state.elevation;
    if (sat.countdownHours == -1 || (e < 0) != (s.startElevation < 0) || !s.running) {
        s.time = orbit::CalendarTime{std::uint16_t(clock.year), std::uint16_t(clock.month), std::uint16_t(clock.day),
                                     std::uint16_t(clock.hour), std::uint16_t(clock.minute), 0, 0};
        sat.countdownHours = 0;
        sat.countdownMinutes = 0;
        s.durationHours = 0;
        s.durationMinutes = 0;
        s.found = false;
        s.durationDone = false;
        s.startElevation = e;
        s.step = 1;
        s.running = true;
    }
    if (clock.mode != ClockMode::RealTime)
        return;

    auto advance = [&s](std::int16_t& hours, std::int16_t& minutes) {
        s.time.minute = std::uint16_t(s.time.minute + s.step);
        while (s.time.minute >= 60) {
            s.time.minute = std::uint16_t(s.time.minute - 60);
            orbit::AddOneHour(s.time);
        }
        minutes = std::int16_t(minutes + s.step);
        while (minutes >= 60) {
            minutes = std::int16_t(minutes - 60);
            ++hours;
        }
    };

    int budget = kSearchStepsPerTick;
    while (!s.found && sat.countdownHours < 24 && budget-- > 0) {
        advance(sat.countdownHours, sat.countdownMinutes);
        const double at = StateForQth(sat, s.time, tracker.Qth()).elevation;
        s.step = std::int16_t(ApproachStep(at));
        if (at * e < 0) {
            s.found = true;
            s.step = 1;
        }
    }
    if (!s.found || e >= 0)
        return;
    while (!s.durationDone && budget-- > 0) {
        advance(s.durationHours, s.durationMinutes);
        const double at = StateForQth(sat, s.time, tracker.Qth()).elevation;
        s.step = std::int16_t(ApproachStep(at));
        if (at < 0 || s.durationHours >= 12)
            s.durationDone = true;
    }
}

} // namespace

void TextTrackerSatelliteStep(MapTracker& tracker, int i, NextPassSearch& search, TrackerAnnouncer& announcer)
{
    TrackedSatellite& sat = tracker.Satellites()[std::size_t(i)];
    const double e = sat.state.elevation;
    const double p = sat.lastElevation;
    const DisplayPreferences& prefs = tracker.Prefs();
    const bool realTime = tracker.Clock().mode == ClockMode::RealTime;
    const bool mayWarn = !prefs.warningsPrimaryOnly || i == tracker.Primary();
    if (e > 0 && p < 0 && prefs.beepOnAcquisition && realTime && mayWarn)
        announcer.Acquisition(sat.state.azimuth);
    if (e < 0 && p > 0 && std::fabs(p) < 100 && realTime && mayWarn)
        announcer.LossOfSignal();
    sat.lastElevation = e;
    NextPassStep(tracker, sat, search);
}

void TextTrackerTick(MapTracker& tracker, std::vector<NextPassSearch>& searches,
                     const orbit::CalendarTime& localReading, TrackerAnnouncer& announcer)
{
    if (tracker.Count() == 0)
        return;
    if (searches.size() < std::size_t(tracker.Count()))
        searches.resize(std::size_t(tracker.Count()));
    if (AdvanceClock(tracker.Clock(), localReading, tracker.Qth()).minuteChanged)
        CountdownMinute(tracker, announcer);
    const orbit::CalendarTime now = tracker.Clock().Time();
    for (int i = 0; i < tracker.Count(); ++i) {
        TrackedSatellite& sat = tracker.Satellites()[std::size_t(i)];
        sat.state = StateForQth(sat, now, tracker.Qth());
        TextTrackerSatelliteStep(tracker, i, searches[std::size_t(i)], announcer);
    }
}

} // namespace tarvik::map
