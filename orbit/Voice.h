#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik::orbit {

/// The recorded phrases, by their sound index.
enum class Sound : int {
    Welcome = 1,      ///< welcome.wav
    ThreeMinutes = 2, ///< 3min.wav
    Aos = 3,          ///< aos.wav
    RadiationDiagram = 4, ///< 3d.wav
    Degrees = 5,      ///< degrees.wav
    Los = 6,          ///< los.wav
    Mercator = 7,     ///< mercator.wav
    Equidistant = 8,  ///< equidist.wav
    Sinusoidal = 9,   ///< sin.wav
    Hammer = 10,      ///< hammer.wav
    Orthographic = 11, ///< ortho.wav
    NewSatellite = 12, ///< newsat.wav
    AntennaStudy = 13, ///< ant-stud.wav
    Propagation = 14, ///< propag.wav
};
inline constexpr int kSoundCount = 14;

/// The eight sound options of the "Sound Options" dialog, by option number.
enum class SoundOption : int {
    Welcome = 1,          ///< "&Welcome to Tarvik"
    Projection = 2,       ///< "&Drawing projection"
    AosInThreeMinutes = 3, ///< "&AOS in 3 minutes"
    Acquisition = 4,      ///< "&Satellite visible at nn°"
    NewSatellite = 5,     ///< "&New satellite selected"
    LossOfSignal = 6,     ///< "&Loss of satellite signal"
    Studies = 7,          ///< "&Propagation && antenna analysis"
    RadiationDiagram = 8, ///< "&Calculating radiation diagram"
};
inline constexpr int kSoundOptionCount = 8;

/// The announcement switches, option 1 first. A word that is not 0 is on
/// (the default, every byte 1, is 257).
using AnnouncementSwitches = std::array<std::uint16_t, kSoundOptionCount>;

/// File name of a sound index 1..14 ("welcome.wav"); empty for any other index.
std::string_view SoundFileName(int soundIndex);

/// The phrase of a map projection 1..5 (Mercator, equidistant cylindrical,
/// sinusoidal, Hammer, orthographic); 0 for any other number.
int ProjectionSound(int projection);

/// The number files that speak n (0..999), in speaking order: hundreds part
/// ("200.WAV"), then "10.WAV".."19.WAV" for a tens digit 1, otherwise the tens
/// part ("40.WAV") and the units part ("5.WAV", none for 0). A part whose
/// digit is absent (a leading blank) or that names no recording (a zero tens
/// digit would give "00.WAV") is left out, since nothing would be heard for
/// it. Empty for n outside 0..999.
std::vector<std::string> NumberSoundFiles(int n);

/// The folder of the recordings: "VOICE" below the program's data directory.
std::filesystem::path VoiceFolder(const std::filesystem::path& dataDirectory);

/// What plays the files; the platform provides it.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    /// Plays a WAV file. wait = true returns after the end of playback;
    /// otherwise it returns at once, and a later sound replaces this one.
    /// False, silently, when the file is missing or unplayable.
    virtual bool PlayFile(const std::filesystem::path& file, bool wait) = 0;
    /// The message beep.
    virtual void MessageBeep() = 0;
};

/// The spoken announcements: which phrase belongs to which event and whether
/// its option allows it. Holds references: the switches belong to the shell.
class VoiceAnnouncer {
public:
    VoiceAnnouncer(SoundOutput& output, const AnnouncementSwitches& switches, std::filesystem::path voiceFolder);

    bool OptionOn(int option) const;

    /// Plays a sound index when its option is on; the welcome sound (index 1)
    /// plays whatever option 1 says, because its caller has decided. Returns
    /// whether the sound was played.
    bool PlaySoundEvent(int option, int soundIndex, bool wait);

    /// Start-up greeting (asynchronous); the caller checks "WelcomePhrase".
    bool Welcome();
    /// A new map window of projection 1..5 (asynchronous).
    bool Projection(int projection);
    /// Three minutes before an acquisition (asynchronous).
    bool AosInThreeMinutes();
    /// A satellite rises: "aos", the azimuth rounded to whole degrees, and
    /// "degrees", one after another. When aos.wav is not played (option off or
    /// file missing) three message beeps sound instead and nothing is spoken.
    void Acquisition(double azimuthDeg);
    bool NewSatellite();
    bool LossOfSignal();
    /// Dipole gain studies (antenna) or ground-wave studies (propagation).
    bool StudyStarted(bool propagation);
    bool RadiationDiagram();

    const std::filesystem::path& Folder() const { return m_folder; }

private:
    bool PlayName(std::string_view name, bool wait);

    SoundOutput& m_output;
    const AnnouncementSwitches& m_switches;
    std::filesystem::path m_folder;
};

} // namespace tarvik::orbit
