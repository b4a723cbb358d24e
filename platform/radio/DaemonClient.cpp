#include "platform/radio/DaemonClient.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tarvik::platform {

namespace {

using Clock = std::chrono::steady_clock;

/// Milliseconds left until `until`, for poll(): 0 once it has passed.
int Left(Clock::time_point until)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    return left > 0 ? int(left) : 0;
}

/// Waits for `events` on `fd` until `until`: the events seen, 0 when the time
/// ran out, -1 on an error of poll itself.
int WaitFor(int fd, short events, Clock::time_point until)
{
    for (;;) {
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, Left(until));
        if (n > 0)
            return p.revents;
        if (n == 0)
            return 0;
        if (errno != EINTR)
            return -1;
    }
}

std::string SystemError(int code)
{
    char buffer[128];
    // GNU strerror_r: returns the text, which may or may not be in buffer.
    return ::strerror_r(code, buffer, sizeof buffer);
}

} // namespace

DaemonClient::~DaemonClient()
{
    Close();
}

void DaemonClient::SetSocket(int fd)
{
    std::lock_guard lock(m_mutex);
    m_fd = fd;
}

std::string DaemonClient::Open(const std::string& address, int defaultPort)
{
    Close();
    std::string why;
    const std::optional<daemon::Address> where = daemon::ParseAddress(address, defaultPort, &why);
    if (!where)
        return why;
    m_address = where->host + ":" + std::to_string(where->port);

    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(where->port);
    if (const int code = ::getaddrinfo(where->host.c_str(), port.c_str(), &hints, &found); code != 0)
        return "cannot find " + where->host + ": " + ::gai_strerror(code);

    const auto until = Clock::now() + m_timeout;
    why = "cannot connect to " + m_address;
    for (const addrinfo* a = found; a; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0)
            continue;
        SetSocket(fd);
        int error = 0;
        if (::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
            error = errno;
            if (error == EINPROGRESS) {
                const int seen = WaitFor(fd, POLLOUT, until);
                error = ETIMEDOUT;
                if (seen > 0) {
                    socklen_t length = sizeof error;
                    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
                        error = errno;
                    // A socket shut by Interrupt() while connecting reports no error.
                    if (error == 0 && (seen & (POLLHUP | POLLERR)))
                        error = ECONNABORTED;
                } else if (seen < 0) {
                    error = errno;
                }
            }
        }
        if (error == 0) {
            const int yes = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
            ::freeaddrinfo(found);
            return {};
        }
        SetSocket(-1);
        ::close(fd);
        why = "cannot connect to " + m_address + ": " + SystemError(error);
        if (error == ETIMEDOUT || error == ECONNABORTED)
            break;
    }
    ::freeaddrinfo(found);
    return why;
}

void DaemonClient::Close()
{
    if (m_fd < 0)
        return;
    const int fd = m_fd;
    SetSocket(-1);
    ::send(fd, "q\n", 2, MSG_DONTWAIT | MSG_NOSIGNAL);
    ::close(fd);
}

bool DaemonClient::Interrupt()
{
    std::lock_guard lock(m_mutex);
    return m_fd >= 0 && ::shutdown(m_fd, SHUT_RDWR) == 0;
}

DaemonClient::Outcome DaemonClient::Fail(std::string why)
{
    Close();
    Outcome o;
    o.why = std::move(why);
    return o;
}

DaemonClient::Outcome DaemonClient::Transact(const std::string& command, daemon::ReplyKind kind,
                                             std::size_t values)
{
    if (m_fd < 0)
        return Fail("not connected");
    const auto until = Clock::now() + m_timeout;
    char buffer[4096];

    // What came since the last reply (a late answer to a command that timed
    // out, or noise) is dropped, within a limit.
    for (std::size_t dropped = 0;;) {
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) {
            dropped += std::size_t(n);
            if (dropped > kMaxUnasked)
                return Fail("Protocol error: " + m_address + " sends without being asked");
            continue;
        }
        if (n == 0)
            return Fail("IO error: " + m_address + " closed the connection");
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            break;
        if (errno != EINTR)
            return Fail("IO error: " + SystemError(errno));
    }

    const std::string line = command + "\n";
    for (std::size_t sent = 0; sent < line.size();) {
        const ssize_t n = ::send(m_fd, line.data() + sent, line.size() - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n > 0) {
            sent += std::size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return Fail("IO error: " + SystemError(errno));
        const int seen = WaitFor(m_fd, POLLOUT, until);
        if (seen == 0)
            return Fail("Communication timed out");
        if (seen < 0 || (seen & (POLLERR | POLLHUP | POLLNVAL)))
            return Fail("IO error: the connection to " + m_address + " broke");
    }

    std::string received;
    for (;;) {
        const int seen = WaitFor(m_fd, POLLIN, until);
        if (seen == 0)
            return Fail("Communication timed out");
        if (seen < 0 || (seen & POLLNVAL))
            return Fail("IO error: the connection to " + m_address + " broke");
        // Never more than a reply may hold and a line more, so that a flood
        // is judged on a bounded piece (what is received stays below kMaxReply).
        const std::size_t room = daemon::kMaxReply + daemon::kMaxLine + 2 - received.size();
        const ssize_t n = ::recv(m_fd, buffer, std::min(sizeof buffer, room), MSG_DONTWAIT);
        if (n == 0)
            return Fail("IO error: " + m_address + " closed the connection");
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
                continue;
            return Fail("IO error: " + SystemError(errno));
        }
        received.append(buffer, std::size_t(n));
        daemon::Reply reply = daemon::ParseReply(received, kind, values);
        switch (reply.status) {
        case daemon::Reply::Status::Partial:
            // The parser refuses an overlong line or reply long before this.
            if (received.size() >= daemon::kMaxReply)
                return Fail("Protocol error: a reply longer than " + std::to_string(daemon::kMaxReply) + " bytes");
            continue;
        case daemon::Reply::Status::Done: {
            Outcome o;
            o.ok = true;
            o.lines = std::move(reply.lines);
            return o;
        }
        case daemon::Reply::Status::Refused: {
            Outcome o;
            o.refused = reply.code;
            return o;
        }
        case daemon::Reply::Status::Garbled:
            return Fail("Protocol error: " + reply.why);
        }
    }
}

} // namespace tarvik::platform
