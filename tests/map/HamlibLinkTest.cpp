// The Hamlib links against the dummy rotator and radio, in process and through
// rotctld and rigctld started on a free local port: a planned pass in
// accelerated time reaches the rotator, a daemon that goes away shows as an
// error, and the link recovers once it is back.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cmath>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <netinet/in.h>
#include <thread>
#include <unistd.h>

#include "map/StationControl.h"
#include "platform/radio/HamlibLink.h"
#include "tests/support/TestSupport.h"

namespace tarvik::platform {
namespace {

int FreePort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t length = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &length);
    ::close(s);
    return ntohs(a.sin_port);
}

/// A daemon (rotctld or rigctld with its dummy model) on 127.0.0.1, stopped
/// with the object.
class Daemon {
public:
    Daemon(const std::string& program, int port) : m_program(program), m_port(port) { Start(); }
    ~Daemon() { Stop(); }
    void Start()
    {
        const std::string name = test::OutsideProgram(m_program);
        // Ready when it takes a connection. A daemon that could not bind yet
        // (the port of the one just killed still closing) is started again.
        for (int attempt = 0; attempt < 50; ++attempt) {
            if (m_pid <= 0) {
                m_pid = ::fork();
                if (m_pid == 0) {
                    const std::string port = std::to_string(m_port);
                    ::execlp(name.c_str(), name.c_str(), "-m", "1", "-T", "127.0.0.1", "-t", port.c_str(),
                             static_cast<char*>(nullptr));
                    ::_exit(127);
                }
            }
            for (int i = 0; i < 20; ++i) {
                if (Connectable())
                    return;
                if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
                    m_pid = -1;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
        ADD_FAILURE() << m_program << " did not start";
    }
    bool Connectable() const
    {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(m_port));
        const bool up = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        ::close(s);
        return up;
    }
    void Stop()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
    std::string Address() const { return "127.0.0.1:" + std::to_string(m_port); }

private:
    std::string m_program;
    int m_port;
    pid_t m_pid = -1;
};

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
    const int rotPort = FreePort();
    Daemon rotctld("rotctld", rotPort);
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

    const int rigPort = FreePort();
    Daemon rigctld("rigctld", rigPort);
    RadioLink radio;
    ASSERT_EQ(OpenSettled([&] { return radio.Open(NetworkRadioModel(), rigctld.Address()); }), "");
    EXPECT_EQ(radio.SetFrequencies(145.8e6, 0), "");
    const auto f = radio.Frequency();
    ASSERT_TRUE(f);
    EXPECT_NEAR(*f, 145.8e6, 1);
}

} // namespace
} // namespace tarvik::platform
