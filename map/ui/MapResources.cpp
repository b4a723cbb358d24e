#include "map/ui/MapResources.h"

#include "orbit/Voice.h"
#include "platform/qt/SoundPlayer.h"
#include "shell/base/FrameServices.h"
#include "shell/base/ShellState.h"

namespace tarvik::map::ui {

namespace {

/// The announcer's output over the platform's sound player.
class PlayerOutput : public orbit::SoundOutput {
public:
    bool PlayFile(const std::filesystem::path& file, bool wait) override { return m_player.Play(file, wait); }
    void MessageBeep() override { m_player.Beep(); }

private:
    platform::SoundPlayer m_player;
};

} // namespace

std::shared_ptr<MapResources> MakeMapResources(shell::FrameServices& frame)
{
    auto resources = std::make_shared<MapResources>();
    resources->world = LoadWorldMap(frame.DataDirectory() / kWorldMapFileName);
    resources->trig = BuildTrigTables();
    auto output = std::make_shared<PlayerOutput>();
    resources->sound = output;
    resources->voice = std::make_shared<orbit::VoiceAnnouncer>(
        *output, frame.State().announcements, orbit::VoiceFolder(frame.DataDirectory()));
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
