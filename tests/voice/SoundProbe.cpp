// Not a test: plays one WAV file through the program's sound player and says
// whether it was played. The null-sink test runs it as a child process, so
// that a recording that brings the sound system down ends only this process.

#include <QApplication>
#include <cstdio>

#include "platform/qt/SoundPlayer.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: sound_probe FILE.wav\n");
        return 2;
    }
    QApplication app(argc, argv);
    tarvik::platform::SoundPlayer player;
    const bool device = tarvik::platform::SoundPlayer::DeviceAvailable();
    const bool played = player.Play(argv[1], true);
    std::printf("%s %s\n", device ? "device" : "no-device", played ? "played" : "silent");
    return 0;
}
