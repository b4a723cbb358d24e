// The Hamlib links against the dummy rotator and radio, in process and through
// rotctld and rigctld started on a free local port: a planned pass in
// accelerated time reaches the rotator, a daemon that goes away shows as an
// error, and the link recovers once it is back. The device workers: a newer
// command replaces a waiting one, a peer that never answers or floods bytes
// holds a call for a bounded time only, and stopping never waits longer than
// it is told.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <csignal>
#include <cmath>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <netinet/in.h>
#include <thread>
#include <unistd.h>

#include "map/StationControl.h"
#include "platform/radio/DeviceChannels.h"
#include "platform/radio/DeviceWorker.h"
#include "platform/radio/HamlibLink.h"
#include "tests/support/HamlibPeers.h"
#include "tests/support/TestSupport.h"

namespace tarvik::platform {
namespace {

using test::Daemon;

/// Opens a link to a daemon that has just started, as the program does:
/// tried again for a moment while the daemon settles.
template <typename Open>
std::string OpenSettled(Open&& open)
{
    std::string why;
    for (int attempt = 0; attempt < 10; ++attempt) {
        why = open();
        if (why.empty())
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return why;
}

map::PassTrack ShortPass()
{
    map::PassTrack p;
    for (int i = 0; i <= 60; ++i) {
        map::SkySample s;
        s.time = i;
        s.azimuth = std::fmod(330.0 + i, 360.0); // across north
        s.elevation = 30 * std::sin(3.14159265 * i / 60);
        p.samples.push_back(s);
    }
    p.aos = 0;
    p.los = 60;
    p.maxElevation = 30;
    return p;
}

TEST(HamlibLink, InProcessDummiesTakeCommands)
{
    RotatorLink rotator;
    ASSERT_EQ(rotator.Open(DummyRotatorModel(), "", 0, 450, 0, 90), "");
    EXPECT_EQ(rotator.SetPosition(123, 45), "");
    const auto at = rotator.Position();
    ASSERT_TRUE(at);
    EXPECT_EQ(rotator.Park(), "");
    EXPECT_NE(rotator.SetPosition(470, 10), "") << "outside the range it was opened with";

    RadioLink radio;
    ASSERT_EQ(radio.Open(DummyRadioModel(), ""), "");
    EXPECT_EQ(radio.SetFrequencies(435.8e6, 145.9e6), "");
    EXPECT_NEAR(*radio.Frequency(), 435.8e6, 1);
    EXPECT_EQ(radio.SetModes("USB", "LSB"), "");
    EXPECT_NE(radio.SetModes("NOSUCH", ""), "");
    EXPECT_FALSE(RotatorModels().empty());
    EXPECT_FALSE(RadioModels().empty());
}

TEST(HamlibLink, PlannedPassThroughTheDaemonsAndRecoveryAfterALostConnection)
{
    Daemon rotctld("rotctld");
    map::RotatorSettings settings;
    settings.range = {0, 450, 0, 90};
    const map::RotatorPlan plan = map::PlanRotator(ShortPass(), settings);
    ASSERT_EQ(plan.strategy, map::RotatorStrategy::Direct);

    RotatorLink rotator;
    ASSERT_EQ(OpenSettled([&] { return rotator.Open(NetworkRotatorModel(), rotctld.Address(), 0, 450, 0, 90); }), "");
    // Accelerated: each command as soon as the last is sent; the dummy
    // reports back the last target it was given (it moves towards it).
    for (const map::RotatorCommand& c : plan.commands) {
        ASSERT_EQ(c.park ? rotator.Park() : rotator.SetPosition(c.azimuth, c.elevation), "");
    }
    EXPECT_EQ(rotator.SetPosition(plan.commands[plan.commands.size() / 2].azimuth, 20), "");
    ASSERT_TRUE(rotator.Position());

    // The daemon goes away: the link says so instead of hanging.
    rotctld.Stop();
    EXPECT_NE(rotator.SetPosition(100, 10), "");
    // It comes back: reopening the link works again.
    rotctld.Start();
    ASSERT_EQ(OpenSettled([&] { return rotator.Open(NetworkRotatorModel(), rotctld.Address(), 0, 450, 0, 90); }), "");
    EXPECT_EQ(rotator.SetPosition(100, 10), "");

    Daemon rigctld("rigctld");
    RadioLink radio;
    ASSERT_EQ(OpenSettled([&] { return radio.Open(NetworkRadioModel(), rigctld.Address()); }), "");
    EXPECT_EQ(radio.SetFrequencies(145.8e6, 0), "");
    const auto f = radio.Frequency();
    ASSERT_TRUE(f);
    EXPECT_NEAR(*f, 145.8e6, 1);
}

TEST(HamlibLink, ErrorsAreOneLineAndAnOpenEndsInBoundedTime)
{
    // Hamlib's texts end in a line break ("IO error\n").
    EXPECT_EQ(OneLine("Communication timed out\n"), "Communication timed out");
    EXPECT_EQ(OneLine("  Protocol\r\n error\t"), "Protocol error");
    EXPECT_EQ(OneLine("\n"), "");

    struct Case {
        const char* what;
        std::unique_ptr<test::Peer> peer; // none: nothing listens
    };
    Case cases[] = {{"nothing listens", nullptr}, {"a peer that never answers", test::SilentPeer()}};
    for (Case& c : cases) {
        const std::string address = c.peer ? c.peer->Address() : "127.0.0.1:" + std::to_string(test::FreePort());
        RotatorLink rotator;
        RadioLink radio;
        const auto start = std::chrono::steady_clock::now();
        const std::string whyRotator = rotator.Open(NetworkRotatorModel(), address, 0, 360, 0, 90);
        const std::string whyRadio = radio.Open(NetworkRadioModel(), address);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        for (const std::string& why : {whyRotator, whyRadio}) {
            EXPECT_FALSE(why.empty()) << c.what;
            EXPECT_EQ(why.find_first_of("\r\n"), std::string::npos) << c.what << ": " << why;
        }
        // Each read waits 1.5 s and is tried once more: both opens well under
        // the 16-25 s Hamlib's own defaults take.
        EXPECT_LT(seconds, 2 * 2 * kDeviceTimeoutMs / 1000.0 + 2) << c.what;
    }
}

TEST(DeviceWorker, ANewerJobReplacesTheWaitingOneAndStopNeverWaitsLonger)
{
    std::mutex mutex;
    std::condition_variable release;
    bool go = false;
    auto ran = std::make_shared<std::vector<int>>();
    auto ranMutex = std::make_shared<std::mutex>();
    const auto record = [ran, ranMutex](int n) {
        std::lock_guard lock(*ranMutex);
        ran->push_back(n);
    };
    auto worker = std::make_unique<DeviceWorker>("test");
    worker->Post(2, [&, record] {
        std::unique_lock lock(mutex);
        release.wait(lock, [&] { return go; });
        record(1);
    });
    ASSERT_TRUE(test::WaitFor([&] { return worker->BusySeconds() > 0; }, std::chrono::seconds(5)));
    // Four positions while the first is held up: only the newest goes out,
    // after an open posted meanwhile (a lower slot runs first).
    for (int n = 2; n <= 5; ++n)
        worker->Post(2, [record, n] { record(n); });
    worker->Post(0, [record] { record(100); });
    {
        std::lock_guard lock(mutex);
        go = true;
    }
    release.notify_all();
    ASSERT_TRUE(test::WaitFor([&] { return worker->Idle(); }, std::chrono::seconds(5)));
    {
        std::lock_guard lock(*ranMutex);
        EXPECT_EQ(*ran, (std::vector<int>{1, 100, 5}));
    }

    // A call that never returns: Stop gives up after its wait and the thread
    // is left behind, keeping what its job holds.
    auto blocked = std::make_shared<std::atomic<bool>>(true);
    worker->Post(2, [blocked, record] {
        while (*blocked)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        record(6);
    });
    ASSERT_TRUE(test::WaitFor([&] { return worker->BusySeconds() > 0; }, std::chrono::seconds(5)));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(worker->Stop(std::chrono::milliseconds(300), [record] { record(7); }));
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(waited, 0.29);
    EXPECT_LT(waited, 1.0);
    worker.reset(); // does not wait again
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.0);
    *blocked = false; // the call returns at last: the left-behind thread finishes on its own
    EXPECT_TRUE(test::WaitFor(
        [&] {
            std::lock_guard lock(*ranMutex);
            return ran->size() == 5;
        },
        std::chrono::seconds(5)));
    std::lock_guard lock(*ranMutex);
    EXPECT_EQ(ran->back(), 7) << "the last job after the one that was blocked";
}

TEST(DeviceChannels, HostilePeersHoldACallForABoundedTimeAndStopReturnsAtOnce)
{
    // A peer that floods bytes keeps Hamlib reading: the call is cut short
    // by Interrupt(), and Stop() ends the worker within its wait.
    const auto flood = test::FloodingPeer();
    const auto silent = test::SilentPeer();
    for (const test::Peer* peer : {flood.get(), silent.get()}) {
        RotatorChannel rotator;
        RadioChannel radio;
        rotator.Configure({NetworkRotatorModel(), peer->Address(), 0, 360, 0, 90});
        radio.Configure({NetworkRadioModel(), peer->Address()});
        rotator.Point(100, 10);
        radio.Tune(145.8e6, 0);
        // Whatever Hamlib makes of the bytes, nothing stays busy past a few
        // seconds once interrupted, and the reports say what failed on one line.
        const auto settled = [&] {
            for (const DeviceReport& r : {rotator.Report(), radio.Report()})
                if (r.busySeconds > 0 || r.opening)
                    return false;
            return true;
        };
        test::WaitFor(settled, std::chrono::seconds(3));
        rotator.Interrupt();
        radio.Interrupt();
        EXPECT_TRUE(test::WaitFor(settled, std::chrono::seconds(5), [&] {
            rotator.Interrupt();
            radio.Interrupt();
        })) << "a call still runs";
        for (const DeviceReport& r : {rotator.Report(), radio.Report()})
            EXPECT_EQ(r.error.find_first_of("\r\n"), std::string::npos) << r.error;

        // Stopping while a new open runs against the peer returns within its wait.
        rotator.Open();
        radio.Open();
        const auto start = std::chrono::steady_clock::now();
        rotator.Stop(std::chrono::milliseconds(0));
        radio.Stop(std::chrono::milliseconds(0));
        rotator.Stop(std::chrono::milliseconds(1000));
        radio.Stop(std::chrono::milliseconds(1000));
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.5);
    }
}

} // namespace
} // namespace tarvik::platform
