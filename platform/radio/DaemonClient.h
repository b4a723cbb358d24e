#pragma once

// A connection to a running rotctld or rigctld ("host:port"), spoken to in
// its text protocol (DaemonProtocol) without Hamlib's network code: a
// connect, a command and its reply each end within the time given, a reply
// is refused past the sizes DaemonProtocol allows, and bytes nobody asked for
// are dropped before a command (up to a limit; a peer that keeps sending is
// an error). Calls block, so they run on a device's worker; Interrupt() from
// any thread ends the one running at once.

#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "platform/radio/DaemonProtocol.h"

namespace tarvik::platform {

class DaemonClient {
public:
    explicit DaemonClient(std::chrono::milliseconds timeout) : m_timeout(timeout) {}
    ~DaemonClient();
    DaemonClient(const DaemonClient&) = delete;
    DaemonClient& operator=(const DaemonClient&) = delete;

    /// Connects to `address` (see daemon::ParseAddress). Empty text on
    /// success, else why not.
    std::string Open(const std::string& address, int defaultPort);
    /// Says goodbye ("q") without waiting and closes.
    void Close();
    bool IsOpen() const { return m_fd >= 0; }

    /// What one command came back with.
    struct Outcome {
        bool ok = false;
        int refused = 0;                ///< the daemon's error code (not ok), or 0
        std::string why;                ///< not ok: why, one line
        std::vector<std::string> lines; ///< ok: the reply's value lines
    };
    /// Sends `command` (one line, without its line end) and waits for its
    /// reply. A failure other than a refusal leaves the connection closed.
    Outcome Transact(const std::string& command, daemon::ReplyKind kind, std::size_t values = 1);

    /// From any thread: shuts the socket, so that the call now running (a
    /// connect or a command) fails at once. True when there was one to shut.
    bool Interrupt();

    /// Bytes not asked for that are dropped before a command; more is an error.
    static constexpr std::size_t kMaxUnasked = 64 * 1024;

private:
    Outcome Fail(std::string why);
    void SetSocket(int fd);

    std::chrono::milliseconds m_timeout;
    int m_fd = -1;      ///< written on the calling thread only, under m_mutex
    std::mutex m_mutex; ///< guards m_fd against Interrupt()
    std::string m_address;
};

} // namespace tarvik::platform
