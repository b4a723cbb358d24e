#pragma once

#include <memory>

#include "orbit/Voice.h"

namespace tarvik::platform {
class SoundPlayer;
}

namespace tarvik::shell {
class FrameServices;
}

namespace tarvik::shell::settings {

/// The sound output of the program: the platform's player, with tracking
/// paused while a sound is played to its end, so that no timer tick runs
/// inside the wait (the acquisition is announced from a tick).
class FrameSoundOutput : public orbit::SoundOutput {
public:
    FrameSoundOutput(FrameServices& frame, platform::SoundPlayer& player);
    bool PlayFile(const std::filesystem::path& file, bool wait) override;
    void MessageBeep() override;

private:
    FrameServices& m_frame;
    platform::SoundPlayer& m_player;
};

/// Builds the program's voice announcer over the frame's announcement
/// switches and the VOICE folder of its data directory. The announcer owns
/// its player and output.
std::shared_ptr<orbit::VoiceAnnouncer> MakeFrameVoice(FrameServices& frame);

} // namespace tarvik::shell::settings
