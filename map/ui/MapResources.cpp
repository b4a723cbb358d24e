#include "map/ui/MapResources.h"

#include <algorithm>
#include <cmath>

#include "map/TrackAhead.h"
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

int ReadTrackAhead(const std::filesystem::path& dataDirectory)
{
    const auto text = shell::ReadSettingsText(dataDirectory / std::string(shell::kSettingsFileName));
    if (!text)
        return 0;
    const std::string value = shell::ReadSettingValue(*text, kTrackAheadKey);
    if (value == shell::kMissingValue)
        return 0;
    const double n = shell::SettingNumber(value);
    return std::isfinite(n) ? int(std::clamp(n, 0.0, double(kMaxTrackAheadRevolutions))) : 0;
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
    resources->trackAhead = ReadTrackAhead(frame.DataDirectory());
    return resources;
}

MapResources& MapResourcesOf(shell::FrameServices& frame)
{
    // Taken by reference, so the assignment below fills the frame's own slot.
    auto& slot = frame.State().mapResources;
    if (!slot)
        slot = MakeMapResources(frame);
    return *slot;
}

} // namespace tarvik::map::ui
