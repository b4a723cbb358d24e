// A multiple-satellite schedule written into the program's own report window,
// against the same report written nowhere (what the command-line tool costs).
//
// The shipped satellite database (every satellite in it) over 30 days from
// 21 January 2018, the date of its element sets, for the shipped station. The
// window is fed the way the schedule command feeds it: the waiting window
// messages are handled every 15 ms.
//
// Reported: the report lines written (the "lines" counter).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <filesystem>

#include "orbit/SatelliteList.h"
#include "orbit/Schedule.h"
#include "shell/core/SettingsFile.h"
#include "shell/ui/FrameWindow.h"
#include "shell/ui/TextFileWindow.h"

using namespace tarvik;

namespace {

orbit::ScheduleRequest ShippedRequest()
{
    orbit::ScheduleRequest request;
    request.kind = orbit::ScheduleRequest::Kind::Multiple;
    const orbit::SatelliteList list = orbit::LoadSatelliteList(2018, TARVIK_DATA);
    for (std::size_t i = 0; i < list.size() && request.satellites.size() < orbit::kMaxScheduleSatellites; ++i)
        request.satellites.push_back(list[i]);
    if (auto settings = shell::ReadStationSettings(std::filesystem::path(TARVIK_DATA) / "TARVIK.INI"))
        request.station = settings->station;
    request.start.year = 18;
    request.start.month = 1;
    request.start.day = 21;
    request.start.hour = 12;
    request.days = 30;
    return request;
}

void BM_MultipleScheduleNowhere(benchmark::State& state)
{
    const orbit::ScheduleRequest request = ShippedRequest();
    std::size_t lines = 0;
    for (auto _ : state) {
        lines = 0;
        orbit::RunSchedule(request, [&](std::string_view) { ++lines; return true; }, [] { return true; });
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["satellites"] = static_cast<double>(request.satellites.size());
}

void BM_MultipleScheduleInReportWindow(benchmark::State& state)
{
    const orbit::ScheduleRequest request = ShippedRequest();
    shell::FrameWindow frame(TARVIK_DATA);
    frame.show();
    std::size_t lines = 0;
    for (auto _ : state) {
        lines = 0;
        std::unique_ptr<shell::TextReport> report = frame.OpenReportWindow("Multiple satellites schedule");
        QElapsedTimer sinceDispatch;
        sinceDispatch.start();
        const auto keepGoing = [&] {
            if (sinceDispatch.elapsed() < 15)
                return !report->Aborted();
            sinceDispatch.restart();
            return report->KeepResponsive();
        };
        orbit::RunSchedule(request, [&](std::string_view line) { ++lines; return report->AppendLine(line); },
                           keepGoing);
        report.reset();
        state.PauseTiming();
        for (shell::BaseChildWindow* child : frame.ChildWindows())
            if (auto* text = dynamic_cast<shell::TextFileWindow*>(child)) {
                text->SetModified(false);
                text->close();
            }
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["lines"] = static_cast<double>(lines);
}

BENCHMARK(BM_MultipleScheduleNowhere)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MultipleScheduleInReportWindow)->Unit(benchmark::kMillisecond)->Iterations(1);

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
