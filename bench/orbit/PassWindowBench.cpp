// Speed of the searches to the second: the mutual visibility report over a
// day and a month, and what one announcement point adds to its tick.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "orbit/MutualVisibility.h"
#include "orbit/PassNotice.h"
#include "orbit/SatelliteList.h"
#include "orbit/StationInfo.h"

namespace {

using namespace tarvik::orbit;

OrbitModel Shipped(const char* name)
{
    const SatelliteList list = LoadSatelliteList(2018, std::filesystem::path(TARVIK_DATA));
    return OrbitModel(list[*list.Find(name)]);
}

MutualRequest Request(double days)
{
    MutualRequest r;
    r.home = {"Tallinn", 59.4333, 24.75, 30};
    r.other = {"Paris", 48.5, 2.25, 35};
    r.from = ToUtcSeconds(CalendarTime{2018, 2, 1, 0, 0, 0, 0});
    r.days = days;
    return r;
}

void BM_MutualWindows(benchmark::State& state, const char* satellite)
{
    const OrbitModel model = Shipped(satellite);
    const MutualRequest request = Request(double(state.range(0)));
    std::size_t windows = 0;
    for (auto _ : state) {
        const auto found = FindMutualWindows(model, request);
        windows = found.size();
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["windows"] = double(windows);
}
BENCHMARK_CAPTURE(BM_MutualWindows, Ao7, "Ao-7")->Arg(1)->Arg(31)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MutualWindows, Iss, "Iss (zarya)")->Arg(1)->Arg(31)->Unit(benchmark::kMillisecond);

void BM_DescribeAos(benchmark::State& state)
{
    const OrbitModel model = Shipped("Iss (zarya)");
    StationInfo qth;
    qth.SetPosition(59.4333, 24.75);
    StationView view(model, qth.latitude, qth.longitude, qth.heightM);
    const UtcSeconds day = ToUtcSeconds(CalendarTime{2018, 2, 1, 0, 0, 0, 0});
    const ElevationWindow w = FindElevationWindows(view, day, day + 86400, 0.0).front();
    const CalendarTime rise = FromUtcSeconds(w.start);
    for (auto _ : state)
        benchmark::DoNotOptimize(DescribePassEvent(PassEventKind::Aos, model, qth, rise));
}
BENCHMARK(BM_DescribeAos)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
