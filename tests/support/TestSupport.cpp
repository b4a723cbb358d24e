/*
 * Gives the tests their fixture and data paths, whole-file reading and writing, temporary folders
 * and a scoped working directory. The text functions go through the byte functions, so both throw
 * std::runtime_error on failure. The two scoped types undo their work in their destructors, so a
 * ScopedCurrentDir belongs after the TempDir it enters: it is then destroyed first and leaves the
 * folder before it is removed.
 */
#include "tests/support/TestSupport.h"

#include <atomic>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

#include <gtest/gtest.h>

namespace tarvik::test {

std::filesystem::path Fixture(const std::string& relative)
{
    return std::filesystem::path(TARVIK_FIXTURES) / relative;
}

std::filesystem::path DataFile(const std::string& relative)
{
    return std::filesystem::path(TARVIK_DATA) / relative;
}

std::string OutsideProgram(const std::string& name)
{
    std::ifstream list(std::filesystem::path(TARVIK_SOURCE_DIR) / "scripts" / "programs.txt");
    std::string line;
    while (std::getline(list, line)) {
        std::istringstream fields(line);
        std::string program, package;
        // A line counts only with both a program and a package; blank lines and those starting
        // with # are passed over.
        if (fields >> program >> package && program[0] != '#' && program == name)
            return name;
    }
    ADD_FAILURE() << "outside program " << name
                  << " is not listed in scripts/programs.txt, so the set-up does not install it";
    // ADD_FAILURE does not stop the test, so the caller still gets a usable name.
    return name;
}

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot open " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

std::string ReadText(const std::filesystem::path& path)
{
    const auto bytes = ReadBytes(path);
    return {bytes.begin(), bytes.end()};
}

void WriteText(const std::filesystem::path& path, const std::string& text)
{
    WriteBytes(path, {text.begin(), text.end()});
}

TempDir::TempDir()
{
    static std::atomic<int> counter{0};
    const auto base = std::filesystem::temp_directory_path();
    for (;;) {
        m_path = base / ("tarvik-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // False means the folder already exists, perhaps left by an earlier process with the same
        // id; the next counter value is then tried. Other errors throw.
        if (std::filesystem::create_directory(m_path))
            break;
    }
}

TempDir::~TempDir()
{
    // The error code overload keeps the destructor from throwing.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

ScopedCurrentDir::ScopedCurrentDir(const std::filesystem::path& dir)
    : m_previous(std::filesystem::current_path())
{
    std::filesystem::current_path(dir);
}

ScopedCurrentDir::~ScopedCurrentDir()
{
    std::error_code ec;
    std::filesystem::current_path(m_previous, ec);
}

} // namespace tarvik::test
