// One timer tick of a 1920 x 1080 map window with 1, 100 and 1999 moving
// satellites, with the old drawing and with the new, and one full redraw,
// on the offscreen platform.

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdlib>

#include "map/TrackAhead.h"
#include "map/ui/MapWindow.h"
#include "tests/map_ui/MapTestFrame.h"

namespace {

using namespace tarvik;

std::unique_ptr<map::ui::MapWindow> OpenWindow(map::test::MapTestFrame& frame, int satellites,
                                               map::ProjectionKind projection)
{
    std::vector<orbit::SatelliteRecord> records;
    for (int i = 0; i < satellites; ++i)
        records.push_back(map::test::LowSatellite("SAT-" + std::to_string(i), 360.0 * i / satellites,
                                                  std::fmod(100 + 37.0 * i, 360.0)));
    auto w = std::make_unique<map::ui::MapWindow>(frame, frame.Resources(), records, projection);
    w->resize(1920, 1080);
    orbit::CalendarTime t;
    t.year = 2026;
    t.month = 12;
    t.day = 21;
    t.hour = 10;
    w->Tracker().Clock().SetTime(t);
    // Fast forward: every tick moves every satellite.
    for (int i = 0; i < 4; ++i)
        w->PressButton(map::ui::kButtonForward);
    w->EnsureMapImage();
    return w;
}

// The drawing of a tick: 0 the old rules (no antialiasing, no night shading,
// no terminator; labels and small traces as always), 1 all the new drawing
// (antialiased, night shading, the sun and its terminator), 2 the same at
// 1.5 image pixels a window pixel.
void BM_TimerTick(benchmark::State& state)
{
    map::test::MapTestFrame frame;
    frame.LoadShippedWorld();
    const int drawing = int(state.range(1));
    frame.State().displayPreferences.sunTerminator = drawing != 0;
    frame.Resources().antialiased = drawing != 0;
    frame.Resources().nightShading = drawing != 0;
    auto w = OpenWindow(frame, int(state.range(0)), map::ProjectionKind::Mercator);
    if (drawing == 2)
        w->SetDeviceScale(1.5);
    w->EnsureMapImage();
    w->TimerTick();
    std::size_t labels = 0;
    for (auto _ : state) {
        w->TimerTick();
        labels += w->LabelBoxes().size();
    }
    state.counters["labels"] = benchmark::Counter(double(labels) / double(state.iterations()));
}
BENCHMARK(BM_TimerTick)
    ->ArgsProduct({{1, 100, 1999}, {0, 1, 2}})
    ->ArgNames({"satellites", "drawing"})
    ->Unit(benchmark::kMillisecond);

// A tick of 1,999 satellites with all the new drawing and the ground track
// ahead (range 0: revolutions). Range 1 = 0: the usual rule, the primary's
// track, while the clock runs fast (every tick a new minute: computed every
// tick). Range 1 = 1: the track of every one of the 1,999 drawn each tick,
// computed once (ticks within one minute, every satellite drawn again).
void BM_TimerTickTrackAhead(benchmark::State& state)
{
    map::test::MapTestFrame frame;
    frame.LoadShippedWorld();
    frame.State().displayPreferences.sunTerminator = true;
    frame.Resources().antialiased = true;
    frame.Resources().nightShading = true;
    frame.Resources().trackAhead = int(state.range(0));
    const bool all = state.range(1) != 0;
    auto w = OpenWindow(frame, 1999, map::ProjectionKind::Mercator);
    if (all) {
        w->Tracker().SetTrackAheadAllUpTo(map::kMapSatelliteLimit);
        map::PressPause(w->Tracker().Clock());
    }
    w->EnsureMapImage();
    w->TimerTick();
    for (auto _ : state) {
        if (all)
            w->Tracker().Satellites().front().last.x = map::kForceRedrawX;
        w->TimerTick();
    }
    state.counters["tracks"] = double(w->Tracker().TracksAhead().size());
    state.counters["computed"] = double(w->Tracker().TrackAheadComputations());
}
BENCHMARK(BM_TimerTickTrackAhead)
    ->ArgsProduct({{0, 1, 3}, {0, 1}})
    ->ArgNames({"revolutions", "all"})
    ->Unit(benchmark::kMillisecond);

// One minute's tracks ahead (three revolutions) of 1,999 satellites.
void BM_TrackAheadCompute(benchmark::State& state)
{
    std::vector<orbit::OrbitModel> models;
    for (int i = 0; i < 1999; ++i)
        models.emplace_back(map::test::LowSatellite("SAT-" + std::to_string(i), 360.0 * i / 1999,
                                                    std::fmod(100 + 37.0 * i, 360.0)));
    map::TrackAhead track;
    const orbit::CalendarTime t{2026, 12, 21, 10, 0, 0, 0};
    for (auto _ : state)
        for (auto& m : models) {
            map::ComputeTrackAhead(m, t, int(state.range(0)), track);
            benchmark::DoNotOptimize(track.points.data());
        }
}
BENCHMARK(BM_TrackAheadCompute)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_FullRedraw(benchmark::State& state)
{
    map::test::MapTestFrame frame;
    frame.LoadShippedWorld();
    frame.State().displayPreferences.frameOnly = state.range(1) != 0;
    frame.Resources().antialiased = state.range(2) != 0;
    auto w = OpenWindow(frame, 1, map::ProjectionKind(state.range(0)));
    for (auto _ : state) {
        w->InvalidateMap();
        w->EnsureMapImage();
    }
}
BENCHMARK(BM_FullRedraw)
    ->ArgsProduct({{1, 2, 3, 4, 5}, {0, 1}, {0, 1}})
    ->ArgNames({"projection", "frameOnly", "antialiased"})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
