// Station control: planning a pass (search to the second, rotator and radio
// plans), weighing every way round for the rotator, one control step, and
// drawing the sky plot, on screen and as SVG.

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>

#include "map/SkyPlot.h"
#include "map/StationControl.h"
#include "map/StationControlSession.h"
#include "orbit/ElementImport.h"
#include "orbit/SatelliteList.h"
#include "tests/support/TestSupport.h"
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

/// The first pass of the ISS over 49°35'N 108°W after 20 January 2018
/// higher than `above` (85: near overhead) or crossing north and higher than
/// `above` (when `acrossNorth`).
map::PassTrack IssPass(double above, bool acrossNorth)
{
    const orbit::SatelliteList list =
        orbit::ReadSatelliteList(tarvik::test::ReadBytes(tarvik::test::DataFile("SATELLIT.DAT"))).value();
    orbit::OrbitModel model(list[*list.Find(orbit::NormaliseSatelliteName("ISS (ZARYA)"))]);
    orbit::StationInfo station;
    station.SetPosition(49 + 35 / 60.0, -108);
    map::UnixSeconds from = map::ToUnixSeconds({2018, 1, 20, 0, 0, 0, 0});
    for (;;) {
        const auto pass = map::FindNextPass(model, station, from, 24, 1);
        bool crosses = false;
        for (std::size_t i = 1; i < pass->samples.size(); ++i)
            crosses = crosses || std::fabs(pass->samples[i].azimuth - pass->samples[i - 1].azimuth) > 180;
        if (pass->maxElevation > above && (!acrossNorth || crosses))
            return *pass;
        from = pass->los + 1;
    }
}

/// Weighing every way round: an overhead pass and one across north, on a
/// 0-360 rotator (the slew search runs) and a flip rotator (the planes too).
void PlanRotatorWays(benchmark::State& state)
{
    const map::PassTrack pass = IssPass(state.range(0) == 0 ? 85 : 65, state.range(0) == 1);
    map::RotatorSettings rotator;
    rotator.range = {0, 360, 0, state.range(1) ? 180.0 : 90.0};
    for (auto _ : state)
        benchmark::DoNotOptimize(map::PlanRotator(pass, rotator).commands.data());
}
BENCHMARK(PlanRotatorWays)->ArgsProduct({{0, 1}, {0, 1}})->ArgNames({"north", "flip"})->Unit(benchmark::kMillisecond);

/// One control step in the middle of a pass (no new plan), as the controller
/// makes four times a second.
void SessionStep(benchmark::State& state)
{
    orbit::SatelliteRecord record = map::test::LowSatellite("SAT-1");
    record.beaconMHz = 145.8;
    orbit::OrbitModel model(record);
    const orbit::StationInfo station = Station();
    const auto pass = map::FindNextPass(model, station, map::ToUnixSeconds({2026, 12, 21, 0, 0, 0, 0}), 24, 1);
    map::StationControlSettings settings;
    map::StationControlSession session(settings);
    map::SessionView view;
    view.now = pass->tca;
    view.mode = map::ClockMode::RealTime;
    view.wall = 0;
    view.primary = &model;
    view.station = station;
    session.Step(view);
    for (auto _ : state) {
        view.now += 0.25;
        view.wall += 0.25;
        benchmark::DoNotOptimize(session.Step(view));
    }
}
BENCHMARK(SessionStep)->Unit(benchmark::kMicrosecond);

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
