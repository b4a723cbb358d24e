/*
 * Builds satellite records and times for the orbit tests and loads the SGP4 reference data from a
 * CSV fixture. The loader goes through the rows once and picks the action by the first column: the
 * station's place, a new element set, or a sample for the latest set. Rows therefore depend on
 * their order, and a sample has to follow the set it names.
 */
#include "tests/orbit/OrbitTestSupport.h"

#include <sstream>
#include <stdexcept>

#include "tests/support/TestSupport.h"

namespace tarvik::orbit::test {

SatelliteRecord MakeRecord(const std::string& name, const KeplerElements& elements)
{
    SatelliteRecord r;
    r.name = name;
    r.elements = elements;
    return r;
}

CalendarTime Utc(int year, int month, int day, int hour, int minute, int second, int hundredths)
{
    CalendarTime t;
    t.year = static_cast<std::uint16_t>(year);
    t.month = static_cast<std::uint16_t>(month);
    t.day = static_cast<std::uint16_t>(day);
    t.hour = static_cast<std::uint16_t>(hour);
    t.minute = static_cast<std::uint16_t>(minute);
    t.second = static_cast<std::uint16_t>(second);
    t.hundredths = static_cast<std::uint16_t>(hundredths);
    return t;
}

namespace {

std::vector<std::string> SplitCsv(const std::string& line)
{
    std::vector<std::string> fields;
    std::stringstream in(line);
    std::string field;
    // An empty field between two commas is kept, so later columns hold their place, but an empty
    // one after a final comma is dropped.
    while (std::getline(in, field, ','))
        fields.push_back(field);
    return fields;
}

} // namespace

Sgp4Reference LoadSgp4Reference()
{
    std::stringstream in(tarvik::test::ReadText(tarvik::test::Fixture("orbit/sgp4_reference.csv")));
    Sgp4Reference ref;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        const auto f = SplitCsv(line);
        // A missing column makes at throw and text that is no number makes stod throw, so a broken
        // fixture stops the test instead of giving zeros.
        auto num = [&](std::size_t i) { return std::stod(f.at(i)); };
        if (f[0] == "station") {
            ref.stationLat = num(1);
            ref.stationLon = num(2);
            ref.stationHeightM = num(3);
        } else if (f[0] == "set") {
            KeplerElements e;
            e.epoch = num(2);
            e.meanAnomaly = num(3);
            e.meanMotion = num(4);
            e.inclination = num(5);
            e.eccentricity = num(6);
            e.argPerigee = num(7);
            e.raan = num(8);
            e.epochRev = num(9);
            e.decayRate = num(10);
            // The set starts without samples; the rows after it fill them in.
            ref.sets.push_back({MakeRecord(f[1], e), {}});
        } else if (f[0] == "sample") {
            // Checking the name as well catches a sample that has slipped under another
            // satellite's set.
            if (ref.sets.empty() || ref.sets.back().record.name != f[1])
                throw std::runtime_error("sample before its set: " + line);
            Sgp4Sample s;
            s.utc = Utc(static_cast<int>(num(2)), static_cast<int>(num(3)), static_cast<int>(num(4)),
                        static_cast<int>(num(5)), static_cast<int>(num(6)), static_cast<int>(num(7)));
            s.subLat = num(8);
            s.subLon = num(9);
            s.azimuth = num(10);
            s.elevation = num(11);
            s.rangeKm = num(12);
            ref.sets.back().samples.push_back(s);
        } else {
            // A mistyped row type is reported, since skipping it would quietly leave reference
            // data untested.
            throw std::runtime_error("unknown line: " + line);
        }
    }
    return ref;
}

} // namespace tarvik::orbit::test
