// The logbook entry dialog's DX gathering on a 35,000-byte logbook with the
// shipped PREFIXES.DAT, and the ADIF export of 100,000 QSOs.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "logbook/Adif.h"
#include "logbook/EntryState.h"
#include "logbook/LogbookFile.h"

namespace {

using namespace tarvik::logbook;

const char* const kCalls[] = {"DL1ABC", "G4XYZ", "OH2AB", "JA1XYZ", "W1AW", "VK2ABC", "ZS6XX", "PY2AA",
                              "UA3ABC", "ES1XX", "SM5ABC", "F5XYZ", "I2ABC", "EA3XX", "K6ABC", "VE3XYZ"};

std::string Logbook(std::size_t bytes)
{
    std::string text;
    for (int i = 0; text.size() < bytes; ++i)
        text = AppendQso(text, {kCalls[i % 16], "Name", "Somewhere", "14", "USB", "5 9", "5 7", "3/1/18", "12:00",
                                "N", "Y", "notes"});
    return text;
}

void GatherDxOnALogbook(benchmark::State& state)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / "tarvik-logbook-bench";
    fs::create_directories(dir);
    fs::copy_file(fs::path(TARVIK_DATA) / "PREFIXES.DAT", dir / "PREFIXES.DAT", fs::copy_options::overwrite_existing);
    const std::string text = Logbook(35000);
    std::ofstream(dir / "LOGBOOK.LOG", std::ios::binary) << text;
    DxSources sources;
    sources.dataDirectory = dir;
    sources.logbookFile = dir / "LOGBOOK.LOG";
    sources.windowText = text;
    sources.station.SetPosition(59.43, 24.75);
    for (auto _ : state) {
        EntryState s = InitialEntryState();
        GatherDx(s, "DL1ABC", sources);
        benchmark::DoNotOptimize(s.countryLastDate.data());
    }
    fs::remove_all(dir);
}
BENCHMARK(GatherDxOnALogbook)->Unit(benchmark::kMillisecond);

void ExportAdifOf100000(benchmark::State& state)
{
    std::string text = std::string(kHeaderLine) + "\n";
    for (int i = 1; i <= 100000; ++i)
        text += QsoLineText(i, {kCalls[i % 16], "Name", "Somewhere", "14", "USB", "5 9", "5 7", "3/1/18", "12:00",
                                "N", "B", "notes"}) + "\n";
    for (auto _ : state) {
        const AdifExport exported = ExportAdif(text, tarvik::orbit::DateFormat::DayMonthYear);
        benchmark::DoNotOptimize(exported.text.data());
    }
}
BENCHMARK(ExportAdifOf100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
