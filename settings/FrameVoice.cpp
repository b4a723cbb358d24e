#include "settings/FrameVoice.h"

#include "platform/qt/SoundPlayer.h"
#include "shell/base/FrameServices.h"
#include "shell/base/ShellState.h"

namespace tarvik::shell::settings {

FrameSoundOutput::FrameSoundOutput(FrameServices& frame, platform::SoundPlayer& player)
    : m_frame(frame), m_player(player)
{
}

bool FrameSoundOutput::PlayFile(const std::filesystem::path& file, bool wait)
{
    if (!wait)
        return m_player.Play(file, false);
    TrackingPause pause(m_frame);
    return m_player.Play(file, true);
}

void FrameSoundOutput::MessageBeep()
{
    TrackingPause pause(m_frame);
    m_player.Beep();
}

namespace {

struct VoiceBundle {
    explicit VoiceBundle(FrameServices& frame)
        : output(frame, player),
          announcer(output, frame.State().announcements, orbit::VoiceFolder(frame.DataDirectory()))
    {
    }
    platform::SoundPlayer player;
    FrameSoundOutput output;
    orbit::VoiceAnnouncer announcer;
};

} // namespace

std::shared_ptr<orbit::VoiceAnnouncer> MakeFrameVoice(FrameServices& frame)
{
    auto bundle = std::make_shared<VoiceBundle>(frame);
    return std::shared_ptr<orbit::VoiceAnnouncer>(bundle, &bundle->announcer);
}

} // namespace tarvik::shell::settings
