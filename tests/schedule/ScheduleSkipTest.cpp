#include <gtest/gtest.h>

#include "orbit/OrbitModel.h"
#include "orbit/PassPrediction.h"
#include "orbit/SatelliteState.h"
#include "orbit/ScheduleSkip.h"
#include "orbit/TwoLineReader.h"
#include "tests/schedule/ScheduleFixtures.h"
#include "tests/support/TestSupport.h"

using namespace tarvik::orbit;

// Every minute the bound passes over must really be below the horizon, for
// orbits of every kind (low, navigation, geostationary, Molniya) and for a
// station in the south too.
TEST(HiddenMinutes, PassesOnlyOverMinutesBelowTheHorizon)
{
    std::vector<SatelliteRecord> sats;
    for (const auto& set : ReadTwoLineSets(tarvik::test::ReadText(tarvik::test::Fixture("schedule/varied_every_tenth.tle"))))
        if (set.valid)
            sats.push_back(NewElementRecord(set.name, set.elements));
    ASSERT_GT(sats.size(), 90u);

    StationInfo south;
    south.SetPosition(-33.9, 18.4);
    south.heightM = 1500;
    for (const StationInfo& station : {tarvik::test::SampleStation(), south}) {
        long evaluated = 0, passedOver = 0;
        for (const auto& record : sats) {
            OrbitModel model(record);
            ScanClock clock(tarvik::test::At(1, 21, 0, 0));
            std::vector<SatelliteState> states;
            for (int m = 0; m < 2880; ++m) {
                states.push_back(ComputeSatelliteState(model, clock.time(), station));
                clock.Advance(1);
            }
            ScanClock scan(tarvik::test::At(1, 21, 0, 0));
            for (int m = 0; m < 1440; ++m, scan.Advance(1)) {
                const SatelliteState s = ComputeSatelliteState(model, scan.time(), station);
                const int k = HiddenMinutesAhead(model, s, model.TimeSinceEpoch(scan.time()), 1440);
                ++evaluated;
                passedOver += k;
                for (int j = 1; j <= k; ++j)
                    ASSERT_LE(states[static_cast<std::size_t>(m + j)].elevation, 0.0)
                        << record.name << " minute " << m << " skip " << k;
            }
        }
        // The bound is worth having: most minutes far from a pass are passed over.
        EXPECT_GT(passedOver, evaluated * 5) << station.latitude;
    }
}
