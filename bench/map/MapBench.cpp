// One timer tick of a map window with 1, 100 and 1999 moving satellites, and
// one full redraw of a 1920 x 1080 map, on the offscreen platform.

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdlib>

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

void BM_TimerTick(benchmark::State& state)
{
    map::test::MapTestFrame frame;
    frame.LoadShippedWorld();
    frame.State().displayPreferences.sunTerminator = false;
    auto w = OpenWindow(frame, int(state.range(0)), map::ProjectionKind::Mercator);
    w->TimerTick();
    for (auto _ : state)
        w->TimerTick();
}
BENCHMARK(BM_TimerTick)->Arg(1)->Arg(100)->Arg(1999)->Unit(benchmark::kMillisecond);

void BM_FullRedraw(benchmark::State& state)
{
    map::test::MapTestFrame frame;
    frame.LoadShippedWorld();
    frame.State().displayPreferences.frameOnly = state.range(1) != 0;
    auto w = OpenWindow(frame, 1, map::ProjectionKind(state.range(0)));
    for (auto _ : state) {
        w->InvalidateMap();
        w->EnsureMapImage();
    }
}
BENCHMARK(BM_FullRedraw)
    ->ArgsProduct({{1, 2, 3, 4, 5}, {0, 1}})
    ->ArgNames({"projection", "frameOnly"})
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
