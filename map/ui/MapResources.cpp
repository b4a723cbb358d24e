#include "map/ui/MapResources.h"

#include "platform/ShippedData.h"
#include "shell/base/FrameServices.h"
#include "shell/base/ShellState.h"
#include "shell/core/SettingsFile.h"

namespace tarvik::map::ui {

bool ReadMapSwitch(const std::filesystem::path& dataDirectory, const char* key, bool missing)
{
    const auto text = shell::ReadSettingsText(dataDirectory / std::string(shell::kSettingsFileName));
    if (!text)
        return missing;
    const std::string value = shell::ReadSettingValue(*text, key);
    return value == shell::kMissingValue ? missing : shell::SettingNumber(value) != 0;
}

bool ReadSmoothCoastlines(const std::filesystem::path& dataDirectory)
{
    return ReadMapSwitch(dataDirectory, kSmoothCoastlinesKey, true);
}

std::shared_ptr<MapResources> MakeMapResources(shell::FrameServices& frame)
{
    auto resources = std::make_shared<MapResources>();
    const auto world =
        platform::ChooseDataFile(frame.DataDirectory(), frame.State().shippedDataFolders, kWorldMapFileName);
    resources->world = LoadWorldMap(world.path);
    resources->trig = BuildTrigTables();
    resources->smoothCoastlines = ReadSmoothCoastlines(frame.DataDirectory());
    resources->antialiased = ReadMapSwitch(frame.DataDirectory(), kAntialiasedDrawingKey, true);
    resources->nightShading = ReadMapSwitch(frame.DataDirectory(), kNightShadingKey, false);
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
