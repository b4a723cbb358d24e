#include "shell/app/InstallSubsystems.h"

#include "shell/base/FrameServices.h"
#include "shell/ui/FrameWindow.h"

namespace tarvik::shell {

std::optional<StationSettings> RunFirstTimeSetup(FrameServices&)
{
    return std::nullopt;
}

void RunSubsystemStartup(FrameServices&) {}

void InstallSubsystemCommands(FrameWindow&) {}

} // namespace tarvik::shell
