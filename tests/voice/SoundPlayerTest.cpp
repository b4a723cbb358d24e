#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>

#include "platform/qt/SoundPlayer.h"
#include "tests/support/TestSupport.h"

using tarvik::platform::FindSoundFile;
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
    tarvik::test::WriteText(dir / "bad.wav", "RIFF....WAVEjunk");
    SoundPlayer player;
    EXPECT_FALSE(player.Play(dir / "VOICE" / "welcome.wav", false));
    EXPECT_FALSE(player.Play(dir / "VOICE" / "aos.wav", true));
    EXPECT_FALSE(player.Play(dir / "bad.wav", true));
}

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

TEST(SoundPlayer, WaitingKeepsRepaintsButHoldsBackWindowTimers)
{
    TickingWindow window;
    window.resize(100, 100);
    window.show();
    QCoreApplication::processEvents();
    window.paints = 0;
    const int timer = window.startTimer(5);

    SoundPlayer player;
    window.update();
    player.Beep(); // waits a little after the beep
    EXPECT_EQ(window.ticks, 0);
    EXPECT_GE(window.paints, 1);

    QElapsedTimer clock;
    clock.start();
    while (window.ticks == 0 && clock.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_GT(window.ticks, 0); // and they run again afterwards
    window.killTimer(timer);
}
