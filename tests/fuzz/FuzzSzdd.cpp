// The SZDD expander on arbitrary bytes, written to a temporary file since it
// reads from a path. Expansion either fails with one of the library's error
// numbers or hands over exactly the length the header states (the file's own
// length when it is not compressed), in blocks of at most 1024 bytes, and never
// more than that length; a damaged header hands over nothing; a sink that
// stops early stops the expansion.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/Szdd.h"

namespace {

const std::filesystem::path& TempFile()
{
    static const std::filesystem::path path = [] {
        std::string name = (std::filesystem::temp_directory_path() / "tarvik-fuzz-szdd-XXXXXX").string();
        const int fd = ::mkstemp(name.data());
        if (fd < 0)
            __builtin_trap();
        ::close(fd);
        return std::filesystem::path(name);
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tarvik::platform;
    const auto& path = TempFile();
    {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (!file)
            __builtin_trap();
        if (size > 0 && std::fwrite(data, 1, size, file) != size)
            __builtin_trap();
        std::fclose(file);
    }
    const auto info = ReadLzFileInfo(path);
    if (!info)
        __builtin_trap();
    (void)ExpandedName("README.TX_", *info);

    std::uint64_t total = 0;
    const LzResult result = ExpandLzFile(path, [&](const std::uint8_t* block, std::size_t n) {
        if (n == 0 || n > 1024)
            __builtin_trap();
        volatile std::uint8_t last = block[n - 1];
        (void)last;
        total += n;
        return true;
    });
    if (result.stopped || result.written != total)
        __builtin_trap();
    if (result.error == 0 && total != info->expandedLength)
        __builtin_trap();
    if (info->compressed && total > info->expandedLength)
        __builtin_trap();
    if (info->damaged && (result.error != info->damageError || total != 0 || info->compressed))
        __builtin_trap();
    if (result.error > 0 || result.error < kLzErrorUnknownAlg)
        __builtin_trap();
    if (!info->compressed && !info->damaged && (result.error != 0 || total != size))
        __builtin_trap();

    // A sink that stops after its first block.
    const LzResult stopped = ExpandLzFile(path, [](const std::uint8_t*, std::size_t) { return false; });
    if (stopped.written != 0 || (stopped.stopped && stopped.error != 0))
        __builtin_trap();
    return 0;
}
