/*
 * Appends program-group commands to a log file as single, escaped lines. The constructor opens the
 * file and checks that it is a regular one; on failure it leaves m_fd at -1 and a reason in
 * m_error, and Write then does nothing. Write passes its text through LogLine before adding the
 * line end.
 */
#include "installer/core/ShellLog.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/DosPaths.h"

namespace tarvik::installer {

namespace {

/// Bytes of cp1252 that stand for control characters: C0, DEL, and the five
/// unassigned bytes that become C1 controls.
bool IsControl(unsigned char byte)
{
    return byte < 0x20 || byte == 0x7F || byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 ||
           byte == 0x9D;
}

} // namespace

std::string LogLine(std::string_view cp1252Line)
{
    std::string out;
    std::size_t start = 0;
    // Runs one step past the last character, so that the text after the last control character is
    // converted too. "A\rB" gives "A", then "\r" spelled out, then "B".
    for (std::size_t i = 0; i <= cp1252Line.size(); ++i) {
        if (i < cp1252Line.size() && !IsControl(static_cast<unsigned char>(cp1252Line[i])))
            continue;
        out += platform::dos::Cp1252ToUtf8(cp1252Line.substr(start, i - start));
        start = i + 1;
        if (i == cp1252Line.size())
            break;
        switch (cp1252Line[i]) {
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        default: {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02X", static_cast<unsigned char>(cp1252Line[i]));
            out += code;
        }
        }
    }
    return out;
}

ShellLog::ShellLog(const std::filesystem::path& path)
{
    // O_NONBLOCK keeps the open from waiting when the name belongs to a FIFO without a reader;
    // O_NOFOLLOW makes a symbolic link fail with ELOOP.
    m_fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK, 0644);
    if (m_fd < 0) {
        // Saved first, because building the message may change errno.
        const int error = errno;
        m_error = "cannot write " + path.string() + ": " +
                  (error == ELOOP ? std::string("it is a symbolic link") : std::string(std::strerror(error)));
        return;
    }
    struct stat info{};
    if (::fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(m_fd);
        // Makes ok() false and keeps the destructor from closing the descriptor a second time.
        m_fd = -1;
        m_error = "cannot write " + path.string() + ": it is not a plain file";
    }
}

ShellLog::~ShellLog()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void ShellLog::Write(std::string_view cp1252Line)
{
    if (m_fd < 0)
        return;
    const std::string line = LogLine(cp1252Line) + "\n";
    std::size_t done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(m_fd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return; // the log is a record for people; a full disk does not stop the installation
        // A write may take just part of the line; the loop goes on with the rest.
        done += static_cast<std::size_t>(n);
    }
}

} // namespace tarvik::installer
