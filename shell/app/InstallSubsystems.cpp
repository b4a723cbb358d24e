#include "shell/app/InstallSubsystems.h"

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
}

} // namespace tarvik::shell
