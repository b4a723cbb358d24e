// Speed of the element imports on long two-line files: a first import, a
// read-all import over a database that already holds every name, and an
// update-mode import of names all new, each against the earlier way of
// storing one set at a time into the sorted list.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "orbit/ElementImportFrame.h"
#include "orbit/SatelliteList.h"

namespace {

namespace fs = std::filesystem;
using namespace tarvik::orbit;

constexpr int kYear = 2018;

std::string TwoLineSet(int number, double epoch)
{
    char name[32], line1[80], line2[80];
    std::snprintf(name, sizeof name, "SAT %06d", (number * 7919) % 1000003); // names out of file order
    std::snprintf(line1, sizeof line1, "1 %05dU 98067A   %14.8f  .00002078  00000-0  10000-3 0  999%d",
                  number % 100000, epoch, number % 10);
    std::snprintf(line2, sizeof line2, "2 %05d %8.4f %8.4f %07d %8.4f %8.4f %11.8f%05d%d", number % 100000,
                  51.6 + number % 40, (number * 7) % 360 + 0.5, 1000 + number % 9000, (number * 13) % 360 + 0.25,
                  (number * 17) % 360 + 0.75, 15.5, number % 100000, number % 10);
    return std::string(name) + "\r\n" + line1 + "\r\n" + line2 + "\r\n";
}

/// A folder of its own with an element file of `count` sets.
class Folder {
public:
    Folder(int count, double epoch)
        : m_path(fs::temp_directory_path() / ("tarvik-import-bench-" + std::to_string(::getpid())))
    {
        fs::create_directories(m_path);
        std::ofstream out(file(), std::ios::binary);
        for (int i = 0; i < count; ++i)
            out << TwoLineSet(i, epoch);
    }
    ~Folder() { fs::remove_all(m_path); }
    const fs::path& path() const { return m_path; }
    fs::path file() const { return m_path / "big.tle"; }
    void ClearDatabase() const
    {
        for (const char* name : {kSatelliteFile, kSatelliteBackupFile})
            fs::remove(m_path / name);
    }

private:
    fs::path m_path;
};

// SATELLIT.DAT holds at most 32,767 entries: a longer list is read and
// stored in full, and then its save is refused ("too many entries").
constexpr int kMaxStoredEntries = 32767;

void Import(const Folder& folder, ImportMode mode, benchmark::State& state)
{
    const auto summary = ImportElementFile(folder.file(), ElementFileFormat::TwoLine, mode, kYear, {}, nullptr,
                                           folder.path());
    if (!summary || summary->stop != ImportStop::None || (!summary->save.ok && state.range(0) < kMaxStoredEntries))
        state.SkipWithError("import failed");
    benchmark::DoNotOptimize(summary);
}

// An empty folder: every set is a new name.
void BM_UpdateImportOfNewNames(benchmark::State& state)
{
    const Folder folder(static_cast<int>(state.range(0)), 18020.5);
    for (auto _ : state) {
        state.PauseTiming();
        folder.ClearDatabase();
        state.ResumeTiming();
        Import(folder, ImportMode::Update, state);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UpdateImportOfNewNames)->Arg(30000)->Arg(65000)->Arg(131000)->Unit(benchmark::kMillisecond);

// Every name already stored: read-all replaces each entry.
void BM_ReadAllImportOverTheSameNames(benchmark::State& state)
{
    const Folder folder(static_cast<int>(state.range(0)), 18020.5);
    Import(folder, ImportMode::Update, state);
    for (auto _ : state)
        Import(folder, ImportMode::ReadAll, state);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadAllImportOverTheSameNames)->Arg(30000)->Unit(benchmark::kMillisecond);

// The earlier way, for comparison: the sets of the file stored one by one
// with the insert rule, in memory only (no file is read or written).
void BM_OneSetAtATime(benchmark::State& state)
{
    const bool readAll = state.range(1) != 0;
    const Folder folder(static_cast<int>(state.range(0)), 18020.5);
    const auto text = ReadElementFile(folder.file());
    const auto sets = ReadElementSets(text->text, ElementFileFormat::TwoLine);
    SatelliteList stored;
    if (readAll)
        for (const auto& set : sets)
            StoreElementSet(stored, set, ImportMode::Update);
    for (auto _ : state) {
        SatelliteList list = stored;
        for (const auto& set : sets)
            StoreElementSet(list, set, readAll ? ImportMode::ReadAll : ImportMode::Update);
        benchmark::DoNotOptimize(list.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_OneSetAtATime)
    ->Args({30000, 0})
    ->Args({30000, 1})
    ->Args({65000, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
