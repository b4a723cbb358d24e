#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace tarvik::stream {

/// An exclusive lock (flock) on a lock file, held for the object's life. Every
/// program that changes a file guarded this way takes the same lock first, so
/// that one load-change-save cannot run into another. The lock file itself
/// stays in place; only the lock goes.
class FileLock {
public:
    enum class Failure {
        Busy,  ///< another writer held the lock for the whole wait
        Error, ///< the lock file could not be opened or locked
    };

    /// Takes the lock, creating the lock file when needed, and waits up to
    /// `wait` while another holder has it. On failure nothing is held and
    /// `failure` and `error` (if given) say why.
    static std::optional<FileLock> Acquire(const std::filesystem::path& lockFile, std::chrono::milliseconds wait,
                                           Failure* failure = nullptr, std::string* error = nullptr);

    FileLock(FileLock&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

private:
    explicit FileLock(int fd) : m_fd(fd) {}
    int m_fd = -1;
};

} // namespace tarvik::stream
