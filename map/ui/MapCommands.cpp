/*
 * Connects the frame's map commands to map windows: five open a window, one for each projection,
 * and one adds a satellite to the current map. The commands capture only the frame, by reference,
 * and look up the active satellite and current map when they run, so they follow later changes of
 * either.
 */
#include "map/ui/MapCommands.h"

#include "map/ui/MapWindow.h"
#include "shell/base/CommandIds.h"
#include "shell/base/CommandRegistry.h"
#include "shell/base/FrameServices.h"

namespace tarvik::map::ui {

MapWindow* OpenMapWindow(shell::FrameServices& frame, ProjectionKind projection)
{
    const orbit::SatelliteRecord* active = frame.ActiveSatellite();
    if (!active)
        return nullptr;
    const auto satellites = OneSatellite(*active);
    auto* window = new MapWindow(frame, MapResourcesOf(frame), satellites, projection);
    frame.AddChildWindow(window);
    return window;
}

void InstallMapCommands(shell::FrameServices& frame)
{
    MapResourcesOf(frame); // WORLD.DAT and the tables, once, at start-up
    shell::CommandRegistry& commands = frame.Commands();
    const int first = shell::cmd::kMercator;
    for (int p = 1; p <= 5; ++p) {
        // Command ids run in projection order: p = 3 installs kMercator + 2. p is captured by
        // value because the loop ends before the command runs.
        commands.Install(first + p - 1, {[&frame, p] { OpenMapWindow(frame, ProjectionKind(p)); }, {}, {}});
    }
    // Null both when there is no current map and when it is not a MapWindow.
    auto currentMap = [&frame]() -> MapWindow* { return dynamic_cast<MapWindow*>(frame.CurrentMap()); };
    commands.Install(shell::cmd::kAddToCurrentMap,
                     {[&frame, currentMap] {
                          const orbit::SatelliteRecord* active = frame.ActiveSatellite();
                          MapWindow* map = currentMap();
                          if (active && map)
                              map->AddSatellite(*active);
                      },
                      [&frame, currentMap] { return frame.ActiveSatellite() != nullptr && currentMap() != nullptr; },
                      {}});
}

} // namespace tarvik::map::ui
