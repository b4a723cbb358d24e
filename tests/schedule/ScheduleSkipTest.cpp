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

// Every minute the in-view bound passes over must really be above the horizon
// and not decayed, for the same orbits and stations, and for the shipped sets
// in 2026 (Osnsat decayed among them).
TEST(VisibleMinutes, PassesOnlyOverMinutesInView)
{
    std::vector<SatelliteRecord> sats;
    for (const auto& path : {tarvik::test::Fixture("schedule/varied_every_tenth.tle"), tarvik::test::DataFile("amateur.tle")})
        for (const auto& set : ReadTwoLineSets(tarvik::test::ReadText(path)))
            if (set.valid)
                sats.push_back(NewElementRecord(set.name, set.elements));
    StationInfo south;
    south.SetPosition(-33.9, 18.4);
    south.heightM = 1500;
    StationInfo pole;
    pole.SetPosition(89.5, 0);
    for (const StationInfo& station : {tarvik::test::SampleStation(), south, pole}) {
        for (const CalendarTime start : {tarvik::test::At(1, 21, 0, 0), CalendarTime{26, 3, 1, 0, 0, 0, 0}}) {
            long visible = 0, passedOver = 0;
            for (const auto& record : sats) {
                OrbitModel model(record);
                ScanClock clock(start);
                std::vector<VisibilityState> states;
                for (int m = 0; m < 2880; ++m) {
                    states.push_back(ComputeVisibility(model, clock.time(), station));
                    clock.Advance(1);
                }
                ScanClock scan(start);
                for (int m = 0; m < 1440; ++m, scan.Advance(1)) {
                    const VisibilityState v = ComputeVisibility(model, scan.time(), station);
                    const int k = VisibleMinutesAhead(model, v, model.TimeSinceEpoch(scan.time()), 1440);
                    visible += IsVisible(PassElevation(v));
                    passedOver += k;
                    for (int j = 1; j <= k; ++j)
                        ASSERT_TRUE(IsVisible(PassElevation(states[static_cast<std::size_t>(m + j)])))
                            << record.name << " minute " << m << " skip " << k;
                }
            }
            // Worth having: most minutes in view of the high orbits are passed over.
            EXPECT_GT(passedOver, visible) << station.latitude;
        }
    }
}
