#include "tests/support/HamlibPeers.h"

#include <gtest/gtest.h>

#include <csignal>
#include <netinet/in.h>
#include <poll.h>
#include <random>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/TestSupport.h"

namespace tarvik::test {

namespace {

sockaddr_in Loopback(int port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    return a;
}

int ConnectTo(int port)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = Loopback(port);
    if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(s);
        return -1;
    }
    return s;
}

bool SendAll(int socket, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::send(socket, data, size, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

} // namespace

int FreePort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = Loopback(0);
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t length = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &length);
    ::close(s);
    return ntohs(a.sin_port);
}

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds deadline,
             const std::function<void()>& meanwhile)
{
    const auto until = std::chrono::steady_clock::now() + deadline;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return done();
        if (meanwhile)
            meanwhile();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// ---- Daemon ----

Daemon::Daemon(const std::string& program, std::vector<std::string> options)
    : m_program(program), m_options(std::move(options)), m_port(FreePort())
{
    Start();
}

Daemon::~Daemon()
{
    Stop();
}

void Daemon::Start()
{
    const std::string name = OutsideProgram(m_program);
    // Ready when it takes a connection. A daemon that could not bind yet
    // (the port of the one just stopped still closing) is started again.
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (m_pid <= 0) {
            m_pid = ::fork();
            if (m_pid == 0) {
                const std::string port = std::to_string(m_port);
                std::vector<const char*> argv = {name.c_str(), "-m", "1", "-T", "127.0.0.1", "-t", port.c_str()};
                for (const std::string& option : m_options)
                    argv.push_back(option.c_str());
                argv.push_back(nullptr);
                ::execvp(name.c_str(), const_cast<char* const*>(argv.data()));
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

bool Daemon::Connectable() const
{
    const int s = ConnectTo(m_port);
    if (s < 0)
        return false;
    ::close(s);
    return true;
}

void Daemon::Stop()
{
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}

void Daemon::Pause()
{
    if (m_pid > 0)
        ::kill(m_pid, SIGSTOP);
}

void Daemon::Resume()
{
    if (m_pid > 0)
        ::kill(m_pid, SIGCONT);
}

// ---- Peer ----

Peer::Peer(Serve serve) : m_serve(std::move(serve))
{
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in a = Loopback(0);
    ::bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t length = sizeof a;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &length);
    m_port = ntohs(a.sin_port);
    ::listen(m_listen, 16);
    m_acceptor = std::thread([this] { Accept(); });
}

Peer::~Peer()
{
    m_stopping = true;
    ::shutdown(m_listen, SHUT_RDWR);
    m_acceptor.join();
    {
        std::lock_guard lock(m_mutex);
        for (int s : m_sockets)
            ::shutdown(s, SHUT_RDWR);
    }
    for (std::thread& t : m_threads)
        t.join();
    for (int s : m_sockets)
        ::close(s);
    ::close(m_listen);
}

int Peer::Connections() const
{
    std::lock_guard lock(m_mutex);
    return int(m_sockets.size());
}

std::vector<std::chrono::steady_clock::time_point> Peer::Accepted() const
{
    std::lock_guard lock(m_mutex);
    return m_accepted;
}

void Peer::Accept()
{
    while (!m_stopping) {
        const int s = ::accept(m_listen, nullptr, nullptr);
        if (s < 0)
            return;
        std::lock_guard lock(m_mutex);
        m_sockets.push_back(s);
        m_accepted.push_back(std::chrono::steady_clock::now());
        m_threads.emplace_back([this, s] { m_serve(s, *this); });
    }
}

// ---- RecordingProxy ----

RecordingProxy::RecordingProxy(int daemonPort) : m_daemonPort(daemonPort)
{
    m_peer = std::make_unique<Peer>([this](int client, Peer&) { Serve(client); });
}

void RecordingProxy::Serve(int client)
{
    const int daemon = ConnectTo(m_daemonPort);
    if (daemon < 0)
        return;
    std::string pending;
    char buffer[4096];
    for (;;) {
        pollfd fds[2] = {{client, POLLIN, 0}, {daemon, POLLIN, 0}};
        if (::poll(fds, 2, 200) < 0 || m_peer->Stopping())
            break;
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            pending.append(buffer, std::size_t(n));
            for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
                std::lock_guard lock(m_mutex);
                m_lines.push_back({std::chrono::steady_clock::now(), pending.substr(0, end)});
                pending.erase(0, end + 1);
            }
            if (!SendAll(daemon, buffer, std::size_t(n)))
                break;
        }
        if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t n = ::recv(daemon, buffer, sizeof buffer, 0);
            if (n <= 0 || !SendAll(client, buffer, std::size_t(n)))
                break;
        }
    }
    ::shutdown(client, SHUT_RDWR);
    ::close(daemon);
}

std::vector<ReceivedLine> RecordingProxy::Lines() const
{
    std::lock_guard lock(m_mutex);
    return m_lines;
}

std::vector<ReceivedLine> RecordingProxy::Lines(const std::string& prefix) const
{
    std::vector<ReceivedLine> out;
    for (const ReceivedLine& l : Lines())
        if (l.text.rfind(prefix, 0) == 0)
            out.push_back(l);
    return out;
}

std::unique_ptr<Peer> SilentPeer()
{
    return std::make_unique<Peer>([](int s, Peer& peer) {
        char buffer[1024];
        while (!peer.Stopping() && ::recv(s, buffer, sizeof buffer, 0) > 0) {
        }
    });
}

std::unique_ptr<Peer> FloodingPeer()
{
    return std::make_unique<Peer>([](int s, Peer& peer) {
        std::mt19937 random(12345);
        std::vector<char> bytes(8192);
        while (!peer.Stopping()) {
            for (char& b : bytes) {
                b = static_cast<char>(random() & 0xff);
                if (b == '\n' || b == '\r' || b == '\0')
                    b = 'x';
            }
            if (!SendAll(s, bytes.data(), bytes.size()))
                return;
        }
    });
}

} // namespace tarvik::test
