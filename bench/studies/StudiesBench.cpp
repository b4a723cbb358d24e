// The studies' computations, each under 20 ms: the diagram surface (2573 mesh
// points, the radiation integral, the far-to-near sort), a 161-point gain
// sweep, and 641-point ground-wave runs including the diffraction mode.

#include <benchmark/benchmark.h>

#include "studies/GainStudy.h"
#include "studies/GroundWave.h"
#include "studies/RadiationDiagram.h"

namespace {

using namespace tarvik::studies;

void BM_DiagramSurface(benchmark::State& state)
{
    StudySettings s;
    s.hiddenLines = std::uint16_t(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(ComputeDiagram(s, 1024, 768));
}
BENCHMARK(BM_DiagramSurface)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_GainSweep(benchmark::State& state)
{
    const StudySettings s;
    const GainMode mode = GainMode(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(ComputeGainSweep(s, mode));
}
BENCHMARK(BM_GainSweep)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_GroundWaveRun(benchmark::State& state)
{
    StudySettings s;
    s.endArmLength = 2000; // 7 to 2000 km
    const GroundWaveMode mode = GroundWaveMode(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(ComputeGroundWave(s, mode));
}
BENCHMARK(BM_GroundWaveRun)->Arg(3)->Arg(2)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
