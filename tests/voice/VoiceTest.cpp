/*
 * Tests which recordings the voice announcer plays, in what order, and when it beeps or stays
 * silent. The announcer is given a recording output in place of a sound device, a set of option
 * switches and a temporary VOICE folder. Because the output accepts only files that exist,
 * deleting a recording or leaving out the folder is enough to exercise the fallbacks. Separate
 * tests check how numbers split into recordings and that each name used is shipped in the data
 * folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "orbit/Voice.h"
#include "tests/support/TestSupport.h"

using tarvik::orbit::AnnouncementSwitches;
using tarvik::orbit::NumberSoundFiles;
using tarvik::orbit::VoiceAnnouncer;

namespace {

/// Plays what exists on disk and records it; beeps are counted.
class RecordingOutput : public tarvik::orbit::SoundOutput {
public:
    bool PlayFile(const std::filesystem::path& file, bool wait) override
    {
        // Refusing a missing file, as a real player does, lets the announcer take its fallback
        // path. The contents are not read, so empty files serve as recordings.
        if (!std::filesystem::is_regular_file(file))
            return false;
        // The suffix records whether the announcer asked to wait for the end, so comparing the
        // list checks that as well as the order.
        played.push_back(file.filename().string() + (wait ? " (wait)" : ""));
        return true;
    }
    void MessageBeep() override { ++beeps; }

    std::vector<std::string> played;
    int beeps = 0;
};

AnnouncementSwitches AllOn()
{
    AnnouncementSwitches on;
    // The switches hold numbers, not truth values: 257 must count as on here, just as 1 does in
    // the tests below.
    on.fill(257);
    return on;
}

/// A VOICE folder holding every phrase and number file (empty files will do).
void MakeVoiceFolder(const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    for (int i = 1; i <= tarvik::orbit::kSoundCount; ++i)
        tarvik::test::WriteText(folder / std::string(tarvik::orbit::SoundFileName(i)), "");
    // Numbers share recordings, so many files are written repeatedly; 245 and 246 both need
    // 200.WAV and 40.WAV. Rewriting an empty file changes nothing.
    for (int n = 1; n <= 999; ++n)
        for (const auto& name : NumberSoundFiles(n))
            tarvik::test::WriteText(folder / name, "");
}

} // namespace

// A number splits into hundreds, then tens and units, with zero groups left out: 105 gives 100 and
// 5. A remainder from 10 to 19 has a recording of its own, so 119 gives 100 and 19, not 100, 10
// and 9. Zero and numbers outside 1 to 999 give an empty list.
TEST(NumberSoundFiles, SpeaksDigitGroups)
{
    struct Case {
        int n;
        std::vector<std::string> files;
    };
    const Case cases[] = {
        {245, {"200.WAV", "40.WAV", "5.WAV"}},
        {13, {"13.WAV"}},
        {60, {"60.WAV"}},
        {7, {"7.WAV"}},
        {0, {}},
        {100, {"100.WAV"}},
        {105, {"100.WAV", "5.WAV"}},
        {310, {"300.WAV", "10.WAV"}},
        {119, {"100.WAV", "19.WAV"}},
        {999, {"900.WAV", "90.WAV", "9.WAV"}},
        {-1, {}},
        {1000, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumberSoundFiles(c.n), c.files) << c.n;
}

TEST(NumberSoundFiles, EveryNameIsAShippedRecording)
{
    for (int n = 0; n <= 999; ++n)
        for (const auto& name : NumberSoundFiles(n))
            EXPECT_TRUE(std::filesystem::is_regular_file(tarvik::test::DataFile("VOICE/" + name))) << name;
    for (int i = 1; i <= tarvik::orbit::kSoundCount; ++i) {
        const std::string name(tarvik::orbit::SoundFileName(i));
        EXPECT_TRUE(std::filesystem::is_regular_file(tarvik::test::DataFile("VOICE/" + name))) << name;
    }
}

// Each part is played with waiting, since otherwise the next one would start before the phrase had
// ended. The azimuth is rounded to whole degrees first: 245.4 is spoken as 245.
TEST(VoiceAnnouncer, AcquisitionSpeaksAosAzimuthAndDegreesInTurn)
{
    tarvik::test::TempDir dir;
    MakeVoiceFolder(dir / "VOICE");
    RecordingOutput output;
    const auto switches = AllOn();
    VoiceAnnouncer voice(output, switches, tarvik::orbit::VoiceFolder(dir.path()));

    voice.Acquisition(245.4);
    const std::vector<std::string> expected = {"aos.wav (wait)", "200.WAV (wait)", "40.WAV (wait)", "5.WAV (wait)",
                                               "degrees.wav (wait)"};
    EXPECT_EQ(output.played, expected);
    EXPECT_EQ(output.beeps, 0);

    output.played.clear();
    voice.Acquisition(12.6); // rounded: 13
    EXPECT_EQ(output.played, (std::vector<std::string>{"aos.wav (wait)", "13.WAV (wait)", "degrees.wav (wait)"}));
}

// The beeps replace the whole announcement: without the opening phrase, the azimuth and "degrees"
// are not spoken either. The same three beeps follow whether the option is off or its recording is
// missing.
TEST(VoiceAnnouncer, AcquisitionWithoutAosGivesThreeBeepsOnly)
{
    tarvik::test::TempDir dir;
    MakeVoiceFolder(dir / "VOICE");
    RecordingOutput output;
    auto switches = AllOn();
    VoiceAnnouncer voice(output, switches, tarvik::orbit::VoiceFolder(dir.path()));

    // The switches change after the announcer was built and must still take effect, so it has to
    // read the caller's array at each event. That array must therefore outlive it.
    switches[3] = 0; // option 4 off
    voice.Acquisition(100);
    EXPECT_TRUE(output.played.empty());
    EXPECT_EQ(output.beeps, 3);

    switches[3] = 1; // on, but aos.wav missing
    std::filesystem::remove(dir / "VOICE" / "aos.wav");
    voice.Acquisition(100);
    EXPECT_TRUE(output.played.empty());
    EXPECT_EQ(output.beeps, 6);
}

TEST(VoiceAnnouncer, OptionsGateTheirEventsButNotTheWelcome)
{
    tarvik::test::TempDir dir;
    MakeVoiceFolder(dir / "VOICE");
    RecordingOutput output;
    AnnouncementSwitches off{};
    VoiceAnnouncer voice(output, off, tarvik::orbit::VoiceFolder(dir.path()));

    EXPECT_TRUE(voice.Welcome()); // its caller decided from WelcomePhrase
    EXPECT_FALSE(voice.Projection(5));
    EXPECT_FALSE(voice.AosInThreeMinutes());
    EXPECT_FALSE(voice.NewSatellite());
    EXPECT_FALSE(voice.LossOfSignal());
    EXPECT_FALSE(voice.StudyStarted(true));
    EXPECT_FALSE(voice.RadiationDiagram());
    EXPECT_EQ(output.played, std::vector<std::string>{"welcome.wav"});

    // The same announcer now sees its options on, without being rebuilt.
    off.fill(1);
    output.played.clear();
    for (int p = 1; p <= 5; ++p)
        EXPECT_TRUE(voice.Projection(p));
    // Projections are numbered 1 to 5; a number beyond them has no phrase and plays nothing, even
    // with its option on.
    EXPECT_FALSE(voice.Projection(6));
    EXPECT_TRUE(voice.StudyStarted(true));
    EXPECT_TRUE(voice.StudyStarted(false));
    EXPECT_TRUE(voice.RadiationDiagram());
    EXPECT_TRUE(voice.AosInThreeMinutes());
    EXPECT_TRUE(voice.NewSatellite());
    EXPECT_TRUE(voice.LossOfSignal());
    // No entry carries the wait suffix: unlike the acquisition phrases, these are started without
    // holding up the program.
    const std::vector<std::string> expected = {"mercator.wav", "equidist.wav", "sin.wav", "hammer.wav",
                                               "ortho.wav", "propag.wav", "ant-stud.wav", "3d.wav",
                                               "3min.wav", "newsat.wav", "los.wav"};
    EXPECT_EQ(output.played, expected);
}

// All options are on, so the silence can only come from the absent folder. Each call reports false
// and does not throw.
TEST(VoiceAnnouncer, MissingVoiceFolderIsSilent)
{
    tarvik::test::TempDir dir; // no VOICE below it
    RecordingOutput output;
    const auto switches = AllOn();
    VoiceAnnouncer voice(output, switches, tarvik::orbit::VoiceFolder(dir.path()));
    EXPECT_FALSE(voice.Welcome());
    EXPECT_FALSE(voice.Projection(1));
    EXPECT_FALSE(voice.PlaySoundEvent(6, 6, false));
    EXPECT_TRUE(output.played.empty());
}
