// The callbook's sequential scans and the prefix look-ups at the sizes the
// program meets: a call search over a callbook of 1,000,000 entries,
// 100,000 in-memory prefix look-ups (the logbook scan) over the shipped table,
// its loading, and single look-ups reading the shipped file (the logbook
// entry dialog and the call search).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "callbook/Callbook.h"
#include "callbook/PrefixTable.h"
#include "tests/support/TestSupport.h"

using namespace tarvik::callbook;

namespace {

/// A callbook folder with n entries, made once.
const tarvik::test::TempDir& BigCallbook(std::size_t n)
{
    static tarvik::test::TempDir dir;
    static bool made = false;
    if (!made) {
        std::string calls, names, addresses;
        calls.reserve(n * kCallLength);
        names.reserve(n * kNameLength);
        addresses.reserve(n * kAddressLength);
        char call[16];
        for (std::size_t i = 0; i < n; ++i) {
            std::snprintf(call, sizeof call, "%c%c%zu%c%c", 'A' + int(i % 26), 'A' + int(i / 26 % 26), i / 676 % 10,
                          'A' + int(i / 6760 % 26), 'A' + int(i / 175760 % 26));
            calls += PadRecord(call, kCallLength);
            names += PadRecord("OPERATOR NUMBER " + std::to_string(i), kNameLength);
            addresses += PadRecord("STREET " + std::to_string(i) + " SOME TOWN XX", kAddressLength);
        }
        tarvik::test::WriteText(dir / kCallsFileName, calls);
        tarvik::test::WriteText(dir / kNamesFileName, names);
        tarvik::test::WriteText(dir / kAddressesFileName, addresses);
        made = true;
    }
    return dir;
}

std::vector<std::string> RealCalls(std::size_t n)
{
    std::vector<std::string> calls;
    std::ifstream in("/usr/share/hamradio-files/MASTER.SCP");
    std::string line;
    while (calls.size() < n && std::getline(in, line)) {
        if (!line.empty() && line[0] != '#')
            calls.push_back(line);
    }
    for (std::size_t i = 0; calls.size() < n; ++i)
        calls.push_back(calls.empty() ? "DL1ABC" : calls[i]);
    return calls;
}

void BM_CallSearchMillionEntries(benchmark::State& state)
{
    const auto& dir = BigCallbook(1000000);
    std::size_t found = 0;
    for (auto _ : state) {
        const auto r = SearchCallbook(dir.path(), SearchField::Call, "XQ");
        found = r.ok() ? r.value().size() : 0;
        benchmark::DoNotOptimize(found);
    }
    state.counters["matches"] = double(found);
}
BENCHMARK(BM_CallSearchMillionEntries)->Unit(benchmark::kMillisecond);

void BM_LogbookLookUpMillionEntries(benchmark::State& state)
{
    const auto& dir = BigCallbook(1000000);
    for (auto _ : state)
        benchmark::DoNotOptimize(LookUpCallbook(dir.path(), "ZZ9ZZ"));
}
BENCHMARK(BM_LogbookLookUpMillionEntries)->Unit(benchmark::kMillisecond);

void BM_PrefixInMemory100k(benchmark::State& state)
{
    const auto table = PrefixTable::Load(TARVIK_DATA "/PREFIXES.DAT");
    const std::vector<std::string> calls = RealCalls(100000);
    std::size_t hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (const std::string& call : calls)
            hits += table->LookUp(call).has_value();
        benchmark::DoNotOptimize(hits);
    }
    state.counters["found"] = double(hits);
}
BENCHMARK(BM_PrefixInMemory100k)->Unit(benchmark::kMillisecond);

void BM_PrefixSequentialFile(benchmark::State& state)
{
    const std::vector<std::string> calls = RealCalls(100);
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(LookUpPrefix(TARVIK_DATA "/PREFIXES.DAT", calls[i++ % calls.size()]));
}
BENCHMARK(BM_PrefixSequentialFile)->Unit(benchmark::kMicrosecond);

/// Calls from all over MASTER.SCP (which is sorted), so that the look-up
/// reads as far into the file as the logbook dialog meets on average; and the
/// call that sorts last, which reads it all.
std::vector<std::string> SpreadCalls(std::size_t n)
{
    const std::vector<std::string> all = RealCalls(200000);
    std::vector<std::string> calls;
    for (std::size_t i = 0; i < n; ++i)
        calls.push_back(all[i * all.size() / n]);
    return calls;
}

void BM_PrefixSequentialFileSpread(benchmark::State& state)
{
    const std::vector<std::string> calls = SpreadCalls(100);
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(LookUpPrefix(TARVIK_DATA "/PREFIXES.DAT", calls[i++ % calls.size()]));
}
BENCHMARK(BM_PrefixSequentialFileSpread)->Unit(benchmark::kMicrosecond);

void BM_PrefixSequentialFileLast(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(LookUpPrefix(TARVIK_DATA "/PREFIXES.DAT", "ZZ9ZZZ"));
}
BENCHMARK(BM_PrefixSequentialFileLast)->Unit(benchmark::kMicrosecond);

void BM_PrefixTableLoad(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(PrefixTable::Load(TARVIK_DATA "/PREFIXES.DAT"));
}
BENCHMARK(BM_PrefixTableLoad)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
