#pragma once

// A real HTTP server for the element download tests: tests/support/
// element_server.py run by python3 on 127.0.0.1 at a free port. It serves the
// files of a folder whole, cut, compressed, damaged, one byte a second, never
// ending or never answering (the script lists its paths).

#include <filesystem>
#include <string>
#include <sys/types.h>

namespace tarvik::test {

class ElementServer {
public:
    explicit ElementServer(const std::filesystem::path& folder);
    /// Closes the server's standard input, which ends it, and waits for it.
    ~ElementServer();
    ElementServer(const ElementServer&) = delete;
    ElementServer& operator=(const ElementServer&) = delete;

    /// "http://127.0.0.1:PORT/" followed by `path` ("file/sets.tle").
    std::string Url(const std::string& path) const;
    bool running() const { return m_port > 0; }

private:
    pid_t m_pid = -1;
    int m_input = -1;
    int m_port = 0;
};

} // namespace tarvik::test
