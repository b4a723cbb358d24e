#include "stream/FileLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace tarvik::stream {

std::optional<FileLock> FileLock::Acquire(const std::filesystem::path& lockFile, std::chrono::milliseconds wait,
                                          Failure* failure, std::string* error)
{
    const auto fail = [&](Failure why, const std::string& text) -> std::optional<FileLock> {
        if (failure)
            *failure = why;
        if (error)
            *error = text;
        return std::nullopt;
    };
    const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
        return fail(Failure::Error, "cannot open " + lockFile.string() + ": " + std::strerror(errno));
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return FileLock(fd);
        const int saved = errno;
        if (saved == EINTR)
            continue;
        if (saved != EWOULDBLOCK) {
            ::close(fd);
            return fail(Failure::Error, "cannot lock " + lockFile.string() + ": " + std::strerror(saved));
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            ::close(fd);
            return fail(Failure::Busy, lockFile.string() + " is held by another program");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

FileLock& FileLock::operator=(FileLock&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

FileLock::~FileLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // closing the last descriptor releases the lock
}

} // namespace tarvik::stream
