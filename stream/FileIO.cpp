#include "stream/FileIO.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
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

/// Writes the bytes to a new temporary file beside `path` and flushes it.
/// Gives its name, or nothing with errno set.
std::optional<std::string> WriteTemporary(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                                          std::string& what)
{
    const std::filesystem::path folder = FolderOf(path);
    std::string name = (folder / (TemporaryPrefix(path) + "XXXXXX")).string();
    int fault = InjectedFault(FileStep::Create, path);
    const int fd = fault ? -1 : ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        if (fault)
            errno = fault;
        what = "cannot create a temporary file in " + folder.string();
        return std::nullopt;
    }
    const auto failWith = [&](const std::string& step) -> std::optional<std::string> {
        const int saved = errno;
        ::close(fd);
        ::unlink(name.c_str());
        errno = saved;
        what = step;
        return std::nullopt;
    };
    ::fchmod(fd, 0644);
    std::size_t written = 0;
    while (written < bytes.size()) {
        fault = InjectedFault(FileStep::Write, path);
        const ssize_t n = fault ? -1 : ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (fault)
                errno = fault;
            else if (errno == EINTR)
                continue;
            return failWith("cannot write " + path.string());
        }
        written += static_cast<std::size_t>(n);
    }
    fault = InjectedFault(FileStep::Sync, path);
    if (fault || ::fsync(fd) != 0) {
        if (fault)
            errno = fault;
        return failWith("cannot flush " + path.string());
    }
    if (::close(fd) != 0) {
        const int saved = errno;
        ::unlink(name.c_str());
        errno = saved;
        what = "cannot flush " + path.string();
        return std::nullopt;
    }
    return name;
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
        std::error_code typeError;
        if (entry.is_regular_file(typeError) && !entry.is_symlink(typeError))
            std::filesystem::remove(entry.path(), typeError);
    }
}

bool WriteFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes, std::string* error)
{
    RemoveLeftoverTemporaries(path);
    std::string what;
    const auto temporary = WriteTemporary(path, bytes, what);
    if (!temporary)
        return Fail(error, what);
    const int fault = InjectedFault(FileStep::Rename, path);
    if (fault || std::rename(temporary->c_str(), path.c_str()) != 0) {
        const int saved = fault ? fault : errno;
        ::unlink(temporary->c_str());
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
    const auto temporary = WriteTemporary(path, bytes, what);
    if (!temporary)
        return Fail(error, what);
    // link() gives the file its name only when that name is free.
    const int fault = InjectedFault(FileStep::Rename, path);
    if (fault || ::link(temporary->c_str(), path.c_str()) != 0) {
        const int saved = fault ? fault : errno;
        ::unlink(temporary->c_str());
        errno = saved;
        return Fail(error, "cannot create " + path.string());
    }
    ::unlink(temporary->c_str());
    if (!SyncFolder(path))
        return Fail(error, "cannot flush the folder of " + path.string());
    return true;
}

bool SyncFolderOf(const std::filesystem::path& path) { return SyncFolder(path); }

void IgnoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

void SetFileFaultHook(FileFaultHook hook) { FaultHook() = std::move(hook); }

} // namespace tarvik::stream
