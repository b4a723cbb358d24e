#pragma once

#include <vector>

#include "map/MapTracker.h"
#include "orbit/CalendarTime.h"

namespace tarvik::map {

/// One timer tick of a text tracker over the satellites of a tracker: the clock
/// advances; every satellite is computed for the home station (never a
/// selected tracking station) and runs the acquisition and loss step and its
/// own next-pass search (`searches` holds one per satellite and grows to fit).
/// `localReading` is the PC clock, used in real time only.
void TextTrackerTick(MapTracker& tracker, std::vector<NextPassSearch>& searches,
                     const orbit::CalendarTime& localReading, TrackerAnnouncer& announcer);

/// One satellite's share of the tick after its state is known.
void TextTrackerSatelliteStep(MapTracker& tracker, int i, NextPassSearch& search, TrackerAnnouncer& announcer);

} // namespace tarvik::map
