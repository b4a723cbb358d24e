#pragma once

// Peers for the station-control tests on 127.0.0.1, each on a free port:
// Hamlib's rotctld and rigctld with their dummy models (started, paused,
// resumed and stopped by their pid), a proxy that records every line a client
// sends on its way to a daemon (what the daemon receives), and two hostile
// peers: one that takes the connection and never answers, one that floods
// random bytes without a line end.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace tarvik::test {

/// A port nothing listens on just now.
int FreePort();

/// Waits until `done` holds or the deadline passes; returns `done()`.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds deadline,
             const std::function<void()>& meanwhile = {});

/// rotctld or rigctld with model 1 (the dummy) on a free port, and any
/// further options (`{"-o"}`: rigctld wants a VFO in every command).
class Daemon {
public:
    explicit Daemon(const std::string& program, std::vector<std::string> options = {});
    ~Daemon();
    Daemon(const Daemon&) = delete;
    Daemon& operator=(const Daemon&) = delete;

    void Start();
    void Stop();
    void Pause();  ///< SIGSTOP
    void Resume(); ///< SIGCONT
    int Port() const { return m_port; }
    std::string Address() const { return "127.0.0.1:" + std::to_string(m_port); }
    bool Connectable() const;

private:
    std::string m_program;
    std::vector<std::string> m_options;
    int m_port;
    pid_t m_pid = -1;
};

/// A line a client sent, with when it arrived.
struct ReceivedLine {
    std::chrono::steady_clock::time_point at;
    std::string text;
};

/// A listening peer on a free port that runs `serve` for each connection on
/// a thread of its own; every socket is shut when the object goes.
class Peer {
public:
    using Serve = std::function<void(int socket, class Peer& peer)>;
    explicit Peer(Serve serve);
    virtual ~Peer();
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    int Port() const { return m_port; }
    std::string Address() const { return "127.0.0.1:" + std::to_string(m_port); }
    bool Stopping() const { return m_stopping; }
    int Connections() const;
    /// When each connection was taken.
    std::vector<std::chrono::steady_clock::time_point> Accepted() const;

private:
    void Accept();
    Serve m_serve;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping = false;
    mutable std::mutex m_mutex;
    std::vector<int> m_sockets;
    std::vector<std::chrono::steady_clock::time_point> m_accepted;
    std::vector<std::thread> m_threads;
    std::thread m_acceptor;
};

/// Forwards every connection to a daemon and keeps the lines the clients
/// send (Hamlib's protocol: one command a line).
class RecordingProxy {
public:
    explicit RecordingProxy(int daemonPort);
    int Port() const { return m_peer->Port(); }
    std::string Address() const { return m_peer->Address(); }
    std::vector<ReceivedLine> Lines() const;
    /// The lines that begin with `prefix` ("P " for a rotator position).
    std::vector<ReceivedLine> Lines(const std::string& prefix) const;

private:
    void Serve(int client);
    int m_daemonPort;
    mutable std::mutex m_mutex;
    std::vector<ReceivedLine> m_lines;
    std::unique_ptr<Peer> m_peer;
};

/// Takes connections and reads what comes, answering nothing.
std::unique_ptr<Peer> SilentPeer();
/// Sends random bytes (never a line end) as fast as the client takes them.
std::unique_ptr<Peer> FloodingPeer();

} // namespace tarvik::test
