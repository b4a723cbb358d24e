// The one-day multiple schedule with either orbit model, for catalogues
// built from varied.tle as BM_MultipleSchedule's (the same shapes, spread by
// golden-angle steps), each satellite with its set's B*:
//
//  - BM_MultipleScheduleModel: 13,000 satellites on one thread and on every
//    core, J2 and SGP4/SDP4;
//  - BM_OneThreadLinear: one thread, 1,000 to 30,000 satellites (past the
//    schedules' own limit of 13,000 through the scan option), seconds per
//    thousand satellite-days ("s_per_1000_sat_days"), which stays the same
//    when the scan is linear in the catalogue;
//  - BM_ThreadScaling: 13,000 satellites on one thread and then on range(0)
//    threads in each iteration; "speedup" is the one-thread time over the
//    threaded one.
//
// Built with TARVIK_BENCH_OLD_API (bench/side_by_side.sh) against a tree
// whose scan has no maxSatellites option: there the catalogue stops at the
// schedules' limit of 13,000.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "orbit/Schedule.h"
#include "orbit/TwoLineReader.h"

using namespace tarvik::orbit;

namespace {

std::vector<SatelliteRecord> Sgp4Catalogue(std::size_t count)
{
    std::ifstream in(TARVIK_BENCH_SCHEDULE "/varied.tle", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<SatelliteRecord> real;
    for (const auto& set : ReadTwoLineSets(text.str())) {
        if (set.valid && set.sgp4) {
            real.push_back(NewElementRecord(set.name, set.elements));
            real.back().sgp4 = set.sgp4;
        }
    }
    if (real.empty())
        throw std::runtime_error("no element sets in varied.tle");
    std::vector<SatelliteRecord> catalogue;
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

ScheduleRequest OneDay(std::size_t satellites, int threads, bool sgp4)
{
    ScheduleRequest request;
    request.kind = ScheduleRequest::Kind::Multiple;
    request.satellites = Sgp4Catalogue(satellites);
    request.station.SetPosition(59.4333, 24.75);
    request.station.heightM = 30;
    request.start = {18, 1, 21, 0, 0, 0, 0};
    request.days = 1;
    request.threads = threads;
    request.model = sgp4 ? OrbitModelKind::Sgp4 : OrbitModelKind::J2;
    return request;
}

/// Runs the schedule; the lines written.
std::size_t Run(const ScheduleRequest& request, const detail::ScanOptions& options = {})
{
    std::size_t lines = 0;
    const ReportLineSink sink = [&lines](std::string_view) {
        ++lines;
        return true;
    };
    detail::ReportWriter out(sink);
    detail::RunMultipleSchedule(request, out, [] { return true; }, options);
    return lines;
}

/// range(0) satellites over one day on range(1) threads (0 = every core),
/// with the model range(2) (0 J2, 1 SGP4).
void BM_MultipleScheduleModel(benchmark::State& state)
{
    const ScheduleRequest request = OneDay(static_cast<std::size_t>(state.range(0)),
                                           static_cast<int>(state.range(1)), state.range(2) != 0);
    std::size_t lines = 0;
    for (auto _ : state)
        lines = Run(request);
    state.counters["lines"] = static_cast<double>(lines);
}

/// range(0) satellites over one day on one thread, model range(1).
void BM_OneThreadLinear(benchmark::State& state)
{
    const std::size_t satellites = static_cast<std::size_t>(state.range(0));
    const ScheduleRequest request = OneDay(satellites, 1, state.range(1) != 0);
    detail::ScanOptions options;
#ifdef TARVIK_BENCH_OLD_API
    if (satellites > kMaxScheduleSatellites) {
        state.SkipWithError("the old scan stops at 13,000 satellites");
        return;
    }
#else
    options.maxSatellites = satellites;
#endif
    std::size_t lines = 0;
    for (auto _ : state)
        lines = Run(request, options);
    state.counters["s_per_1000_sat_days"] = benchmark::Counter(
        static_cast<double>(satellites) / 1000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["lines"] = static_cast<double>(lines);
}

/// 13,000 satellites over one day, on one thread and on range(0) threads,
/// model range(1).
void BM_ThreadScaling(benchmark::State& state)
{
    ScheduleRequest one = OneDay(13000, 1, state.range(1) != 0);
    ScheduleRequest many = one;
    many.threads = static_cast<int>(state.range(0));
    using Clock = std::chrono::steady_clock;
    double oneSeconds = 0, manySeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const std::size_t a = Run(one);
        const auto t1 = Clock::now();
        const std::size_t b = Run(many);
        const auto t2 = Clock::now();
        if (a != b)
            state.SkipWithError("different reports");
        oneSeconds += std::chrono::duration<double>(t1 - t0).count();
        manySeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["one_thread_s"] = oneSeconds / static_cast<double>(state.iterations());
    state.counters["threads_s"] = manySeconds / static_cast<double>(state.iterations());
    state.counters["speedup"] = oneSeconds / manySeconds;
}

} // namespace

BENCHMARK(BM_MultipleScheduleModel)
    ->ArgNames({"sats", "threads", "sgp4"})
    ->Args({13000, 1, 0})
    ->Args({13000, 0, 0})
    ->Args({13000, 1, 1})
    ->Args({13000, 0, 1})
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_OneThreadLinear)
    ->ArgNames({"sats", "sgp4"})
    ->ArgsProduct({{1000, 3000, 10000, 13000, 30000}, {0, 1}})
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_ThreadScaling)
    ->ArgNames({"threads", "sgp4"})
    ->ArgsProduct({{15}, {0, 1}})
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);
