// File | Exit never waits behind Hamlib. The program (station_exit_program:
// TARVIK's start-up with a user's script) runs in a process of its own, from
// a copy of the shipped data whose station control points at a peer that
// never answers, or at one that floods random bytes; a map window is opened,
// station control connected through its dialog, and while the devices are
// still opening, File | Exit. The process must be gone within 5 seconds.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QProcess>
#include <cstdio>
#include <filesystem>

#include "map/StationControlSettings.h"
#include "platform/radio/HamlibLink.h"
#include "tests/support/HamlibPeers.h"
#include "tests/support/TestSupport.h"

namespace tarvik::map::test {
namespace {

namespace fs = std::filesystem;

TEST(StationExit, WithinFiveSecondsOfFileExit)
{
    struct Case {
        const char* what;
        std::unique_ptr<tarvik::test::Peer> peer;
        bool blocked; ///< a device call is sure to be running at File | Exit
    };
    Case cases[] = {{"a peer that never answers", tarvik::test::SilentPeer(), true},
                    {"a peer that floods random bytes", tarvik::test::FloodingPeer(), false}};
    for (Case& c : cases) {
        tarvik::test::TempDir dir;
        for (const char* name : {"TARVIK.INI", "SATELLIT.DAT", "WORLD.DAT", "CITY.DAT"})
            fs::copy_file(tarvik::test::DataFile(name), dir / name);
        StationControlSettings s;
        s.rotatorModel = platform::NetworkRotatorModel();
        s.rotatorPort = c.peer->Address();
        s.radioModel = platform::NetworkRadioModel();
        s.radioPort = c.peer->Address();
        ASSERT_TRUE(WriteStationControlSettings(dir / "TARVIK.INI", s));

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(STATION_EXIT_PROGRAM, {"--dir", QString::fromStdString(dir.path().string())});
        ASSERT_TRUE(child.waitForStarted(10000)) << c.what;
        QByteArray out;
        qint64 exitAsked = 0;
        const qint64 started = QDateTime::currentMSecsSinceEpoch();
        while (exitAsked == 0 && QDateTime::currentMSecsSinceEpoch() - started < 60000
               && child.state() != QProcess::NotRunning) {
            child.waitForReadyRead(100);
            out += child.readAllStandardOutput();
            if (out.contains("EXIT\n"))
                exitAsked = QDateTime::currentMSecsSinceEpoch();
        }
        ASSERT_NE(exitAsked, 0) << c.what << ": the program never chose File | Exit\n" << out.toStdString();
        const bool ended = child.waitForFinished(10000);
        const double seconds = (QDateTime::currentMSecsSinceEpoch() - exitAsked) / 1000.0;
        out += child.readAllStandardOutput();
        if (!ended) {
            child.kill();
            child.waitForFinished(5000);
        }
        EXPECT_TRUE(ended) << c.what << ": still running 10 s after File | Exit";
        EXPECT_LT(seconds, 5.0) << c.what;
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << c.what;
        EXPECT_EQ(child.exitCode(), 0) << c.what << "\n" << out.toStdString();
        EXPECT_GT(c.peer->Connections(), 0) << c.what << ": the devices never reached the peer";
        EXPECT_NE(out.indexOf("STATUS "), -1) << out.toStdString();
        if (c.blocked) {
            EXPECT_NE(out.indexOf("BUSY 1"), -1) << c.what << ": no call was running at File | Exit";
        }
        std::printf("%s: ended %.2f s after File | Exit\n%s", c.what, seconds,
                    out.mid(out.indexOf("STATUS ")).constData());
    }
}

} // namespace
} // namespace tarvik::map::test
