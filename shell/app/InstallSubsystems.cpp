#include "shell/app/InstallSubsystems.h"

#include "map/ui/TrackerCommands.h"
#include "orbit/ui/ElementCommands.h"

#include "shell/base/FrameServices.h"
#include "shell/ui/FrameWindow.h"

namespace tarvik::shell {

std::optional<StationSettings> RunFirstTimeSetup(FrameServices&)
{
    return std::nullopt;
}

void RunSubsystemStartup(FrameServices&) {}

void InstallSubsystemCommands(FrameWindow& frame)
{
    orbit::ui::InstallElementCommands(frame);
    map::ui::InstallTrackerCommands(frame);
}

} // namespace tarvik::shell
