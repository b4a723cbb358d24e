#include "map/TextTrackerTick.h"

#include "orbit/SatelliteState.h"

namespace tarvik::map {

namespace {

orbit::SatelliteState StateForQth(TrackedSatellite& sat, const orbit::CalendarTime& t, const orbit::StationInfo& qth)
{
    return TrackedStateAt(sat.model, t, qth.latitude, qth.longitude, qth.heightM);
}

} // namespace

void TextTrackerSatelliteStep(MapTracker& tracker, int i, NextPassSearch& search, TrackerAnnouncer& announcer)
{
    TrackedSatellite& sat = tracker.Satellites()[std::size_t(i)];
    const DisplayPreferences& prefs = tracker.Prefs();
    const bool realTime = tracker.Clock().mode == ClockMode::RealTime;
    const bool mayWarn = !prefs.warningsPrimaryOnly || i == tracker.Primary();
    AnnounceHorizon(sat, prefs.beepOnAcquisition, realTime && mayWarn, announcer);
    const orbit::StationInfo& qth = tracker.Qth();
    const StateAtInstant stateAt = [&qth](TrackedSatellite& s, const orbit::CalendarTime& t) {
        return StateForQth(s, t, qth);
    };
    NextPassSearchStep(sat, search, tracker.Clock(), prefs.nextRise, stateAt, kSearchStepsPerTick);
}

void TextTrackerTick(MapTracker& tracker, std::vector<NextPassSearch>& searches,
                     const orbit::CalendarTime& localReading, TrackerAnnouncer& announcer)
{
    if (tracker.Count() == 0)
        return;
    if (searches.size() < std::size_t(tracker.Count()))
        searches.resize(std::size_t(tracker.Count()));
    if (AdvanceClock(tracker.Clock(), localReading, tracker.Qth()).minuteChanged)
        CountdownMinute(tracker.Satellites(), tracker.Primary(), tracker.Prefs().warningsPrimaryOnly, announcer);
    const orbit::CalendarTime now = tracker.Clock().Time();
    for (int i = 0; i < tracker.Count(); ++i) {
        TrackedSatellite& sat = tracker.Satellites()[std::size_t(i)];
        sat.state = StateForQth(sat, now, tracker.Qth());
        TextTrackerSatelliteStep(tracker, i, searches[std::size_t(i)], announcer);
    }
}

} // namespace tarvik::map
