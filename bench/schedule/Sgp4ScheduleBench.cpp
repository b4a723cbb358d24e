// The one-day multiple schedule of 13,000 satellites with the SGP4/SDP4
// model, built from varied.tle as BM_MultipleSchedule's catalogue (the same
// shapes, spread by golden-angle steps), each satellite with its set's B*.
#include <benchmark/benchmark.h>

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

/// range(0) satellites over one day on range(1) threads (0 = every core),
/// with the model range(2) (0 J2, 1 SGP4).
void BM_MultipleScheduleModel(benchmark::State& state)
{
    ScheduleRequest request;
    request.kind = ScheduleRequest::Kind::Multiple;
    request.satellites = Sgp4Catalogue(static_cast<std::size_t>(state.range(0)));
    request.station.SetPosition(59.4333, 24.75);
    request.station.heightM = 30;
    request.start = {18, 1, 21, 0, 0, 0, 0};
    request.days = 1;
    request.threads = static_cast<int>(state.range(1));
    request.model = state.range(2) ? OrbitModelKind::Sgp4 : OrbitModelKind::J2;
    std::size_t lines = 0;
    for (auto _ : state) {
        lines = 0;
        const ReportLineSink sink = [&lines](std::string_view) {
            ++lines;
            return true;
        };
        detail::ReportWriter out(sink);
        detail::RunMultipleSchedule(request, out, [] { return true; });
    }
    state.counters["lines"] = static_cast<double>(lines);
}

} // namespace

BENCHMARK(BM_MultipleScheduleModel)
    ->ArgNames({"sats", "threads", "sgp4"})
    ->Args({13000, 1, 0})
    ->Args({13000, 1, 1})
    ->Args({13000, 0, 1})
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);
