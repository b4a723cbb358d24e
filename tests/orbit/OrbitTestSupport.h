#pragma once

#include <string>
#include <vector>

#include "orbit/CalendarTime.h"
#include "orbit/SatelliteRecord.h"

namespace tarvik::orbit::test {

/// A record with the given elements and no beacon, attitude or modes.
SatelliteRecord MakeRecord(const std::string& name, const KeplerElements& elements);

/// A UTC instant.
CalendarTime Utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int hundredths = 0);

/// One SGP4 reference sample of tests/fixtures/orbit/sgp4_reference.csv.
struct Sgp4Sample {
    CalendarTime utc;
    double subLat = 0, subLon = 0, azimuth = 0, elevation = 0, rangeKm = 0;
};

struct Sgp4Set {
    SatelliteRecord record;
    std::vector<Sgp4Sample> samples;
};

struct Sgp4Reference {
    double stationLat = 0, stationLon = 0, stationHeightM = 0;
    std::vector<Sgp4Set> sets;
};

/// Reads the fixture made by tools/make_sgp4_fixture.py.
Sgp4Reference LoadSgp4Reference();

} // namespace tarvik::orbit::test
