// The steps of a tick that the map window and the text tracker share: the
// next-pass search, the rise and set announcements and the countdown minute.

#include <cmath>

#include "map/MapTracker.h"
#include "orbit/TimeUtil.h"

namespace tarvik::map {

bool NextPassSearchStep(TrackedSatellite& sat, NextPassSearch& s, const MapClock& clock, bool nextRise,
                        const StateAtInstant& stateAt, int budget)
{
    if (!nextRise) {
        sat.countdownHours = -1;
        s.running = false;
        return false;
    }
    const double e = sat.state.elevation;
    const bool restart = sat.countdownHours == -1 || (e < 0) != (s.startElevation < 0) || !s.running;
    if (restart) {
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
        return restart;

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

    while (!s.found && sat.countdownHours < 24 && budget-- > 0) {
        advance(sat.countdownHours, sat.countdownMinutes);
        const double at = stateAt(sat, s.time).elevation;
        s.step = std::int16_t(ApproachStep(at));
        if (at * e < 0) {
            s.found = true;
            s.step = 1;
        }
    }
    if (!s.found || e >= 0)
        return restart;
    // Below the horizon with a rise found: how long the coming pass lasts.
    while (!s.durationDone && budget-- > 0) {
        advance(s.durationHours, s.durationMinutes);
        const double at = stateAt(sat, s.time).elevation;
        s.step = std::int16_t(ApproachStep(at));
        if (at < 0 || s.durationHours >= 12)
            s.durationDone = true;
    }
    return restart;
}

void AnnounceHorizon(TrackedSatellite& sat, bool beepOnAcquisition, bool announce, TrackerAnnouncer& announcer)
{
    const double e = sat.state.elevation;
    const double p = sat.lastElevation;
    if (e > 0 && p < 0 && announce) {
        announcer.PassPoint(sat, orbit::PassEventKind::Aos);
        if (beepOnAcquisition)
            announcer.Acquisition(sat.state.azimuth);
    }
    if (e < 0 && p > 0 && std::fabs(p) < 100 && announce) {
        announcer.LossOfSignal();
        announcer.PassPoint(sat, orbit::PassEventKind::Los);
    }
    sat.lastElevation = e;
}

void CountdownMinute(std::vector<TrackedSatellite>& satellites, int primary, bool primaryOnly,
                     TrackerAnnouncer& announcer)
{
    for (int i = 0; i < int(satellites.size()); ++i) {
        TrackedSatellite& s = satellites[std::size_t(i)];
        if (s.countdownHours < 0)
            continue;
        if (--s.countdownMinutes < 0) {
            s.countdownMinutes = 59;
            --s.countdownHours;
        }
        if (s.countdownHours == 0 && s.countdownMinutes == 3 && s.lastElevation < 0 && (!primaryOnly || i == primary)) {
            announcer.ThreeMinuteWarning();
            announcer.PassPoint(s, orbit::PassEventKind::AosSoon);
        }
    }
}

} // namespace tarvik::map
