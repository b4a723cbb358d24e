// The Hamlib links against the dummy rotator and radio, in process and through
// rotctld and rigctld started on a free local port: a planned pass in
// accelerated time reaches the rotator, a daemon that goes away shows as an
// error, and the link recovers once it is back; rigctld that wants a VFO in
// every command takes the same settings. A peer that answers the first
// question as rotctld does and then misbehaves fails one call, in bounded
// time, on one line. The device workers: a newer command replaces a waiting
// one, a peer that never answers or floods bytes holds a call for a bounded
// time only, and stopping never waits longer than it is told.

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
#include <random>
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

TEST(HamlibLink, RigctldTakesTheRadioSettingsWithAndWithoutAVfoInEachCommand)
{
    const std::vector<std::string> optionSets[] = {{}, {"-o"}};
    for (const std::vector<std::string>& options : optionSets) {
        const std::string what = options.empty() ? "rigctld" : "rigctld -o";
        Daemon rigctld("rigctld", options);
        RadioLink radio;
        ASSERT_EQ(OpenSettled([&] { return radio.Open(NetworkRadioModel(), rigctld.Address()); }), "") << what;
        // rigctld answers "RPRT 0" only to a command it understood.
        EXPECT_EQ(radio.SetFrequencies(435.8e6, 145.9e6), "") << what;
        EXPECT_EQ(radio.SetModes("USB", "LSB"), "") << what;
        EXPECT_EQ(radio.SetFrequencies(435.79e6, 145.91e6), "") << what << ": split is set once";
        const auto f = radio.Frequency();
        ASSERT_TRUE(f) << what;
        EXPECT_NEAR(*f, 435.79e6, 1) << what;
        EXPECT_NE(radio.SetModes("NOSUCH", ""), "") << what;
        EXPECT_TRUE(radio.IsOpen()) << what << ": an unknown mode is refused before anything is sent";
    }
}

/// rotctld's answer to "\dump_state" (Hamlib 4.5, its dummy rotator).
constexpr std::string_view kRotctldState =
    "1\n1\nmin_az=-180.000000\nmax_az=450.000000\nmin_el=0.000000\nmax_el=90.000000\nsouth_zero=0\n"
    "rot_type=AzEl\ndone\n";

TEST(HamlibLink, ARotctldThatMisbehavesAfterItsFirstAnswerFailsOneCallInBoundedTime)
{
    using namespace std::chrono_literals;
    std::string flood(1 << 20, 'x');
    std::mt19937 random(7);
    for (char& c : flood)
        c = static_cast<char>(0x20 + random() % 0x5f);
    std::string shortLines;
    while (shortLines.size() < flood.size())
        shortLines += "1.5\n";
    enum class Then { Answer, Unasked, Drip, Close };
    struct Case {
        const char* what;
        std::string reply;    ///< to each command after the first
        Then then;            ///< how: as an answer; unasked, at once after the first answer;
                              ///< one byte every 50 ms; as an answer, then the connection closes
        bool query;           ///< the position is asked for, not set
        const char* expected; ///< in the error; empty: no error
    };
    const Case cases[] = {
        {"a good answer", "RPRT 0\n", Then::Answer, false, ""},
        {"a good position", "12.5\n-3.25\n", Then::Answer, true, ""},
        {"a megabyte not asked for", flood, Then::Unasked, false, "Protocol error"},
        {"a megabyte of short lines not asked for", shortLines, Then::Unasked, false, "Protocol error"},
        {"an endless line", flood, Then::Answer, false, "longer than"},
        {"control characters", std::string("RPRT \x01\x00 0\n", 10), Then::Answer, false, "control characters"},
        {"a malformed report", "RPRT zero\n", Then::Answer, false, "malformed report"},
        {"a position that is no number", "nan\n1e999\n", Then::Answer, true, "no position"},
        {"a report where a position was asked for", "RPRT 0\n", Then::Answer, true, "no value"},
        {"a refusal", "RPRT -9\n", Then::Answer, false, "Command rejected"},
        {"an answer dripping without end", flood.substr(0, 200), Then::Drip, false, "timed out"},
        {"half an answer, then the connection closed", "RPR", Then::Close, false, "closed the connection"},
    };
    for (const Case& c : cases) {
        std::atomic<std::size_t> unaskedSent = 0;
        test::Peer peer([&c, &unaskedSent](int s, test::Peer& self) {
            const auto send = [&](std::string_view bytes) {
                return ::send(s, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
            };
            std::string received;
            char buffer[256];
            for (bool first = true; !self.Stopping(); first = false) {
                std::size_t end;
                while ((end = received.find('\n')) == std::string::npos) {
                    const ssize_t n = ::recv(s, buffer, sizeof buffer, 0);
                    if (n <= 0)
                        return;
                    received.append(buffer, std::size_t(n));
                }
                received.erase(0, end + 1);
                if (first) {
                    if (!send(kRotctldState))
                        return;
                    for (std::size_t at = 0; c.then == Then::Unasked && at < c.reply.size(); at += 16384) {
                        if (!send(std::string_view(c.reply).substr(at, 16384)))
                            return;
                        unaskedSent += 16384;
                    }
                } else if (c.then == Then::Drip) {
                    for (char byte : c.reply) {
                        if (self.Stopping() || !send(std::string_view(&byte, 1)))
                            return;
                        std::this_thread::sleep_for(50ms);
                    }
                } else if (!send(c.reply) || c.then == Then::Close) {
                    ::shutdown(s, SHUT_RDWR);
                    return;
                }
            }
        });
        RotatorLink rotator;
        ASSERT_EQ(rotator.Open(NetworkRotatorModel(), peer.Address(), 0, 450, 0, 90), "") << c.what;
        // Bytes not asked for are under way before the next command (the
        // outcome is the same if some come later: they are no answer).
        if (c.then == Then::Unasked)
            test::WaitFor([&] { return unaskedSent >= 256u * 1024; }, 2s);
        const auto start = std::chrono::steady_clock::now();
        std::string why;
        if (c.query)
            rotator.Position(&why);
        else
            why = rotator.SetPosition(100, 10);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // One wait for an answer at most, with room for a loaded machine.
        EXPECT_LT(seconds, kDeviceTimeoutMs / 1000.0 + 1.0) << c.what;
        if (*c.expected == 0) {
            EXPECT_EQ(why, "") << c.what;
            continue;
        }
        EXPECT_NE(why.find(c.expected), std::string::npos) << c.what << ": " << why;
        EXPECT_EQ(why.rfind("rotator: ", 0), 0u) << c.what << ": " << why;
        EXPECT_EQ(why.find_first_of("\r\n"), std::string::npos) << c.what << ": " << why;
        EXPECT_LT(why.size(), 200u) << c.what << ": " << why;
    }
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
