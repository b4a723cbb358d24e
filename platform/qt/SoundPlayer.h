#pragma once

#include <QObject>
#include <QString>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>

class QSoundEffect;

namespace tarvik::platform {

/// What a WAV file's header says; nothing when the file is not a readable
/// PCM WAV file.
struct WavInfo {
    int sampleRate = 0;
    int channels = 0;
    int bitsPerSample = 0;
    std::uint32_t dataBytes = 0;
    std::uint64_t dataOffset = 0; ///< where the samples start in the file
    std::uint64_t fileBytes = 0;  ///< the file's length
    double DurationSeconds() const;
};
std::optional<WavInfo> ReadWavInfo(const std::filesystem::path& file);

/// Whether a recording is one the player is handed: PCM, 1 or 2 channels, 8
/// or 16 bits, 8,000 to 48,000 samples a second, and samples that lie within
/// the file. Others (a 10 Hz file stops the sound system) count as missing.
bool PlayableWav(const WavInfo& info);

/// A file of this name in its folder, found without regard to case when the
/// exact name is not there (recordings copied from an old installation).
std::optional<std::filesystem::path> FindSoundFile(const std::filesystem::path& file);

/// Plays the recorded phrases, the stand-in for the old simple sound call with
/// its no-default flag: a missing or damaged file, or a machine without a sound
/// device, plays nothing and says so only through the result.
class SoundPlayer : public QObject {
    Q_OBJECT
public:
    explicit SoundPlayer(QObject* parent = nullptr);
    ~SoundPlayer() override;

    /// Plays a WAV file. wait = false returns at once; the sound replaces the
    /// one playing. wait = true returns when the sound has ended, keeping the
    /// window system's events (repaints) running but not user input; it gives
    /// up after the file's length plus a margin. While it waits, the timer
    /// events of windows (the frame's tick among them) are held back, so no
    /// window's periodic work runs inside the wait. False when nothing was played.
    bool Play(const std::filesystem::path& file, bool wait);

    /// Stops the sound that plays asynchronously.
    void Stop();

    /// The message beep; waits briefly after it so that beeps in a row stay apart.
    void Beep();

    /// Whether a sound output device exists.
    static bool DeviceAvailable();

private:
    /// The effect of a file, loaded once and kept: a loaded effect starts at
    /// once, a new one first opens its stream.
    QSoundEffect& Effect(const QString& file);

    std::map<QString, std::unique_ptr<QSoundEffect>> m_effects;
    QSoundEffect* m_current = nullptr;
};

} // namespace tarvik::platform
