#include "stream/FileIO.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvik::stream {

namespace {

FileFaultHook& FaultHook()
{
    static FileFaultHook hook;
    return hook;
}

// The errno a test wants this step to fail with, or 0.
int InjectedFault(FileStep step, const std::filesystem::path& path)
{
    const FileFaultHook& hook = FaultHook();
    return hook ? hook(step, path) : 0;
}

std::filesystem::path FolderOf(const std::filesystem::path& path)
{
    return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

std::string TemporaryPrefix(const std::filesystem::path& path) { return "." + path.filename().string() + "."; }

bool IsTemporaryName(const std::string& name, const std::string& prefix)
{
    // mkstemp replaces the six X of the pattern with letters and digits.
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return false;
    }
    return true;
}

// Flushes the folder that holds `path`.
bool SyncFolder(const std::filesystem::path& path)
{
    const std::filesystem::path folder = FolderOf(path);
    if (const int fault = InjectedFault(FileStep::SyncFolder, path)) {
        errno = fault;
        return false;
    }
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return ok;
}

/// A temporary file being written: open, and locked (flock) for as long as
/// its writer lives, so that no other writer takes it for a leftover.
struct Temporary {
    int fd = -1;
    std::string name;

    Temporary() = default;
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;
    Temporary(Temporary&& other) noexcept : fd(other.fd), name(std::move(other.name)) { other.fd = -1; }
    ~Temporary()
    {
        if (fd >= 0)
            ::close(fd);
    }
    /// Removes the file and lets it go (a failed write).
    void Discard()
    {
        if (fd < 0)
            return;
        const int saved = errno;
        ::unlink(name.c_str());
        ::close(fd);
        fd = -1;
        errno = saved;
    }
};

bool SameFile(int fd, const std::string& name)
{
    struct stat held {}, named {};
    return ::fstat(fd, &held) == 0 && ::lstat(name.c_str(), &named) == 0 && held.st_dev == named.st_dev
        && held.st_ino == named.st_ino;
}

/// Creates a new, empty temporary file beside `path` (".NAME.<tag>XXXXXX"),
/// locked for its writer. Nothing with errno set when it cannot be made.
std::optional<Temporary> CreateTemporary(const std::filesystem::path& path, const std::string& tag = {})
{
    const std::filesystem::path folder = FolderOf(path);
    for (int attempt = 0; attempt < 8; ++attempt) {
        Temporary temporary;
        temporary.name = (folder / (TemporaryPrefix(path) + tag + "XXXXXX")).string();
        if (const int fault = InjectedFault(FileStep::Create, path)) {
            errno = fault;
            return std::nullopt;
        }
        temporary.fd = ::mkostemp(temporary.name.data(), O_CLOEXEC);
        if (temporary.fd < 0)
            return std::nullopt;
        // Another writer's clean-up takes the lock before it removes a file;
        // once we hold it and the name is still ours, the file stays ours.
        while (::flock(temporary.fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        if (SameFile(temporary.fd, temporary.name))
            return temporary;
    }
    errno = EAGAIN;
    return std::nullopt;
}

/// Writes the bytes to a new temporary file beside `path` and flushes it.
/// Gives it still open and locked, or nothing with errno set.
std::optional<Temporary> WriteTemporary(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                                        std::string& what, mode_t mode = 0644)
{
    auto temporary = CreateTemporary(path);
    if (!temporary) {
        what = "cannot create a temporary file in " + FolderOf(path).string();
        return std::nullopt;
    }
    const auto failWith = [&](const std::string& step) -> std::optional<Temporary> {
        temporary->Discard();
        what = step;
        return std::nullopt;
    };
    ::fchmod(temporary->fd, mode);
    std::size_t written = 0;
    while (written < bytes.size()) {
        const int fault = InjectedFault(FileStep::Write, path);
        const ssize_t n = fault ? -1 : ::write(temporary->fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (fault)
                errno = fault;
            else if (errno == EINTR)
                continue;
            return failWith("cannot write " + path.string());
        }
        written += static_cast<std::size_t>(n);
    }
    const int fault = InjectedFault(FileStep::Sync, path);
    if (fault || ::fsync(temporary->fd) != 0) {
        if (fault)
            errno = fault;
        return failWith("cannot flush " + path.string());
    }
    return temporary;
}

bool Fail(std::string* error, const std::string& what)
{
    if (error)
        *error = what + ": " + std::strerror(errno);
    return false;
}

} // namespace

std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::filesystem::path& path)
{
    if (const int fault = InjectedFault(FileStep::Read, path)) {
        errno = fault;
        return std::nullopt;
    }
    std::FILE* file = std::fopen(path.c_str(), "rbe");
    if (!file)
        return std::nullopt;
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[65536];
    for (;;) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, file);
        bytes.insert(bytes.end(), buffer, buffer + n);
        if (n < sizeof buffer)
            break;
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        return std::nullopt;
    return bytes;
}

void RemoveLeftoverTemporaries(const std::filesystem::path& path, const std::string& tag)
{
    const std::string prefix = TemporaryPrefix(path) + tag;
    std::error_code ec;
    std::filesystem::directory_iterator it(FolderOf(path), ec);
    if (ec)
        return;
    for (const auto& entry : it) {
        if (!IsTemporaryName(entry.path().filename().string(), prefix))
            continue;
        const std::string name = entry.path().string();
        const int fd = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat info {};
        // A writer that is alive holds the lock on its temporary: that file is
        // not left over. A killed writer's lock went with it.
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0
            && SameFile(fd, name))
            ::unlink(name.c_str());
        ::close(fd);
    }
}

bool WriteFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes, std::string* error)
{
    RemoveLeftoverTemporaries(path);
    std::string what;
    auto temporary = WriteTemporary(path, bytes, what);
    if (!temporary)
        return Fail(error, what);
    const int fault = InjectedFault(FileStep::Rename, path);
    if (fault || std::rename(temporary->name.c_str(), path.c_str()) != 0) {
        const int saved = fault ? fault : errno;
        temporary->Discard();
        errno = saved;
        return Fail(error, "cannot replace " + path.string());
    }
    if (!SyncFolder(path))
        return Fail(error, "cannot flush the folder of " + path.string());
    return true;
}

bool WriteNewFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes, std::string* error)
{
    RemoveLeftoverTemporaries(path);
    std::string what;
    auto temporary = WriteTemporary(path, bytes, what);
    if (!temporary)
        return Fail(error, what);
    // link() gives the file its name only when that name is free.
    const int fault = InjectedFault(FileStep::Rename, path);
    if (fault || ::link(temporary->name.c_str(), path.c_str()) != 0) {
        const int saved = fault ? fault : errno;
        temporary->Discard();
        errno = saved;
        return Fail(error, "cannot create " + path.string());
    }
    temporary->Discard();
    if (!SyncFolder(path))
        return Fail(error, "cannot flush the folder of " + path.string());
    return true;
}

namespace {

/// A second name for the file at `path`, beside `backup` under a temporary
/// name: a hard link, or where the file system has none, a flushed copy.
std::optional<Temporary> BackupCopy(const std::filesystem::path& path, const std::filesystem::path& backup,
                                    mode_t mode, std::string& what)
{
    static thread_local std::mt19937 random{std::random_device{}()};
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // The link is made, then locked through a descriptor of the old file.
    const int source = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (source < 0) {
        what = "cannot read " + path.string();
        return std::nullopt;
    }
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::string name = (FolderOf(backup) / TemporaryPrefix(backup)).string();
        for (int i = 0; i < 6; ++i)
            name += kLetters[std::uniform_int_distribution<int>(0, 61)(random)];
        const int fault = InjectedFault(FileStep::Link, backup);
        if (!fault && ::link(path.c_str(), name.c_str()) == 0) {
            Temporary link;
            link.fd = source;
            link.name = std::move(name);
            while (::flock(link.fd, LOCK_EX) != 0 && errno == EINTR) {
            }
            if (SameFile(link.fd, link.name))
                return link;
            link.fd = -1; // removed by someone: try again
            continue;
        }
        const int why = fault ? fault : errno;
        if (why == EEXIST)
            continue;
        if (why != EPERM && why != EXDEV && why != EMLINK && why != ENOTSUP && why != EOPNOTSUPP && why != ENOSYS) {
            ::close(source);
            errno = why;
            what = "cannot keep the old file as " + backup.string();
            return std::nullopt;
        }
        break; // no hard links here: copy
    }
    ::close(source);
    const auto bytes = ReadWholeFile(path);
    if (!bytes) {
        what = "cannot read " + path.string();
        return std::nullopt;
    }
    return WriteTemporary(backup, *bytes, what, mode);
}

} // namespace

bool ReplaceFileKeepingBackup(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                              const std::filesystem::path& backup, std::string* error)
{
    RemoveLeftoverTemporaries(path);
    RemoveLeftoverTemporaries(backup);
    struct stat old {};
    const bool exists = ::stat(path.c_str(), &old) == 0;
    const mode_t mode = exists ? (old.st_mode & 07777) : 0644;
    std::string what;
    auto fresh = WriteTemporary(path, bytes, what, mode);
    if (!fresh)
        return Fail(error, what);
    std::error_code ec;
    if (exists && !std::filesystem::equivalent(path, backup, ec) && backup != path) {
        auto copy = BackupCopy(path, backup, mode, what);
        if (!copy) {
            fresh->Discard();
            return Fail(error, what);
        }
        // The old file now has two names; the backup name changes in one step.
        const int fault = InjectedFault(FileStep::Rename, backup);
        if (fault || std::rename(copy->name.c_str(), backup.c_str()) != 0) {
            const int saved = fault ? fault : errno;
            ::unlink(copy->name.c_str());
            fresh->Discard();
            errno = saved;
            return Fail(error, "cannot keep the old file as " + backup.string());
        }
        if (!SyncFolder(backup)) {
            fresh->Discard();
            return Fail(error, "cannot flush the folder of " + backup.string());
        }
    }
    // The name goes from the complete old file to the complete new one.
    const int fault = InjectedFault(FileStep::Rename, path);
    if (fault || std::rename(fresh->name.c_str(), path.c_str()) != 0) {
        const int saved = fault ? fault : errno;
        fresh->Discard();
        errno = saved;
        return Fail(error, "cannot replace " + path.string());
    }
    if (!SyncFolder(path))
        return Fail(error, "cannot flush the folder of " + path.string());
    return true;
}

bool SyncFolderOf(const std::filesystem::path& path) { return SyncFolder(path); }

void IgnoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

void SetFileFaultHook(FileFaultHook hook) { FaultHook() = std::move(hook); }

} // namespace tarvik::stream
