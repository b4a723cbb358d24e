/*
 * Answers questions about files on disk: their version, their modification time in DOS form, and
 * whether a process is using them. ReadFileVersion expands a file into memory and passes the bytes
 * to FindFileVersion, which scans them for the version block. PackedFileDateTime passes the time
 * from stat to PackDosDateTime, and IsFileInUse searches /proc. No state is kept between calls.
 */
#include "platform/FileVersion.h"

#include <cstring>
#include <fstream>
#include <string>
#include <sys/stat.h>

#include "platform/Szdd.h"

namespace tarvik::platform {

namespace {

std::uint32_t U32At(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    // Builds the value low byte first, whatever the byte order of the machine. The caller must
    // make sure that offset + 3 is inside the bytes.
    return static_cast<std::uint32_t>(bytes[offset]) | (static_cast<std::uint32_t>(bytes[offset + 1]) << 8) |
           (static_cast<std::uint32_t>(bytes[offset + 2]) << 16) | (static_cast<std::uint32_t>(bytes[offset + 3]) << 24);
}

} // namespace

std::optional<FileVersion> FindFileVersion(std::span<const std::uint8_t> bytes)
{
    // VS_FIXEDFILEINFO: signature, struct version, file version MS, file version LS, ...
    constexpr std::uint8_t kSignature[4] = {0xBD, 0x04, 0xEF, 0xFE};
    constexpr std::size_t kNeeded = 16;
    if (bytes.size() < kNeeded)
        return std::nullopt;
    // Looks at offsets that are multiples of four only. Sixteen bytes must remain, because the
    // result reads the words at i + 8 and i + 12.
    for (std::size_t i = 0; i + kNeeded <= bytes.size(); i += 4) {
        if (std::memcmp(bytes.data() + i, kSignature, 4) == 0)
            return FileVersion{U32At(bytes, i + 8), U32At(bytes, i + 12)};
    }
    return std::nullopt;
}

std::optional<FileVersion> ReadFileVersion(const std::filesystem::path& path)
{
    const auto bytes = ExpandLzFileToMemory(path);
    if (!bytes)
        return std::nullopt;
    return FindFileVersion(*bytes);
}

std::uint32_t PackDosDateTime(std::time_t moment)
{
    std::tm local{};
    localtime_r(&moment, &local);
    if (local.tm_year < 80)
        return (1u << 5 | 1u) << 16;
    // Year since 1980, month and day take 7, 4 and 5 bits: 2000-03-15 gives 20 << 9 | 3 << 5 | 15
    // = 0x286F.
    const std::uint32_t date = static_cast<std::uint32_t>(((local.tm_year - 80) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
    const std::uint32_t time = static_cast<std::uint32_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
    return date << 16 | time;
}

std::optional<std::uint32_t> PackedFileDateTime(const std::filesystem::path& path)
{
    struct stat info{};
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return PackDosDateTime(info.st_mtime);
}

bool IsFileInUse(const std::filesystem::path& path)
{
    struct stat target{};
    if (::stat(path.c_str(), &target) != 0)
        return false;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string pid = entry.path().filename().string();
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos)
            continue;
        struct stat exe{};
        // Device and inode together identify the file, so a program started through another hard
        // link is found too.
        if (::stat((entry.path() / "exe").c_str(), &exe) == 0 && exe.st_dev == target.st_dev &&
            exe.st_ino == target.st_ino)
            return true;
        std::ifstream maps(entry.path() / "maps");
        std::string line;
        const std::string name = std::filesystem::absolute(path).lexically_normal().string();
        while (std::getline(maps, line)) {
            if (line.size() > name.size() && line.compare(line.size() - name.size(), name.size(), name) == 0)
                return true;
        }
    }
    return false;
}

} // namespace tarvik::platform
