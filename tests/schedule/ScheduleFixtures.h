#pragma once

#include <string>
#include <vector>

#include "orbit/SatelliteRecord.h"
#include "orbit/Schedule.h"
#include "orbit/StationInfo.h"

namespace tarvik::test {

/// The sets of tests/fixtures/schedule/passes.tle by normalised name: "Ao-7",
/// "Meteosat-9 (msg-2)" (geostationary, in view from the station),
/// "Iss (zarya)". Epochs of 20 January 2018.
orbit::SatelliteRecord PassSet(const std::string& name);

/// A set of the shipped data/amateur.tle by normalised name ("Osnsat": a
/// January 2018 set with a large decay rate, below the surface from about
/// 20 January 2018 on).
orbit::SatelliteRecord AmateurSet(const std::string& name);

/// The sample station: Tallinn, 59°26' N 24°45' E, 30 m.
orbit::StationInfo SampleStation();

/// 2018 as the dialogs carry it (two digits), UTC.
orbit::CalendarTime At(int month, int day, int hour, int minute);

/// Runs a schedule to the end and returns its lines.
std::vector<std::string> RunToEnd(const orbit::ScheduleRequest& request);

} // namespace tarvik::test
