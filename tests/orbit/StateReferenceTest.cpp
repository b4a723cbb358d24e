// Every field of the state against a second, plain transcription of the
// algorithm (tests/fixtures/orbit/state_reference.csv, made by
// tools/make_state_fixture.py): four sets with decay, beacon, attitude and
// modes, three stations, instants before and after epoch. The SGP4 check
// only sees positions to some km; this one holds the Doppler shift, squint,
// sun angle, illumination, umbral distance, eclipse, phase, orbit number and
// mode to rounding.

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "orbit/SatelliteState.h"
#include "tests/orbit/OrbitTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace tarvik::orbit;
using namespace tarvik::orbit::test;

namespace {

std::vector<std::string> Split(const std::string& line)
{
    std::vector<std::string> fields;
    std::stringstream in(line);
    std::string field;
    while (std::getline(in, field, ','))
        fields.push_back(field);
    if (!line.empty() && line.back() == ',')
        fields.emplace_back();
    return fields;
}

} // namespace

TEST(StateReference, EveryFieldAgreesWithTheSecondTranscription)
{
    std::stringstream in(tarvik::test::ReadText(tarvik::test::Fixture("orbit/state_reference.csv")));
    std::vector<OrbitModel> models;
    std::vector<std::string> names;
    int states = 0;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        const auto f = Split(line);
        auto num = [&](std::size_t i) { return std::stod(f.at(i)); };
        if (f[0] == "set") {
            SatelliteRecord r;
            r.name = f[1];
            r.elements = {num(2), num(3), num(4), num(5), num(6), num(7), num(8), num(9), num(10)};
            r.beaconMHz = num(11);
            r.attitudeLat = num(12);
            r.attitudeLon = num(13);
            for (std::size_t k = 0; k < 4; ++k) {
                r.modes[k].name = f.at(14 + 3 * k);
                r.modes[k].phaseFrom = static_cast<std::int16_t>(num(15 + 3 * k));
                r.modes[k].phaseTo = static_cast<std::int16_t>(num(16 + 3 * k));
            }
            models.emplace_back(r);
            names.push_back(r.name);
            continue;
        }
        ASSERT_EQ(f[0], "state");
        ASSERT_EQ(f[1], names.back());
        const CalendarTime t = Utc(static_cast<int>(num(5)), static_cast<int>(num(6)), static_cast<int>(num(7)),
                                   static_cast<int>(num(8)), static_cast<int>(num(9)), static_cast<int>(num(10)),
                                   static_cast<int>(num(11)));
        const SatelliteState s = ComputeSatelliteState(models.back(), t, num(2), num(3), num(4));
        SCOPED_TRACE(line.substr(0, 60));
        constexpr double kDeg = 1e-7, kKm = 1e-6;
        EXPECT_NEAR(s.azimuth, num(12), kDeg);
        EXPECT_NEAR(s.elevation, num(13), kDeg);
        EXPECT_NEAR(s.rangeKm, num(14), kKm);
        EXPECT_NEAR(s.heightKm, num(15), kKm);
        EXPECT_NEAR(s.dopplerHz, num(16), 1e-3);
        EXPECT_EQ(s.phase, num(17));
        EXPECT_NEAR(s.subLat, num(18), kDeg);
        EXPECT_NEAR(s.subLon, num(19), kDeg);
        EXPECT_EQ(s.orbitNumber, num(20));
        EXPECT_NEAR(s.squint, num(21), kDeg);
        EXPECT_NEAR(s.illumination, num(22), 1e-6);
        EXPECT_NEAR(s.sunBeta, num(23), kDeg);
        EXPECT_NEAR(s.sunAngle, num(24), kDeg);
        EXPECT_NEAR(s.umbralDistance, num(25), 1e-9);
        EXPECT_EQ(s.eclipse, num(26));
        EXPECT_NEAR(s.orbitX, num(27), kKm);
        EXPECT_NEAR(s.orbitY, num(28), kKm);
        EXPECT_EQ(s.modeName, f.at(29));
        ++states;
    }
    EXPECT_EQ(states, 48);
}
