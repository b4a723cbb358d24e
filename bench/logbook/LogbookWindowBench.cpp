// A 100,000-QSO logbook in the logbook window: opening it, appending a QSO,
// renumbering it (every number changes), exporting it as ADIF and saving it.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <filesystem>
#include <fstream>

#include "logbook/Adif.h"
#include "logbook/LogbookFile.h"
#include "logbook/ui/LogBookView.h"
#include "app/InstallSubsystems.h"
#include "shell/base/Cp1252.h"
#include "shell/ui/FrameWindow.h"

namespace {

namespace fs = std::filesystem;
using namespace tarvik;

const char* const kCalls[] = {"DL1ABC", "G4XYZ", "OH2AB", "JA1XYZ", "W1AW", "VK2ABC", "ZS6XX", "PY2AA"};

fs::path Folder()
{
    static const fs::path folder = [] {
        const fs::path made = fs::temp_directory_path() / "tarvik-logbook-window-bench";
        fs::create_directories(made);
        std::ofstream(made / "TARVIK.INI", std::ios::binary)
            << "[Tarvik for Windows]\r\nLat= 59.26\r\nLong= 24.45\r\n[Logbook for Windows]\r\nFileName1= BIG.LOG\r\n";
        std::vector<logbook::QsoFields> qsos;
        for (int i = 0; i < 100000; ++i)
            qsos.push_back({kCalls[i % 8], "Name", "Somewhere far away", "14.074", "USB", "5 9", "5 7", "3/1/18",
                            "12:00", "N", "Y", "notes of the QSO"});
        // Numbered from 5, so that renumbering changes every line.
        std::string text = std::string(logbook::kHeaderLine) + "\n    4\tX\t\t\t\t\t\t\t\t\t\t\t\n";
        text = logbook::AppendQsos(text, qsos);
        text.erase(text.find("    4\tX"), std::string("    4\tX\t\t\t\t\t\t\t\t\t\t\t\n").size());
        std::ofstream(made / "BIG.LOG", std::ios::binary) << logbook::LogbookFileBytes(text);
        return made;
    }();
    return folder;
}

struct Frame {
    shell::FrameWindow frame{Folder()};
    Frame()
    {
        fs::current_path(Folder());
        shell::InstallSubsystemCommands(frame);
        frame.Start();
    }
};

logbook::ui::LogBookView* Open(Frame& f)
{
    auto* view = dynamic_cast<logbook::ui::LogBookView*>(f.frame.OpenDocument("BIG.LOG", shell::DocumentKind::LogBook));
    QApplication::processEvents();
    return view;
}

void Close(logbook::ui::LogBookView* view)
{
    view->SetModified(false);
    view->close();
    QApplication::processEvents();
}

void BM_OpenA100000QsoLogbook(benchmark::State& state)
{
    Frame f;
    for (auto _ : state) {
        logbook::ui::LogBookView* view = Open(f);
        benchmark::DoNotOptimize(view);
        state.PauseTiming();
        Close(view);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenA100000QsoLogbook)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_AppendToA100000QsoLogbook(benchmark::State& state)
{
    Frame f;
    logbook::ui::LogBookView* view = Open(f);
    for (auto _ : state) {
        view->AppendQsos({{"OH2AB", "Pekka", "Espoo", "144", "FM", "5 9", "5 9", "5/1/18", "14:00", "N", "N", ""}},
                         {{{"SAT_NAME", "AO-7"}}});
        QApplication::processEvents();
    }
    Close(view);
}
BENCHMARK(BM_AppendToA100000QsoLogbook)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_RenumberA100000QsoLogbook(benchmark::State& state)
{
    Frame f;
    for (auto _ : state) {
        state.PauseTiming();
        logbook::ui::LogBookView* view = Open(f);
        state.ResumeTiming();
        view->Renumber();
        QApplication::processEvents();
        state.PauseTiming();
        if (!view->Editor()->toPlainText().contains(QStringLiteral("\n    1\tDL1ABC")))
            state.SkipWithError("not renumbered");
        Close(view);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RenumberA100000QsoLogbook)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ExportA100000QsoLogbook(benchmark::State& state)
{
    Frame f;
    logbook::ui::LogBookView* view = Open(f);
    for (auto _ : state) {
        // What "Export ADIF" does after its file dialog, without the closing message.
        const auto exported = logbook::ExportAdif(shell::ToCp1252(view->Editor()->toPlainText()),
                                                  orbit::DateFormat::DayMonthYear, &view->Companion());
        std::ofstream(Folder() / "BIG.adi", std::ios::binary) << exported.text;
        state.counters["QSOs"] = exported.written;
    }
    Close(view);
}
BENCHMARK(BM_ExportA100000QsoLogbook)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SaveA100000QsoLogbook(benchmark::State& state)
{
    Frame f;
    logbook::ui::LogBookView* view = Open(f);
    for (auto _ : state) {
        view->SetModified(true);
        if (!view->Save())
            state.SkipWithError("not saved");
    }
    Close(view);
}
BENCHMARK(BM_SaveA100000QsoLogbook)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
