#include "tests/support/ElementServer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/TestSupport.h"

namespace tarvik::test {

ElementServer::ElementServer(const std::filesystem::path& folder)
{
    const std::string python = OutsideProgram("python3");
    const std::string script = std::string(TARVIK_SOURCE_DIR) + "/tests/support/element_server.py";
    int input[2], output[2];
    if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "no pipe for the element server";
        return;
    }
    m_pid = fork();
    if (m_pid == 0) {
        dup2(input[0], 0);
        dup2(output[1], 1);
        close(input[1]);
        close(output[0]);
        execlp(python.c_str(), python.c_str(), script.c_str(), folder.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(input[0]);
    close(output[1]);
    m_input = input[1];
    // Its first line, "PORT n", within a few seconds.
    std::string line;
    pollfd ready{output[0], POLLIN, 0};
    while (line.find('\n') == std::string::npos && poll(&ready, 1, 10000) == 1) {
        char buffer[64];
        const ssize_t n = read(output[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        line.append(buffer, std::size_t(n));
    }
    close(output[0]);
    if (std::sscanf(line.c_str(), "PORT %d", &m_port) != 1) {
        m_port = 0;
        ADD_FAILURE() << "the element server did not start: \"" << line << "\"";
    }
}

ElementServer::~ElementServer()
{
    if (m_input >= 0)
        close(m_input);
    if (m_pid > 0)
        waitpid(m_pid, nullptr, 0);
}

std::string ElementServer::Url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + "/" + path;
}

} // namespace tarvik::test
