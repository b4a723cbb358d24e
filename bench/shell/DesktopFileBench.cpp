// Writing and reading TARVIK.CFG through the program's frame: a desktop of 20
// windows, one of them a map of 1,999 satellites (the shipped ones repeated
// under new names), with 9 more maps of the five projections, 5 text
// trackers, 4 text windows and a logbook window with its entry state; and a
// location map beside them.
//
// Write: the bytes made from the live windows and the file replaced (flushed
// to disk). Read: the file read, checked and every window made again.
// Reported: the file's size (the "bytes" counter).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <filesystem>

#include "callbook/ui/LocationMapWindow.h"
#include "logbook/ui/LogBookView.h"
#include "map/ui/MapResources.h"
#include "map/ui/MapWindow.h"
#include "map/ui/MapWindowRecordAccess.h"
#include "map/ui/TextTrackerWindow.h"
#include "orbit/SatelliteList.h"
#include "shell/ui/DesktopFileStore.h"
#include "shell/ui/FrameWindow.h"
#include "shell/ui/TextFileWindow.h"
#include "stream/FileIO.h"

using namespace tarvik;

namespace {

namespace fs = std::filesystem;

fs::path WorkFolder()
{
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / "tarvik-desktop-bench";
        fs::create_directories(d);
        fs::copy_file(fs::path(TARVIK_DATA) / "SATELLIT.DAT", d / "SATELLIT.DAT", fs::copy_options::overwrite_existing);
        std::FILE* f = std::fopen((d / "NOTES.TXT").c_str(), "wb");
        for (int i = 0; i < 200; ++i)
            std::fprintf(f, "line %d of the notes\r\n", i);
        std::fclose(f);
        return d;
    }();
    return dir;
}

std::unique_ptr<shell::FrameWindow> MakeFrame()
{
    auto frame = std::make_unique<shell::FrameWindow>(WorkFolder());
    frame->SetTimerStarter([f = frame.get()] { return f->startTimer(3600 * 1000); });
    shell::RegisterShellDesktopTypes(*frame);
    map::ui::RegisterMapDesktopTypes(*frame);
    logbook::ui::RegisterLogBookDesktopType(*frame);
    callbook::ui::RegisterLocationMapDesktopType(*frame);
    auto store = std::make_unique<shell::DesktopFileStore>();
    store->SetErrorReporter([](shell::FrameServices&, const QString&) { std::abort(); });
    frame->SetDesktopStore(std::move(store));
    return frame;
}

std::unique_ptr<shell::FrameWindow> TwentyWindows()
{
    auto frame = MakeFrame();
    const orbit::SatelliteList list = orbit::LoadSatelliteList(2018, WorkFolder());
    std::vector<orbit::SatelliteRecord> many;
    for (int i = 0; many.size() < 1999; ++i) {
        orbit::SatelliteRecord r = list[1 + std::size_t(i) % (list.size() - 1)];
        r.name = "Sat " + std::to_string(i);
        many.push_back(r);
    }
    auto& resources = map::ui::MapResourcesOf(*frame);
    frame->AddChildWindow(new map::ui::MapWindow(*frame, resources, many, map::ProjectionKind::Mercator));
    const std::span few(many.data(), 4);
    for (int i = 0; i < 9; ++i)
        frame->AddChildWindow(new map::ui::MapWindow(*frame, resources, few, map::ProjectionKind(1 + i % 5)));
    for (int i = 0; i < 5; ++i)
        frame->AddChildWindow(new map::ui::TextTrackerWindow(*frame, resources, few));
    for (int i = 0; i < 4; ++i)
        frame->AddChildWindow(new shell::TextFileWindow(*frame, shell::DocumentKind::PlainText, "NOTES.TXT"));
    auto* logbook = new logbook::ui::LogBookView(*frame, "NOTES.TXT");
    logbook->Entry().call = "OH2XYZ";
    logbook->Entry().notes = "half typed";
    frame->AddChildWindow(logbook);
    callbook::ui::OpenLocationMap(*frame, "Locator: KP20KE", 60.2, 24.7);
    QApplication::processEvents();
    return frame;
}

void BM_WriteDesktop(benchmark::State& state)
{
    auto frame = TwentyWindows();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto data = shell::DesktopFileStore::DesktopBytes(*frame);
        bytes = data.size();
        if (!stream::WriteFileAtomically(WorkFolder() / "TARVIK.CFG", data))
            state.SkipWithError("write failed");
    }
    state.counters["bytes"] = double(bytes);
}

void BM_ReadDesktop(benchmark::State& state)
{
    {
        auto frame = TwentyWindows();
        stream::WriteFileAtomically(WorkFolder() / "TARVIK.CFG", shell::DesktopFileStore::DesktopBytes(*frame));
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto frame = MakeFrame();
        state.ResumeTiming();
        frame->Start();
        if (frame->ChildWindows().size() != 20)
            state.SkipWithError("windows missing");
        state.PauseTiming();
        frame.reset();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_WriteDesktop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadDesktop)->Unit(benchmark::kMillisecond);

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
