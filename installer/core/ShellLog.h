#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tarvik::installer {

/// One line of PROGMAN.LOG as it is written: the script's cp1252 text in
/// UTF-8, with control characters shown as \r, \n, \t or \xNN, so that no
/// text of a script can start a line of its own or reach a terminal raw.
std::string LogLine(std::string_view cp1252Line);

/// PROGMAN.LOG, the record of the program-group commands for people reading
/// it on this system. Opened for appending, closed on exec (a program the
/// installation starts does not inherit it), and never through a symbolic
/// link at its own name.
class ShellLog {
public:
    explicit ShellLog(const std::filesystem::path& path);
    ~ShellLog();
    ShellLog(const ShellLog&) = delete;
    ShellLog& operator=(const ShellLog&) = delete;

    bool ok() const { return m_fd >= 0; }
    /// Why the file could not be opened (UTF-8, naming it).
    const std::string& error() const { return m_error; }
    int fd() const { return m_fd; }

    /// Appends LogLine(line) and a line end.
    void Write(std::string_view cp1252Line);

private:
    int m_fd = -1;
    std::string m_error;
};

} // namespace tarvik::installer
