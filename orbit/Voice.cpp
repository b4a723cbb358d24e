/*
 * Turns program events into recordings to play. Each event method picks a sound option and a sound
 * index, PlaySoundEvent checks the option's switch, and PlayName joins the file name to the voice
 * folder and hands it to the SoundOutput. Acquisition waits for each of its files; the other event
 * methods start one file and return. The output and the switches are held by reference, so both
 * must outlive the announcer, and a changed switch counts from the next event on.
 */
#include "orbit/Voice.h"

#include <cmath>
#include <utility>

namespace tarvik::orbit {

namespace {

// Entry i belongs to sound index i + 1, so the order must follow the Sound enumeration.
constexpr std::array<std::string_view, kSoundCount> kSoundFiles = {
    "welcome.wav", "3min.wav",   "aos.wav",   "3d.wav",      "degrees.wav", "los.wav",      "mercator.wav",
    "equidist.wav", "sin.wav",   "hammer.wav", "ortho.wav",  "newsat.wav",  "ant-stud.wav", "propag.wav",
};

constexpr int kThreeBeeps = 3;

} // namespace

std::string_view SoundFileName(int soundIndex)
{
    if (soundIndex < 1 || soundIndex > kSoundCount)
        return {};
    return kSoundFiles[std::size_t(soundIndex - 1)];
}

int ProjectionSound(int projection)
{
    if (projection < 1 || projection > 5)
        return 0;
    // The map phrases have consecutive indexes in projection order: 1 gives 7 (Mercator), 5 gives
    // 11 (Orthographic).
    return int(Sound::Mercator) + projection - 1;
}

std::vector<std::string> NumberSoundFiles(int n)
{
    std::vector<std::string> files;
    if (n < 0 || n > 999)
        return files;
    // Three characters, right-aligned with leading blanks: h, t, u.
    const char h = n >= 100 ? char('0' + n / 100) : ' ';
    // For 205 this is 20 % 10 = 0, so t is '0'; for 7 it stays blank.
    const char t = n >= 10 ? char('0' + n / 10 % 10) : ' ';
    const char u = char('0' + n % 10);

    if (h != ' ')
        files.push_back(std::string(1, h) + "00.WAV");
    // The units digit is part of this recording, hence the early return: 215 gives 200.WAV and
    // 15.WAV.
    if (t == '1') {
        files.push_back(std::string("1") + u + ".WAV");
        return files;
    }
    if (t != ' ' && t != '0')
        files.push_back(std::string(1, t) + "0.WAV");
    if (u != '0')
        files.push_back(std::string(1, u) + ".WAV");
    return files;
}

std::filesystem::path VoiceFolder(const std::filesystem::path& dataDirectory)
{
    return dataDirectory / "VOICE";
}

VoiceAnnouncer::VoiceAnnouncer(SoundOutput& output, const AnnouncementSwitches& switches,
                               std::filesystem::path voiceFolder)
    : m_output(output), m_switches(switches), m_folder(std::move(voiceFolder))
{
}

bool VoiceAnnouncer::OptionOn(int option) const
{
    if (option < 1 || option > kSoundOptionCount)
        return false;
    return m_switches[std::size_t(option - 1)] != 0;
}

bool VoiceAnnouncer::PlayName(std::string_view name, bool wait)
{
    // An unknown sound index arrives as an empty name, which would otherwise name the folder
    // itself.
    if (name.empty())
        return false;
    return m_output.PlayFile(m_folder / std::string(name), wait);
}

bool VoiceAnnouncer::PlaySoundEvent(int option, int soundIndex, bool wait)
{
    if (soundIndex != int(Sound::Welcome) && !OptionOn(option))
        return false;
    return PlayName(SoundFileName(soundIndex), wait);
}

bool VoiceAnnouncer::Welcome()
{
    return PlaySoundEvent(int(SoundOption::Welcome), int(Sound::Welcome), false);
}

bool VoiceAnnouncer::Projection(int projection)
{
    const int sound = ProjectionSound(projection);
    return sound != 0 && PlaySoundEvent(int(SoundOption::Projection), sound, false);
}

bool VoiceAnnouncer::AosInThreeMinutes()
{
    return PlaySoundEvent(int(SoundOption::AosInThreeMinutes), int(Sound::ThreeMinutes), false);
}

void VoiceAnnouncer::Acquisition(double azimuthDeg)
{
    // Waiting lets each file end before the next starts; otherwise a later sound would replace
    // this one.
    if (!PlaySoundEvent(int(SoundOption::Acquisition), int(Sound::Aos), true)) {
        for (int i = 0; i < kThreeBeeps; ++i)
            m_output.MessageBeep();
        return;
    }
    // NaN and infinities become -1 and fail the range test, so they never reach the int
    // conversion; "degrees" is still spoken. 359.6 rounds to 360 and plays 300.WAV, then 60.WAV.
    const double rounded = std::isfinite(azimuthDeg) ? std::round(azimuthDeg) : -1.0;
    if (rounded >= 0 && rounded <= 999)
        for (const auto& file : NumberSoundFiles(int(rounded)))
            PlayName(file, true);
    PlayName(SoundFileName(int(Sound::Degrees)), true);
}

bool VoiceAnnouncer::NewSatellite()
{
    return PlaySoundEvent(int(SoundOption::NewSatellite), int(Sound::NewSatellite), false);
}

bool VoiceAnnouncer::LossOfSignal()
{
    return PlaySoundEvent(int(SoundOption::LossOfSignal), int(Sound::Los), false);
}

bool VoiceAnnouncer::StudyStarted(bool propagation)
{
    return PlaySoundEvent(int(SoundOption::Studies), int(propagation ? Sound::Propagation : Sound::AntennaStudy),
                          false);
}

bool VoiceAnnouncer::RadiationDiagram()
{
    return PlaySoundEvent(int(SoundOption::RadiationDiagram), int(Sound::RadiationDiagram), false);
}

} // namespace tarvik::orbit
