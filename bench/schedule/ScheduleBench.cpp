// The multiple-satellite schedule over one day for a synthesised catalogue.
//
// The catalogue is built from varied.tle, the 979 real two-line sets of
// Debian's gpredict package (low orbits of every inclination, navigation
// satellites, geostationary and Molniya orbits; tools/elements/extract_gpredict.py
// "all"): satellite k takes the shape of real set k mod 979 (epoch,
// inclination, eccentricity, argument of perigee, mean motion, decay rate) and
// turns its node and mean anomaly on by golden-angle steps, so that the copies
// spread over the sky instead of flying in formation.
//
// Reported: wall-clock seconds, seconds per thousand satellite-days (the
// "s_per_1000_sat_days" counter) and the report lines written (the same for
// every way of scanning the same catalogue).
#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "orbit/Schedule.h"
#include "orbit/TwoLineReader.h"

using namespace tarvik::orbit;

namespace {

std::vector<SatelliteRecord> RealSets()
{
    std::ifstream in(TARVIK_BENCH_SCHEDULE "/varied.tle", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<SatelliteRecord> records;
    for (const auto& set : ReadTwoLineSets(text.str()))
        if (set.valid)
            records.push_back(NewElementRecord(set.name, set.elements));
    if (records.empty())
        throw std::runtime_error("no element sets in varied.tle");
    return records;
}

std::vector<SatelliteRecord> SynthesisedCatalogue(std::size_t count)
{
    static const std::vector<SatelliteRecord> real = RealSets();
    std::vector<SatelliteRecord> catalogue;
    catalogue.reserve(count);
    for (std::size_t k = 0; k < count; ++k) {
        SatelliteRecord r = real[k % real.size()];
        const double turn = static_cast<double>(k / real.size());
        r.elements.raan = std::fmod(r.elements.raan + turn * 137.50776, 360.0);
        r.elements.meanAnomaly = std::fmod(r.elements.meanAnomaly + turn * 222.49224 + k * 0.7, 360.0);
        r.name = "S" + std::to_string(k);
        catalogue.push_back(std::move(r));
    }
    return catalogue;
}

/// One multiple schedule: state.range(0) satellites over state.range(1) days,
/// on state.range(2) threads (0 = every core), with the visibility-only step
/// when state.range(3) is 1 and the full state at every step when it is 0,
/// passing over minutes certainly in view during a pass when state.range(4)
/// is 1. Threads 1, full state, no in-view skip is the engine as it was
/// before threads, the visibility step and the in-view skip.
void BM_MultipleSchedule(benchmark::State& state)
{
    ScheduleRequest request;
    request.kind = ScheduleRequest::Kind::Multiple;
    request.satellites = SynthesisedCatalogue(static_cast<std::size_t>(state.range(0)));
    request.station.SetPosition(59.4333, 24.75); // Tallinn
    request.station.heightM = 30;
    request.start = {18, 1, 21, 0, 0, 0, 0};
    request.days = static_cast<int>(state.range(1));
    request.threads = static_cast<int>(state.range(2));
    detail::ScanOptions options;
    options.visibilityOnly = state.range(3) != 0;
    options.passOverMinutesInView = state.range(4) != 0;
    std::size_t lines = 0;
    for (auto _ : state) {
        lines = 0;
        const ReportLineSink sink = [&lines](std::string_view) {
            ++lines;
            return true;
        };
        detail::ReportWriter out(sink);
        detail::RunMultipleSchedule(request, out, [] { return true; }, options);
    }
    const double satDays = static_cast<double>(state.range(0)) * request.days;
    // A rate inverted: seconds per (thousand satellite-days) per iteration.
    state.counters["s_per_1000_sat_days"] = benchmark::Counter(
        satDays / 1000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["lines"] = static_cast<double>(lines);
}

/// The single schedule of one low satellite over 30 days, full state at every
/// step against the visibility-only step.
void BM_SingleSchedule(benchmark::State& state)
{
    ScheduleRequest request;
    request.satellites = {SynthesisedCatalogue(1).front()};
    request.station.SetPosition(59.4333, 24.75);
    request.start = {18, 1, 21, 0, 0, 0, 0};
    request.days = 30;
    detail::ScanOptions options;
    options.visibilityOnly = state.range(0) != 0;
    for (auto _ : state) {
        const ReportLineSink sink = [](std::string_view) { return true; };
        detail::ReportWriter out(sink);
        detail::RunSingleSchedule(request, out, [] { return true; }, options);
    }
}

} // namespace

// Side by side in one run: the engine as it was (1 thread, full state, no
// in-view skip), the visibility step and the in-view skip on one thread,
// threads alone, and everything together; and 2, 4 and 8 threads for the
// scaling.
BENCHMARK(BM_MultipleSchedule)
    ->ArgNames({"sats", "days", "threads", "visibility", "inview"})
    ->Args({1000, 1, 1, 0, 0})
    ->Args({1000, 1, 0, 1, 1})
    ->Args({13000, 1, 1, 0, 0})
    ->Args({13000, 1, 1, 1, 0})
    ->Args({13000, 1, 1, 1, 1})
    ->Args({13000, 1, 0, 0, 0})
    ->Args({13000, 1, 0, 1, 1})
    ->Args({1000, 30, 1, 0, 0})
    ->Args({1000, 30, 1, 1, 1})
    ->Args({1000, 30, 0, 1, 1})
    ->Args({1000, 30, 2, 1, 1})
    ->Args({1000, 30, 4, 1, 1})
    ->Args({1000, 30, 8, 1, 1})
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_SingleSchedule)->ArgName("visibility")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
