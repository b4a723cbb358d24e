// The logbook entry dialog's DX gathering on a 35,000-byte and on a
// 100,000-QSO logbook with the shipped PREFIXES.DAT, the ADIF export of
// 100,000 QSOs, the ADIF import of 100,000 and of 1,000,000 QSOs (a file as
// another logger writes it), and a save of a 100,000-QSO logbook with its
// backup and companion.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "logbook/Adif.h"
#include "logbook/EntryState.h"
#include "logbook/LogbookFile.h"
#include "logbook/LogbookStore.h"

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

std::string LogbookOf(int qsos)
{
    std::vector<QsoFields> all;
    all.reserve(std::size_t(qsos));
    for (int i = 0; i < qsos; ++i)
        all.push_back({kCalls[i % 16], "Name", "Somewhere", "14", "USB", "5 9", "5 7", "3/1/18", "12:00", "N", "Y",
                       "notes"});
    return AppendQsos("", all);
}

/// An ADI file of `records` QSOs as another logger writes them, one in four a satellite QSO.
std::string AdiOf(int records)
{
    std::string adi = "Exported by another logger\n<ADIF_VER:5>3.1.4 <PROGRAMID:5>OTHER <EOH>\n";
    adi.reserve(std::size_t(records) * 200);
    for (int i = 0; i < records; ++i) {
        const std::string call = std::string(kCalls[i % 16]);
        adi += "<CALL:" + std::to_string(call.size()) + ">" + call +
               " <QSO_DATE:8>20240315 <TIME_ON:6>134500 <NAME:4>Hans <QTH:6>Berlin <RST_SENT:2>59 <RST_RCVD:2>57 ";
        if (i % 4 == 0)
            adi += "<FREQ:7>145.990 <FREQ_RX:7>437.800 <BAND:2>2m <MODE:2>FM <PROP_MODE:3>SAT <SAT_NAME:3>ISS "
                   "<GRIDSQUARE:6>KO29hk ";
        else
            adi += "<FREQ:6>14.074 <BAND:3>20m <MODE:3>FT8 <QSL_SENT:1>Y <QSL_SENT_VIA:1>B ";
        adi += "<EOR>\n";
    }
    return adi;
}

void GatherDxOn(benchmark::State& state, const std::string& text)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / "tarvik-logbook-bench";
    fs::create_directories(dir);
    fs::copy_file(fs::path(TARVIK_DATA) / "PREFIXES.DAT", dir / "PREFIXES.DAT", fs::copy_options::overwrite_existing);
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

void GatherDxOnALogbook(benchmark::State& state)
{
    GatherDxOn(state, Logbook(35000));
}
BENCHMARK(GatherDxOnALogbook)->Unit(benchmark::kMillisecond);

void GatherDxOnA100000QsoLogbook(benchmark::State& state)
{
    GatherDxOn(state, LogbookOf(100000));
}
BENCHMARK(GatherDxOnA100000QsoLogbook)->Unit(benchmark::kMillisecond);

void ImportAdifOf(benchmark::State& state)
{
    const std::string adi = AdiOf(int(state.range(0)));
    for (auto _ : state) {
        const AdifImport imported = ImportAdif(adi, tarvik::orbit::DateFormat::DayMonthYear, 1);
        benchmark::DoNotOptimize(imported.lines.data());
        const std::string text = imported.AppendedTo("");
        benchmark::DoNotOptimize(text.data());
        state.counters["QSOs"] = imported.added;
    }
    state.counters["MB"] = double(adi.size()) / 1e6;
}
BENCHMARK(ImportAdifOf)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

/// The ADIF export of a logbook of this program read back (about 70 MB for a million QSOs).
void ImportAdifOfOwnExport(benchmark::State& state)
{
    const std::string adi = ExportAdif(LogbookOf(int(state.range(0))), tarvik::orbit::DateFormat::DayMonthYear).text;
    for (auto _ : state) {
        const AdifImport imported = ImportAdif(adi, tarvik::orbit::DateFormat::DayMonthYear, 1);
        benchmark::DoNotOptimize(imported.lines.data());
        state.counters["QSOs"] = imported.added;
    }
    state.counters["MB"] = double(adi.size()) / 1e6;
}
BENCHMARK(ImportAdifOfOwnExport)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void SaveA100000QsoLogbook(benchmark::State& state)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / "tarvik-logbook-save-bench";
    fs::create_directories(dir);
    const AdifImport imported = ImportAdif(AdiOf(100000), tarvik::orbit::DateFormat::DayMonthYear, 1);
    const std::string text = imported.AppendedTo("");
    LogCompanion companion;
    companion.Append(imported.companion);
    for (auto _ : state) {
        std::string error;
        if (!SaveLogbook((dir / "BENCH.LOG").string(), text, &companion, &error))
            state.SkipWithError(error.c_str());
    }
    fs::remove_all(dir);
}
BENCHMARK(SaveA100000QsoLogbook)->Unit(benchmark::kMillisecond);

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
