// "Upcoming passes" for all 114 shipped satellites over 24 hours: the search
// the window runs (in one part, and in the window's parts on worker threads),
// the same search as tarvik-cli passes runs it, and what one tick of the
// window costs once the passes are there (the countdown of every row when the
// second changes, and a tick within the same second).

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <benchmark/benchmark.h>
#include <cstdlib>

#include "map/PassList.h"
#include "map/ui/PassListWindow.h"
#include "orbit/SatelliteList.h"
#include "orbit/WorkerPool.h"
#include "shell/core/SettingsFile.h"
#include "tests/map_ui/MapTestFrame.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace tarvik;

const map::UnixSeconds kNoon = map::ToUnixSeconds({2018, 1, 21, 12, 0, 0, 0});

map::PassListInputs Shipped()
{
    const auto dir = test::DataFile("SATELLIT.DAT").parent_path();
    map::PassListInputs inputs;
    for (const orbit::SatelliteRecord& r : orbit::LoadSatelliteList(2018, dir))
        if (!r.IsSun())
            inputs.satellites.push_back(r);
    inputs.station = shell::ReadStationSettings(dir / "TARVIK.INI")->station;
    return inputs;
}

/// The window's first search: 24 hours from noon, in `parts` parts on as
/// many threads.
void BM_PassList114Satellites24h(benchmark::State& state)
{
    const int parts = int(state.range(0));
    map::PassTable table;
    table.SetInputs(Shipped());
    const map::PassListJob job = *table.Plan(kNoon, 24);
    orbit::WorkerPool pool(parts);
    std::size_t passes = 0;
    for (auto _ : state) {
        std::vector<map::PassListJobPart> found(std::size_t(parts), map::PassListJobPart{});
        pool.Start([&](int part) { found[std::size_t(part)] = map::RunPassListJob(job, part, parts); });
        pool.Wait();
        passes = 0;
        for (const auto& part : found)
            passes += part.passes.size();
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["satellites"] = double(job.inputs->satellites.size());
    state.counters["passes"] = double(passes);
}
BENCHMARK(BM_PassList114Satellites24h)->Arg(1)->Arg(4)->ArgName("threads")->Unit(benchmark::kMillisecond)
    ->UseRealTime();

/// tarvik-cli passes --all over the same day.
void BM_CliPasses114Satellites24h(benchmark::State& state)
{
    const map::PassListInputs inputs = Shipped();
    for (auto _ : state) {
        const auto passes = map::FindPasses(inputs.satellites, inputs.station, kNoon, kNoon + 24 * 3600, 0,
                                            orbit::OrbitModelKind::J2);
        benchmark::DoNotOptimize(passes.data());
    }
}
BENCHMARK(BM_CliPasses114Satellites24h)->Unit(benchmark::kMillisecond);

/// One tick of the window with about a thousand rows: `newSecond` 1, the
/// clock has moved on a second (every countdown changes), 0 the same second.
void BM_PassListTick(benchmark::State& state)
{
    const bool newSecond = state.range(0) != 0;
    map::test::MapTestFrame frame;
    frame.SetDataDirectory(test::DataFile("SATELLIT.DAT").parent_path());
    frame.State().station = *shell::ReadStationSettings(frame.DataDirectory() / "TARVIK.INI");
    map::ui::PassListWindow list(frame, map::PassListSource::All, map::ui::DatabaseSatellites(frame), nullptr);
    map::UnixSeconds now = kNoon;
    list.SetClock([&now] { return now; });
    list.resize(1000, 600);
    list.show();
    QElapsedTimer waited;
    waited.start();
    while (!list.UpToDate() && waited.elapsed() < 60000) {
        QTest::qWait(5);
        list.TimerTick();
    }
    if (!list.UpToDate()) {
        state.SkipWithError("the passes did not come");
        return;
    }
    for (auto _ : state) {
        if (newSecond)
            now += 1;
        list.TimerTick();
    }
    state.counters["rows"] = double(list.RowCount());
}
BENCHMARK(BM_PassListTick)->Arg(0)->Arg(1)->ArgName("newSecond")->Unit(benchmark::kMicrosecond);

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
