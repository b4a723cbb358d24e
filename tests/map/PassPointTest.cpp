// The announcement points hand their satellite on for the desktop notices
// and the pass command: at every rise and set that may be announced (the beep
// preference decides only the voice), and at the three-minute warning.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "map/MapTracker.h"

namespace tarvik::map {
namespace {

orbit::SatelliteRecord Record(const std::string& name)
{
    orbit::SatelliteRecord r;
    r.name = name;
    r.elements = {26354.5, 40.0, 15.5, 51.6, 0.0005, 90, 100, 50000, 0};
    return r;
}

struct Recording : TrackerAnnouncer {
    void Acquisition(double) override { said.push_back("voice AOS"); }
    void LossOfSignal() override { said.push_back("voice LOS"); }
    void ThreeMinuteWarning() override { said.push_back("voice 3 min"); }
    void PassPoint(const TrackedSatellite& sat, orbit::PassEventKind kind) override
    {
        said.push_back(std::string(orbit::PassEventName(kind)) + " " + sat.Name());
    }
    std::vector<std::string> said;
};

TEST(PassPoint, RisesAndSetsThatMayBeAnnouncedNameTheirSatellite)
{
    struct Case {
        const char* what;
        double last, now;
        bool beep, announce;
        std::vector<std::string> said;
    };
    const Case cases[] = {
        {"a rise", -0.1, 0.2, true, true, {"AOS Fo-29", "voice AOS"}},
        {"a rise without the beep", -0.1, 0.2, false, true, {"AOS Fo-29"}},
        {"a rise not announced (not real time)", -0.1, 0.2, true, false, {}},
        {"a set", 0.3, -0.1, true, true, {"voice LOS", "LOS Fo-29"}},
        {"a set not announced", 0.3, -0.1, true, false, {}},
        {"a set after an unknown elevation", kUnknownElevation, -0.1, true, true, {}},
        {"no crossing", 5, 6, true, true, {}},
    };
    for (const Case& c : cases) {
        TrackedSatellite sat(Record("Fo-29"));
        sat.lastElevation = c.last;
        sat.state.elevation = c.now;
        Recording r;
        AnnounceHorizon(sat, c.beep, c.announce, r);
        EXPECT_EQ(r.said, c.said) << c.what;
        EXPECT_EQ(sat.lastElevation, c.now) << c.what;
    }
}

TEST(PassPoint, TheThreeMinuteWarningNamesItsSatellite)
{
    std::vector<TrackedSatellite> satellites;
    for (const char* name : {"Fo-29", "Ao-7", "So-50"}) {
        satellites.emplace_back(Record(name));
        satellites.back().countdownHours = 0;
        satellites.back().countdownMinutes = 4;
        satellites.back().lastElevation = -10;
    }
    satellites[2].lastElevation = 10; // in view: its countdown is to the set
    Recording all;
    CountdownMinute(satellites, 1, false, all);
    EXPECT_EQ(all.said, (std::vector<std::string>{"voice 3 min", "AOS_SOON Fo-29", "voice 3 min", "AOS_SOON Ao-7"}));
    for (auto& s : satellites)
        s.countdownMinutes = 4;
    Recording primary;
    CountdownMinute(satellites, 1, true, primary);
    EXPECT_EQ(primary.said, (std::vector<std::string>{"voice 3 min", "AOS_SOON Ao-7"}));
}

} // namespace
} // namespace tarvik::map
