// Speed of the station view: ComputeSatelliteState with and without a beacon
// and a one-day scan at one-minute steps, with every heap allocation counted.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "orbit/SatelliteState.h"
#include "orbit/TimeUtil.h"

namespace {

std::atomic<long long> g_allocations{0};

} // namespace

// The counting operator new hands out malloc'ed memory, so free is the
// matching release; GCC cannot see that through the replacement.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace tarvik::orbit;

SatelliteRecord Iss(double beaconMHz)
{
    SatelliteRecord r;
    r.name = "ISS";
    r.elements = {18020.89808844, 39.5332, 15.5419008, 51.6424, 0.0003646, 28.7227, 32.9776, 9561.0, 2.078e-05};
    r.beaconMHz = beaconMHz;
    r.modes[0] = {"V/U", 0, 127};
    r.modes[1] = {"U/V", 128, 255};
    return r;
}

CalendarTime Start()
{
    CalendarTime t;
    t.year = 2018;
    t.month = 1;
    t.day = 21;
    t.hour = 3;
    return t;
}

void ReportAllocations(benchmark::State& state, long long before)
{
    state.counters["allocs/state"] = benchmark::Counter(
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations()));
}

void StateAt(benchmark::State& state, double beaconMHz)
{
    OrbitModel model(Iss(beaconMHz));
    CalendarTime t = Start();
    int step = 0;
    const long long before = g_allocations.load();
    for (auto _ : state) {
        t.second = static_cast<std::uint16_t>(step % 60);
        t.minute = static_cast<std::uint16_t>((step / 60) % 60);
        ++step;
        const SatelliteState s = ComputeSatelliteState(model, t, 52.0, 4.5, 10.0);
        benchmark::DoNotOptimize(s);
    }
    ReportAllocations(state, before);
    state.SetItemsProcessed(state.iterations());
}

void BM_ComputeSatelliteState(benchmark::State& state) { StateAt(state, 0.0); }
void BM_ComputeSatelliteStateWithBeacon(benchmark::State& state) { StateAt(state, 145.8); }

// One day at one-minute steps as the schedules walk it: the minute counter
// passes 59, and AddOneHour moves the calendar on.
void BM_OneDayScanOneMinuteSteps(benchmark::State& state)
{
    OrbitModel model(Iss(145.8));
    const long long before = g_allocations.load();
    for (auto _ : state) {
        CalendarTime t = Start();
        double visibleMinutes = 0;
        for (int minute = 0; minute < 1440; ++minute) {
            const SatelliteState s = ComputeSatelliteState(model, t, 52.0, 4.5, 10.0);
            visibleMinutes += s.elevation > 0;
            if (++t.minute > 59) {
                t.minute = static_cast<std::uint16_t>(t.minute - 60);
                AddOneHour(t);
            }
        }
        benchmark::DoNotOptimize(visibleMinutes);
    }
    state.counters["allocs/state"] = benchmark::Counter(
        static_cast<double>(g_allocations.load() - before) / (1440.0 * static_cast<double>(state.iterations())));
    state.SetItemsProcessed(state.iterations() * 1440);
}

} // namespace

BENCHMARK(BM_ComputeSatelliteState);
BENCHMARK(BM_ComputeSatelliteStateWithBeacon);
BENCHMARK(BM_OneDayScanOneMinuteSteps)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
