#pragma once

#include "orbit/OrbitModel.h"
#include "orbit/SatelliteState.h"

namespace tarvik::orbit {

/// How many of the following whole minutes the satellite is certain to stay
/// below the horizon, from the state just computed for it (`state`, at T days
/// after epoch, with the model's station vectors of that computation). At most
/// `maxMinutes`; 0 when it is visible or no bound can be given.
///
/// The bound: the satellite can rise only once the angle between its
/// geocentric direction and the station's up vector is below arccos(O·U /
/// rmax), rmax the largest radius the orbit reaches; that direction turns no
/// faster than the orbital motion at perigee plus the precession of perigee and
/// node plus the Earth's rotation. Rates and radius are taken generously for a
/// day around T and a margin is kept, so a minute passed over is one whose
/// state shows the satellite below the horizon: a scan that skips those minutes
/// reports exactly what it would report evaluating every one.
int HiddenMinutesAhead(const OrbitModel& model, const VisibilityState& state, double T, int maxMinutes);
int HiddenMinutesAhead(const OrbitModel& model, const SatelliteState& state, double T, int maxMinutes);

/// The other way round: how many of the following whole minutes the
/// satellite is certain to stay above the horizon and not decayed, from the
/// state just computed for it (0 when it is not visible, decayed, or no bound
/// can be given; always 0 under SGP4). The bound: it stays visible while the
/// angle between its geocentric direction and the station's up vector stays
/// below arccos(O·U / rmin), rmin the smallest radius the orbit reaches (taken
/// generously, and above the surface), with the same rates and margin.
int VisibleMinutesAhead(const OrbitModel& model, const VisibilityState& state, double T, int maxMinutes);

} // namespace tarvik::orbit
