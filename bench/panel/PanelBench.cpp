// The per-tick cost of the text panel (lines built and compared) and of a
// text tracker's tick over many satellites (states for the home station,
// announcements and one pass search per satellite).

#include <benchmark/benchmark.h>

#include "map/TextPanel.h"
#include "map/TextTrackerRow.h"
#include "map/TextTrackerTick.h"

namespace {

using namespace tarvik;

orbit::SatelliteRecord Low(int i)
{
    orbit::SatelliteRecord r;
    r.name = "SAT-" + std::to_string(i);
    r.elements = {26354.5, 7.0 * i, 15.5, 51.6, 0.0005, 90, 100 + 11.0 * i, 50000, 0};
    r.beaconMHz = 145.8;
    return r;
}

class Quiet : public map::TrackerAnnouncer {
public:
    void Acquisition(double) override {}
    void LossOfSignal() override {}
    void ThreeMinuteWarning() override {}
};

void PanelLinesPerTick(benchmark::State& state)
{
    orbit::OrbitModel model(Low(1));
    orbit::StationInfo qth;
    qth.SetPosition(52, 5);
    map::TextPanel panel;
    orbit::CalendarTime t{2026, 12, 21, 10, 0, 0, 0};
    std::size_t drawn = 0;
    for (auto _ : state) {
        t.hundredths = std::uint16_t((t.hundredths + 5) % 100);
        if (t.hundredths == 0)
            t.second = std::uint16_t((t.second + 1) % 60);
        const auto s = orbit::ComputeSatelliteState(model, t, qth);
        drawn += panel.LinesToDraw(map::BuildPanelLines(t, s, {}, {}, 500), false).size();
    }
    state.counters["lines/tick"] = benchmark::Counter(double(drawn), benchmark::Counter::kAvgIterations);
}
BENCHMARK(PanelLinesPerTick);

void TextTrackerTick(benchmark::State& state)
{
    map::DisplayPreferences prefs;
    const map::TrigTable trig = map::BuildTrigTables();
    orbit::StationInfo qth;
    qth.SetPosition(52, 5);
    map::MapTracker tracker(prefs, trig, qth, map::ProjectionKind(6));
    for (int i = 0; i < state.range(0); ++i)
        tracker.AddSatellite(Low(i));
    tracker.Clock().SetTime({2026, 12, 21, 10, 0, 0, 0});
    std::vector<map::NextPassSearch> searches;
    Quiet quiet;
    const orbit::CalendarTime local{2026, 12, 21, 10, 0, 0, 0};
    for (auto _ : state) {
        map::TextTrackerTick(tracker, searches, local, quiet);
        for (int i = 0; i < tracker.Count(); ++i) {
            const auto& sat = tracker.Satellites()[std::size_t(i)];
            benchmark::DoNotOptimize(map::BuildTrackerCells(sat.Name(), local, sat.state, {}, true));
        }
    }
}
BENCHMARK(TextTrackerTick)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
