#include "map/ui/MapResources.h"

#include "platform/ShippedData.h"
#include "shell/base/FrameServices.h"
#include "shell/base/ShellState.h"

namespace tarvik::map::ui {

std::shared_ptr<MapResources> MakeMapResources(shell::FrameServices& frame)
{
    auto resources = std::make_shared<MapResources>();
    const auto world =
        platform::ChooseDataFile(frame.DataDirectory(), frame.State().shippedDataFolders, kWorldMapFileName);
    resources->world = LoadWorldMap(world.path);
    resources->trig = BuildTrigTables();
    return resources;
}

MapResources& MapResourcesOf(shell::FrameServices& frame)
{
    auto& slot = frame.State().mapResources;
    if (!slot)
        slot = MakeMapResources(frame);
    return *slot;
}

} // namespace tarvik::map::ui
