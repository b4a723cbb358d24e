/*
 * Tests the sound player from WAV header parsing up to real playback. The early tests use shipped
 * recordings and small damaged files, and hold with or without a sound device. A table of
 * generated WAV files then fixes the limits of what is playable. The last test starts a private
 * PulseAudio server and runs the player in a child process against it, so a crash in the sound
 * system shows up as a failed probe and does not end the test run.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QWidget>
#include <cstring>
#include <thread>

#include "platform/qt/SoundPlayer.h"
#include "tests/support/TestSupport.h"

using tarvik::platform::FindSoundFile;
using tarvik::platform::PlayableWav;
using tarvik::platform::ReadWavInfo;
using tarvik::platform::SoundPlayer;

TEST(SoundPlayer, ReadsTheHeaderOfTheShippedRecordings)
{
    const auto info = ReadWavInfo(tarvik::test::DataFile("VOICE/aos.wav"));
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->sampleRate, 22050);
    EXPECT_EQ(info->channels, 1);
    EXPECT_EQ(info->bitsPerSample, 16);
    EXPECT_GT(info->DurationSeconds(), 0.5);
    EXPECT_LT(info->DurationSeconds(), 3.0); // short phrases

    tarvik::test::TempDir dir;
    tarvik::test::WriteText(dir / "text.wav", "not a recording at all");
    EXPECT_FALSE(ReadWavInfo(dir / "text.wav"));
    auto cut = tarvik::test::ReadBytes(tarvik::test::DataFile("VOICE/aos.wav"));
    cut.resize(30); // inside the format chunk
    tarvik::test::WriteBytes(dir / "cut.wav", cut);
    EXPECT_FALSE(ReadWavInfo(dir / "cut.wav"));
    EXPECT_FALSE(ReadWavInfo(dir / "missing.wav"));
}

// The returned path must carry the name as it stands on disk, since that is what a case-sensitive
// file system can open. The recording is empty: the search goes by name and does not look at the
// contents. A missing folder gives no result, just as a missing file does.
TEST(SoundPlayer, FindsRecordingsWithoutRegardToCase)
{
    tarvik::test::TempDir dir;
    tarvik::test::WriteText(dir / "AOS.WAV", "");
    const auto found = FindSoundFile(dir / "aos.wav");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->filename(), "AOS.WAV");
    EXPECT_FALSE(FindSoundFile(dir / "los.wav"));
    EXPECT_FALSE(FindSoundFile(dir / "VOICE" / "aos.wav"));
}

TEST(SoundPlayer, MissingOrDamagedFilesPlayNothingQuietly)
{
    tarvik::test::TempDir dir;
    // The RIFF and WAVE marks are in their places, but "junk" stands where the first chunk would
    // begin, so no format or data can be found.
    tarvik::test::WriteText(dir / "bad.wav", "RIFF....WAVEjunk");
    SoundPlayer player;
    EXPECT_FALSE(player.Play(dir / "VOICE" / "welcome.wav", false));
    EXPECT_FALSE(player.Play(dir / "VOICE" / "aos.wav", true));
    EXPECT_FALSE(player.Play(dir / "bad.wav", true));
}

// The assertions split on whether a device exists, so the test passes on a machine without sound.
// The time limits come from the recording's own length: at least that length less 100 ms when it
// was played, and less than that length plus 5 seconds in either case.
TEST(SoundPlayer, SynchronousPlaybackReturnsWhetherOrNotADeviceExists)
{
    SoundPlayer player;
    const auto file = tarvik::test::DataFile("VOICE/7.WAV");
    const double length = ReadWavInfo(file)->DurationSeconds();
    QElapsedTimer clock;
    clock.start();
    const bool played = player.Play(file, true);
    if (!SoundPlayer::DeviceAvailable()) {
        EXPECT_FALSE(played); // no device: as quiet as a missing file
    } else {
        EXPECT_TRUE(played);
        EXPECT_GE(clock.elapsed(), qint64(length * 1000) - 100); // waited for the end
    }
    // It waits for the end at most, plus the load margin.
    EXPECT_LT(clock.elapsed(), qint64(length * 1000) + 5000);
    player.Beep();
}

namespace {

/// Counts its own timer ticks and repaints.
class TickingWindow : public QWidget {
public:
    int ticks = 0;
    int paints = 0;

protected:
    void timerEvent(QTimerEvent*) override { ++ticks; }
    void paintEvent(QPaintEvent*) override { ++paints; }
};

} // namespace

// The player waits by running an event loop of its own, and this test pins down what that loop may
// deliver: paint events, but no timer events of other windows. Otherwise program code driven by a
// timer could run in the middle of an announcement.
TEST(SoundPlayer, WaitingKeepsRepaintsButHoldsBackWindowTimers)
{
    TickingWindow window;
    window.resize(100, 100);
    window.show();
    QCoreApplication::processEvents();
    // Showing the window has already painted it, so the count restarts here and a later paint can
    // only come from the update below.
    window.paints = 0;
    // At 5 ms the timer falls due during the wait. No events are processed between here and Beep,
    // so a tick counted after Beep must have been delivered inside it.
    const int timer = window.startTimer(5);

    SoundPlayer player;
    window.update();
    player.Beep(); // waits a little after the beep
    EXPECT_EQ(window.ticks, 0);
    EXPECT_GE(window.paints, 1);

    QElapsedTimer clock;
    clock.start();
    // The held timer must resume once normal event processing does; the limit of 2 seconds keeps a
    // lost timer from hanging the test.
    while (window.ticks == 0 && clock.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_GT(window.ticks, 0); // and they run again afterwards
    window.killTimer(timer);
}

namespace {

// The defaults describe a playable file: 2205 frames at 22050 Hz, a tenth of a second of 16-bit
// mono. The table below fills the fields by position, so their order matters.
struct WavShape {
    std::uint16_t format = 1;
    std::uint16_t channels = 1;
    std::uint32_t rate = 22050;
    std::uint16_t bits = 16;
    std::uint32_t samples = 2205;      ///< frames of silence written
    std::int64_t claimedExtra = 0;     ///< added to the data chunk's length field
};

// WAV numbers are little-endian, so the low byte goes first: 22050 is 0x5622 and is written as 22
// 56.
void Put16(std::vector<std::uint8_t>& b, std::uint32_t v)
{
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}

void Put32(std::vector<std::uint8_t>& b, std::uint32_t v)
{
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// Builds a 44-byte header followed by silence. The sizes derive from the shape: 2205 frames of
// 16-bit mono have a block of 2 bytes and 4410 bytes of data. Values are written as given, even
// impossible ones, because the refused cases need them.
std::vector<std::uint8_t> MakeWav(const WavShape& w)
{
    // Sample sizes below 8 bits count as one byte. With no channels the block is 0, so that file
    // has no data bytes either.
    const std::uint32_t block = std::uint32_t(w.channels) * (w.bits / 8 ? w.bits / 8 : 1);
    const std::uint32_t data = w.samples * block;
    std::vector<std::uint8_t> b;
    for (char c : std::string("RIFF"))
        b.push_back(std::uint8_t(c));
    Put32(b, 36 + data);
    for (char c : std::string("WAVEfmt "))
        b.push_back(std::uint8_t(c));
    Put32(b, 16);
    Put16(b, w.format);        // format tag
    Put16(b, w.channels);      // channels
    Put32(b, w.rate);          // samples per second
    Put32(b, w.rate * block);  // bytes per second
    Put16(b, block);           // block align
    Put16(b, w.bits);          // bits per sample
    for (char c : std::string("data"))
        b.push_back(std::uint8_t(c));
    // Only this length field is falsified; the RIFF length and the bytes written stay true. With
    // claimedExtra at 1, the field says 4411 while 4410 bytes follow.
    Put32(b, std::uint32_t(std::int64_t(data) + w.claimedExtra));
    // 8-bit samples are unsigned with silence at the midpoint 0x80, while 16-bit samples are
    // signed with silence at 0.
    b.resize(b.size() + data, w.bits == 8 ? 0x80 : 0x00);
    return b;
}

struct WavCase {
    const char* what;
    WavShape shape;
    bool playable;
};

// Rates are tested on both sides of each limit: 8,000 and 48,000 Hz pass, 7,999 and 48,001 Hz do
// not. Most refused rows depart from a playable shape in one respect, so a failure points to the
// rule concerned.
const WavCase kWavCases[] = {
    {"16-bit mono 22,050 Hz", {}, true},
    {"8-bit stereo 8,000 Hz", {1, 2, 8000, 8, 800, 0}, true},
    {"16-bit stereo 48,000 Hz", {1, 2, 48000, 16, 4800, 0}, true},
    {"8-bit mono 10 Hz", {1, 1, 10, 8, 10, 0}, false},
    {"7,999 Hz", {1, 1, 7999, 16, 800, 0}, false},
    {"48,001 Hz", {1, 1, 48001, 16, 4800, 0}, false},
    {"three channels", {1, 3, 22050, 16, 2205, 0}, false},
    {"no channels", {1, 0, 22050, 16, 2205, 0}, false},
    {"24 bits", {1, 1, 22050, 24, 2205, 0}, false},
    {"not PCM (IEEE float)", {3, 1, 22050, 16, 2205, 0}, false},
    {"data longer than the file", {1, 1, 22050, 16, 2205, 1}, false},
    {"data length far past the end", {1, 1, 22050, 16, 2205, 100000000}, false},
    {"no samples", {1, 1, 22050, 16, 0, 0}, false},
};

} // namespace

TEST(SoundPlayer, OnlyPlainPcmRecordingsWithinTheirFileArePlayable)
{
    tarvik::test::TempDir dir;
    for (const WavCase& c : kWavCases) {
        const auto file = dir / "case.wav";
        // The same file is rewritten for each case, and WriteBytes truncates it first. A tail left
        // by a longer earlier case could otherwise supply the bytes that an overlong data length
        // claims.
        tarvik::test::WriteBytes(file, MakeWav(c.shape));
        const auto info = ReadWavInfo(file);
        // A file may be refused while its header is read or by PlayableWav afterwards; the table
        // does not say which.
        EXPECT_EQ(info.has_value() && PlayableWav(*info), c.playable) << c.what;
    }
    // Every shipped recording passes.
    for (const auto& entry : std::filesystem::directory_iterator(tarvik::test::DataFile("VOICE"))) {
        const auto info = ReadWavInfo(entry.path());
        ASSERT_TRUE(info.has_value()) << entry.path();
        EXPECT_TRUE(PlayableWav(*info)) << entry.path();
    }
}

namespace {

/// A PulseAudio server with one null sink in a folder of its own, stopped by
/// its process id.
class NullSink {
public:
    NullSink()
    {
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert("XDG_RUNTIME_DIR", QString::fromStdString(m_dir.path().string()));
        m_env.insert("HOME", QString::fromStdString(m_dir.path().string()));
        // Clients given this environment connect to the socket in the private folder, not to a
        // sound server of the user's session.
        m_env.insert("PULSE_SERVER", QString::fromStdString("unix:" + (m_dir / "pulse" / "native").string()));
        m_env.remove("DISPLAY");
        m_server.setProcessEnvironment(m_env);
        m_server.setProgram("pulseaudio");
        // Without daemonizing, the server stays the direct child of this QProcess, so terminate
        // and kill reach it. The idle setting keeps it running while no client is connected.
        m_server.setArguments({"-n", "--daemonize=no", "--exit-idle-time=-1", "--disable-shm=yes",
                               "-L", "module-native-protocol-unix", "-L", "module-null-sink sink_name=nullsink",
                               "-L", "module-always-sink"});
        m_server.start();
        m_started = m_server.waitForStarted(5000);
        QElapsedTimer clock;
        clock.start();
        // A started process does not yet accept clients, so the socket file is polled for up to 10
        // seconds.
        while (m_started && !std::filesystem::exists(m_dir / "pulse" / "native") && clock.elapsed() < 10000)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        m_ready = m_started && std::filesystem::exists(m_dir / "pulse" / "native");
    }
    ~NullSink()
    {
        if (m_started) {
            m_server.terminate();
            // The server gets 5 seconds to stop by itself before it is killed. This body runs
            // before the members are destroyed, so the server is stopped before m_dir removes its
            // folder.
            if (!m_server.waitForFinished(5000))
                m_server.kill();
            m_server.waitForFinished(2000);
        }
    }
    bool Ready() const { return m_ready; }
    const QProcessEnvironment& Environment() const { return m_env; }

private:
    tarvik::test::TempDir m_dir;
    QProcessEnvironment m_env;
    QProcess m_server;
    bool m_started = false;
    bool m_ready = false;
};

struct ProbeResult {
    bool exitedNormally = false;
    QString output;
};

ProbeResult RunProbe(const QProcessEnvironment& env, const std::filesystem::path& file)
{
    QProcess probe;
    QProcessEnvironment probeEnv = env;
    // The probe stays off screen even if the tests themselves were started on another display
    // platform.
    probeEnv.insert("QT_QPA_PLATFORM", "offscreen");
    probe.setProcessEnvironment(probeEnv);
    probe.start(TARVIK_SOUND_PROBE, {QString::fromStdString(file.string())});
    ProbeResult r;
    // A probe that fails to start or runs past 30 seconds leaves the result at its defaults, which
    // the caller sees as an abnormal exit with no output.
    if (!probe.waitForFinished(30000)) {
        probe.kill();
        probe.waitForFinished(2000);
        return r;
    }
    r.exitedNormally = probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
    r.output = QString::fromLocal8Bit(probe.readAllStandardOutput()).trimmed();
    return r;
}

} // namespace

// With a sound device (a PulseAudio null sink), a recording the sound system
// cannot handle is passed over as if it were missing; a good one still plays.
TEST(SoundPlayer, UnplayableRecordingIsSilentOnARealSoundDevice)
{
    NullSink sink;
    ASSERT_TRUE(sink.Ready()) << "pulseaudio with a null sink did not start";
    tarvik::test::TempDir dir;
    const auto bad = dir / "welcome.wav";
    tarvik::test::WriteBytes(bad, MakeWav({1, 1, 10, 8, 10, 0})); // valid 8-bit mono PCM at 10 Hz
    const ProbeResult badRun = RunProbe(sink.Environment(), bad);
    EXPECT_TRUE(badRun.exitedNormally) << "the player process died on a 10 Hz recording";
    // The word "device" matters: it shows that the probe did see the null sink, so the silence is
    // due to the recording and not to a missing device.
    EXPECT_EQ(badRun.output, "device silent");

    const ProbeResult good = RunProbe(sink.Environment(), tarvik::test::DataFile("VOICE/7.WAV"));
    EXPECT_TRUE(good.exitedNormally);
    EXPECT_EQ(good.output, "device played");
}
