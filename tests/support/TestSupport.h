#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tarvik::test {

/// Path of a file under tests/fixtures, e.g. Fixture("orbit/sample.tle").
std::filesystem::path Fixture(const std::string& relative);

/// Path of a shipped data file under data/.
std::filesystem::path DataFile(const std::string& relative);

/// The name of an outside program a test runs (pdftotext, python3, ...). The
/// program must be listed in scripts/programs.txt, which the set-up installs
/// and checks; an unlisted one fails the calling test, so a test cannot come
/// to rely on a program that only this machine happens to have.
std::string OutsideProgram(const std::string& name);

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
std::string ReadText(const std::filesystem::path& path);
void WriteText(const std::filesystem::path& path, const std::string& text);

/// A fresh empty folder, removed with the object. Tests that work in a data
/// directory use one of these as their current directory.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

/// Makes a folder the current directory for the lifetime of the object.
class ScopedCurrentDir {
public:
    explicit ScopedCurrentDir(const std::filesystem::path& dir);
    ~ScopedCurrentDir();
    ScopedCurrentDir(const ScopedCurrentDir&) = delete;
    ScopedCurrentDir& operator=(const ScopedCurrentDir&) = delete;

private:
    std::filesystem::path m_previous;
};

} // namespace tarvik::test
