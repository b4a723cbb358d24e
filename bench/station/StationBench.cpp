// Station control: planning a pass (search to the second, rotator and radio
// plans) and drawing the sky plot, on screen and as SVG.

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <cstdlib>

#include "map/SkyPlot.h"
#include "map/StationControl.h"
#include "map/ui/SkyPlotWindow.h"
#include "orbit/StationInfo.h"
#include "tests/map_ui/MapTestFrame.h"

namespace {

using namespace tarvik;

orbit::StationInfo Station()
{
    orbit::StationInfo s;
    s.SetPosition(59.43, 24.75);
    return s;
}

void PlanPass(benchmark::State& state)
{
    orbit::SatelliteRecord record = map::test::LowSatellite("SAT-1");
    record.beaconMHz = 145.8;
    const orbit::StationInfo station = Station();
    map::RotatorSettings rotator;
    rotator.range = {0, 360, 0, 180};
    map::RadioSettings radio;
    radio.downlinkHz = 145.8e6;
    radio.uplinkHz = 435.3e6;
    const map::UnixSeconds from = map::ToUnixSeconds({2026, 12, 21, 0, 0, 0, 0});
    for (auto _ : state) {
        orbit::OrbitModel model(record);
        const auto pass = map::FindNextPass(model, station, from, 24, 1);
        const auto plan = map::PlanRotator(*pass, rotator);
        const auto tuning = map::PlanRadio(*pass, radio);
        benchmark::DoNotOptimize(plan.commands.data());
        benchmark::DoNotOptimize(tuning.data());
    }
}
BENCHMARK(PlanPass)->Unit(benchmark::kMillisecond);

void DrawSkyPlot(benchmark::State& state)
{
    map::test::MapTestFrame frame;
    map::ui::SkyPlotWindow window(frame, map::test::LowSatellite("SAT-1"), Station());
    const map::UnixSeconds from = map::ToUnixSeconds({2026, 12, 21, 0, 0, 0, 0});
    window.SetClock([from] { return from; });
    QImage image(520, 620, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        window.Draw(painter, QRectF(0, 0, 520, 620));
    }
}
BENCHMARK(DrawSkyPlot)->Unit(benchmark::kMillisecond);

void SkyPlotAsSvg(benchmark::State& state)
{
    orbit::OrbitModel model(map::test::LowSatellite("SAT-1"));
    const auto pass = map::FindNextPass(model, Station(), map::ToUnixSeconds({2026, 12, 21, 0, 0, 0, 0}), 24, 5);
    for (auto _ : state)
        benchmark::DoNotOptimize(map::SkyPlotSvg(*pass, "SAT-1", 480));
}
BENCHMARK(SkyPlotAsSvg)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
