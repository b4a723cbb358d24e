// SGP4/SDP4 against the J2 model, one minute a call from one day after epoch,
// for a low orbit (ISS, SGP4) and a Molniya orbit (SDP4 with the 12-hour
// resonance):
//
//  - BM_Sgp4Propagate: the propagator alone (Sgp4::Propagate), with the
//    velocity (Everything) and without (Position): what the plain reference
//    algorithm's sgp4() computes, to be timed beside it;
//  - BM_Position: the position step (PropagatePosition), everything or the
//    Earth-fixed part the observer's view needs;
//  - BM_LookAngles: the state step to azimuth, elevation and range
//    (ComputeLookAngles), against BM_PlainLookAngles, the same position
//    step's Earth-fixed vector turned into azimuth, elevation and range the
//    plain way (range vector, atan2, asin);
//  - BM_Visibility: elevation and range alone (ComputeVisibility);
//  - BM_State: the whole state (ComputeSatelliteState).
//
// Built with TARVIK_BENCH_OLD_API (bench/side_by_side.sh) against a tree
// from before the position parts, the propagator's output choice and
// ComputeLookAngles: the benchmarks that tree has, under the same names, so
// that old and new run side by side.
#include <benchmark/benchmark.h>

#include <cmath>

#include "orbit/OrbitModel.h"
#include "orbit/SatelliteState.h"
#include "orbit/Sgp4Terms.h"
#include "orbit/TimeUtil.h"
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

constexpr double kLat = 59.4333, kLon = 24.75, kHeightM = 30.0;

const SatelliteRecord& Pick(const benchmark::State& state) { return state.range(0) ? Molniya() : Low(); }
OrbitModelKind Kind(const benchmark::State& state)
{
    return state.range(1) ? OrbitModelKind::Sgp4 : OrbitModelKind::J2;
}

/// range(0): 0 low orbit, 1 Molniya; range(1): 0 with the velocity, 1 without.
void BM_Sgp4Propagate(benchmark::State& state)
{
    const Sgp4 model(MakeSgp4Elements(Pick(state).elements, *Pick(state).sgp4));
#ifdef TARVIK_BENCH_OLD_API
    if (state.range(1)) {
        state.SkipWithError("no position-only output in this tree");
        return;
    }
    const auto propagate = [&model](double t) { return model.Propagate(t); };
#else
    const Sgp4Output output = state.range(1) ? Sgp4Output::Position : Sgp4Output::Everything;
    const auto propagate = [&model, output](double t) { return model.Propagate(t, output); };
#endif
    double t = 1440.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(propagate(t));
        t += 1.0;
    }
}

#ifdef TARVIK_BENCH_OLD_API
/// The old tree's position step computes every part (the plain look angles
/// there start from the whole position).
enum class PositionParts { Everything, EarthFixed };
OrbitPosition PropagatePosition(const OrbitModel& model, double T, PositionParts)
{
    return tarvik::orbit::PropagatePosition(model, T);
}
#endif

/// range(0): 0 low orbit, 1 Molniya; range(1): 0 J2, 1 SGP4; range(2): 0
/// everything, 1 the Earth-fixed part.
void BM_Position(benchmark::State& state)
{
    const OrbitModel model(Pick(state), Kind(state));
#ifdef TARVIK_BENCH_OLD_API
    if (state.range(2)) {
        state.SkipWithError("no Earth-fixed-only step in this tree");
        return;
    }
#endif
    const PositionParts parts = state.range(2) ? PositionParts::EarthFixed : PositionParts::Everything;
    double T = 1.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(PropagatePosition(model, T, parts));
        T += 1.0 / 1440.0;
    }
    state.counters["positions_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

/// The scan's instants: one a minute from 22 January 2018 0h UTC.
struct Minutes {
    CalendarTime t{18, 1, 22, 0, 0, 0, 0};
    int minute = 0;
    const CalendarTime& Next()
    {
        t.day = static_cast<std::uint16_t>(22 + minute / 1440);
        t.hour = static_cast<std::uint16_t>((minute / 60) % 24);
        t.minute = static_cast<std::uint16_t>(minute % 60);
        minute = (minute + 1) % (10 * 1440);
        return t;
    }
};

#ifndef TARVIK_BENCH_OLD_API
void BM_LookAngles(benchmark::State& state)
{
    OrbitModel model(Pick(state), Kind(state));
    Minutes minutes;
    for (auto _ : state)
        benchmark::DoNotOptimize(ComputeLookAngles(model, minutes.Next(), kLat, kLon, kHeightM));
}
#endif

/// The plain look angles from the same position step: the position step's
/// Earth-fixed vector less the station's, its length, and azimuth and
/// elevation by atan2 and asin of its east, north and up parts.
void BM_PlainLookAngles(benchmark::State& state)
{
    OrbitModel model(Pick(state), Kind(state));
    const StationVectors st = model.UseStation(kLat, kLon, kHeightM);
    Minutes minutes;
    for (auto _ : state) {
        const YearAndDay now = DayOfYear(minutes.Next());
        const double T = DayNumber(now.year, now.day) - model.epochDayNumber();
        const OrbitPosition pos = PropagatePosition(model, T, PositionParts::EarthFixed);
        const double x = pos.earth.x - st.O.x, y = pos.earth.y - st.O.y, z = pos.earth.z - st.O.z;
        const double range = std::sqrt(x * x + y * y + z * z);
        const double up = (x * st.U.x + y * st.U.y + z * st.U.z) / range;
        const double east = x * st.E.x + y * st.E.y + z * st.E.z;
        const double north = x * st.N.x + y * st.N.y + z * st.N.z;
        double az = std::atan2(east, north);
        if (az < 0)
            az += 2 * M_PI;
        const double el = std::asin(up);
        benchmark::DoNotOptimize(az);
        benchmark::DoNotOptimize(el);
        benchmark::DoNotOptimize(range);
    }
}

void BM_Visibility(benchmark::State& state)
{
    OrbitModel model(Pick(state), Kind(state));
    Minutes minutes;
    for (auto _ : state)
        benchmark::DoNotOptimize(ComputeVisibility(model, minutes.Next(), kLat, kLon, kHeightM));
}

void BM_State(benchmark::State& state)
{
    OrbitModel model(Pick(state), Kind(state));
    Minutes minutes;
    for (auto _ : state)
        benchmark::DoNotOptimize(ComputeSatelliteState(model, minutes.Next(), kLat, kLon, kHeightM));
    state.counters["states_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_Sgp4Propagate)->ArgNames({"molniya", "position_only"})->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1});
BENCHMARK(BM_Position)
    ->ArgNames({"molniya", "sgp4", "earth_only"})
    ->Args({0, 0, 0})
    ->Args({0, 0, 1})
    ->Args({0, 1, 0})
    ->Args({0, 1, 1})
    ->Args({1, 0, 0})
    ->Args({1, 0, 1})
    ->Args({1, 1, 0})
    ->Args({1, 1, 1});
#ifndef TARVIK_BENCH_OLD_API
BENCHMARK(BM_LookAngles)->ArgNames({"molniya", "sgp4"})->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1});
#endif
BENCHMARK(BM_PlainLookAngles)->ArgNames({"molniya", "sgp4"})->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1});
BENCHMARK(BM_Visibility)->ArgNames({"molniya", "sgp4"})->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1});
BENCHMARK(BM_State)->ArgNames({"molniya", "sgp4"})->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1});

BENCHMARK_MAIN();
