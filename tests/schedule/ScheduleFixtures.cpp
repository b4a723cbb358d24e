/*
 * Supplies the schedule tests with fixed input: element sets looked up by name in two files, one
 * station, times in 2018, and a runner that collects a report's lines. A lookup reads its file
 * anew on each call and throws when no valid set has the name, so a changed data file shows up as
 * an error and not as an empty satellite.
 */
#include "tests/schedule/ScheduleFixtures.h"

#include <stdexcept>

#include "orbit/TwoLineReader.h"
#include "tests/support/TestSupport.h"

namespace tarvik::test {

orbit::SatelliteRecord PassSet(const std::string& name)
{
    for (const auto& set : orbit::ReadTwoLineSets(ReadText(Fixture("schedule/passes.tle"))))
        if (set.name == name && set.valid)
            return orbit::NewElementRecord(set.name, set.elements);
    throw std::runtime_error("no set " + name + " in schedule/passes.tle");
}

orbit::SatelliteRecord AmateurSet(const std::string& name)
{
    for (const auto& set : orbit::ReadTwoLineSets(ReadText(DataFile("amateur.tle"))))
        if (set.name == name && set.valid)
            return orbit::NewElementRecord(set.name, set.elements);
    throw std::runtime_error("no set " + name + " in data/amateur.tle");
}

orbit::StationInfo SampleStation()
{
    orbit::StationInfo station;
    station.location = "Tallinn";
    // 59 + 26/60 is about 59.4333 degrees; 24.75 is 24 degrees 45 minutes.
    station.SetPosition(59.0 + 26.0 / 60.0, 24.75);
    station.heightM = 30;
    station.timeZoneHours = 2;
    return station;
}

orbit::CalendarTime At(int month, int day, int hour, int minute)
{
    // Brace initialisation refuses a narrowing int, hence the casts.
    return {18, static_cast<std::uint16_t>(month), static_cast<std::uint16_t>(day),
            static_cast<std::uint16_t>(hour), static_cast<std::uint16_t>(minute), 0, 0};
}

std::vector<std::string> RunToEnd(const orbit::ScheduleRequest& request)
{
    std::vector<std::string> lines;
    // Both callbacks return true throughout, so neither stops the run early.
    orbit::RunSchedule(
        request,
        [&lines](std::string_view line) {
            lines.emplace_back(line);
            return true;
        },
        [] { return true; });
    return lines;
}

} // namespace tarvik::test
