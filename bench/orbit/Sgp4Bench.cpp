// SGP4/SDP4 against the J2 model: the propagator alone and the whole state
// (ComputeSatelliteState) per second, for a low orbit (SGP4) and a Molniya
// orbit (SDP4 with the 12-hour resonance), one day after epoch.
#include <benchmark/benchmark.h>

#include "orbit/OrbitModel.h"
#include "orbit/SatelliteState.h"
#include "orbit/Sgp4Terms.h"
#include "orbit/TwoLineReader.h"

using namespace tarvik::orbit;

namespace {

SatelliteRecord FromTwoLine(const char* text)
{
    const auto sets = ReadTwoLineSets(text);
    SatelliteRecord r = NewElementRecord(sets.at(0).name, sets.at(0).elements);
    r.sgp4 = sets.at(0).sgp4;
    return r;
}

const SatelliteRecord& Low()
{
    static const SatelliteRecord r = FromTwoLine(
        "ISS (ZARYA)\n"
        "1 25544U 98067A   18020.89808844  .00002078  00000-0  38550-4 0  9992\n"
        "2 25544  51.6424  32.9776 0003646  28.7227  39.5332 15.54190080 95614\n");
    return r;
}

const SatelliteRecord& Molniya()
{
    static const SatelliteRecord r = FromTwoLine(
        "MOLNIYA 1-53\n"
        "1 13070U 82015A   18019.33649993  .00000405  00000-0 -24669-3 0  9992\n"
        "2 13070  62.4528 108.1401 7349782 265.0722  44.8738  2.00563378262951\n");
    return r;
}

/// range(0): 0 low orbit, 1 Molniya; range(1): 0 J2, 1 SGP4.
void BM_Position(benchmark::State& state)
{
    const OrbitModel model(state.range(0) ? Molniya() : Low(),
                           state.range(1) ? OrbitModelKind::Sgp4 : OrbitModelKind::J2);
    double T = 1.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(PropagatePosition(model, T));
        T += 1.0 / 1440.0;
    }
    state.counters["positions_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_State(benchmark::State& state)
{
    OrbitModel model(state.range(0) ? Molniya() : Low(), state.range(1) ? OrbitModelKind::Sgp4 : OrbitModelKind::J2);
    CalendarTime t{18, 1, 22, 0, 0, 0, 0};
    int minute = 0;
    for (auto _ : state) {
        t.hour = static_cast<std::uint16_t>((minute / 60) % 24);
        t.minute = static_cast<std::uint16_t>(minute % 60);
        benchmark::DoNotOptimize(ComputeSatelliteState(model, t, 59.4333, 24.75, 30.0));
        ++minute;
    }
    state.counters["states_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_Position)->ArgNames({"molniya", "sgp4"})->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1});
BENCHMARK(BM_State)->ArgNames({"molniya", "sgp4"})->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1});

BENCHMARK_MAIN();
