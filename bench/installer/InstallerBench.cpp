// Reading the TARVIK distribution's script, SZDD expansion, and the program-group commands.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <variant>

#include "installer/core/GroupCommands.h"
#include "installer/core/InstallScript.h"
#include "platform/Szdd.h"
#include "stream/FileIO.h"

using namespace tarvik::installer;

static void BM_ReadDistributionScript(benchmark::State& state)
{
    const auto bytes = tarvik::stream::ReadWholeFile(std::filesystem::path(TARVIK_DISTRIBUTION) / "DISK1" / "INSTALL.INF");
    if (!bytes) {
        state.SkipWithError("build tarvik_distribution first");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadInstallScript(*bytes));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes->size()));
}
BENCHMARK(BM_ReadDistributionScript);

static void BM_ExpandSzdd(benchmark::State& state)
{
    const auto path = std::filesystem::path(TARVIK_FIXTURES) / "installer" / "HELLO.TX_";
    std::uint64_t total = 0;
    for (auto _ : state) {
        const auto result = tarvik::platform::ExpandLzFile(path, [](const std::uint8_t*, std::size_t) { return true; });
        total += result.written;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(total));
}
BENCHMARK(BM_ExpandSzdd);

static void BM_GroupCommands(benchmark::State& state)
{
    InstallScript script;
    GroupEntry group;
    group.name = "Ham Radio";
    for (int i = 0; i < 50; ++i) {
        ProgramItem item;
        item.name = "Item " + std::to_string(i);
        item.programPath = "PROG" + std::to_string(i) + ".EXE";
        item.iconPath = item.programPath;
        group.items.push_back(item);
    }
    script.groups = {group};
    const PathBases bases{"C:\\TARVIK", "C:\\WINDOWS", "C:\\WINDOWS\\SYSTEM", "A:\\"};
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildGroupCommands(script, {true, true, true}, bases));
}
BENCHMARK(BM_GroupCommands);

BENCHMARK_MAIN();
