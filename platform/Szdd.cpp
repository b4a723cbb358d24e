/*
 * Expands SZDD files through libmspack and hands the bytes to a caller's sink, copying files
 * without the signature unchanged. ReadLzFileInfo decides between the two ways and supplies the
 * stated length. libmspack does its input and output through the Sys callbacks, whose output
 * handle leads to a Chunker instead of a file; the Chunker cuts the data into blocks, enforces the
 * length and remembers why it stopped. Its last partial block goes out only through a final Flush,
 * which both ways call themselves.
 */
#include "platform/Szdd.h"

#include <cctype>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <memory>

#include <mspack.h>

namespace tarvik::platform {

namespace {

constexpr std::uint8_t kSzddMagic[8] = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33};
constexpr std::size_t kSzddHeaderSize = 14;
constexpr std::size_t kBlock = 1024;

/// Gathers what libmspack writes (it may hand over a byte at a time) into the
/// 1024-byte blocks the copy loop reports.
struct Chunker {
    const LzSink* sink = nullptr;
    std::uint64_t limit = UINT64_MAX; ///< more bytes than this is a damaged file
    // Bytes the sink has accepted. Those still waiting in the buffer are counted by used, and
    // written + used never exceeds limit.
    std::uint64_t written = 0;
    bool stopped = false;
    bool overrun = false;
    std::uint8_t buffer[kBlock] = {};
    std::size_t used = 0;

    bool Put(const std::uint8_t* data, std::size_t size)
    {
        // Subtracting from limit avoids the overflow that adding size to the totals could cause.
        // With limit 1500, written 1024 and used 476 the room is 0, so one more byte sets overrun.
        // The piece that would pass the limit is refused whole, before any of it is buffered.
        if (size > limit - written - used) {
            overrun = true;
            return false;
        }
        while (size > 0) {
            const std::size_t n = std::min(size, kBlock - used);
            std::memcpy(buffer + used, data, n);
            used += n;
            data += n;
            size -= n;
            if (used == kBlock && !Flush())
                return false;
        }
        return true;
    }

    // A refused block leaves written and used unchanged, so written never counts bytes the sink
    // turned down. An empty buffer succeeds without calling the sink.
    bool Flush()
    {
        if (used == 0)
            return true;
        if (!(*sink)(buffer, used)) {
            stopped = true;
            return false;
        }
        written += used;
        used = 0;
        return true;
    }
};

// A tiny mspack_system: the input is a stdio file, the only output file is the chunker.
struct LzFile {
    std::FILE* file = nullptr; // input
    Chunker* output = nullptr; // output
};

struct LzSystem {
    // Must stay the first member: SysOpen gets a pointer to base and casts it back to LzSystem.
    // The braces also null the members that ExpandLzFile does not set.
    mspack_system base{};
    Chunker* chunker = nullptr;
};

// Any mode but reading yields a handle on the chunker, and the file name is then ignored. The
// handle is allocated here and freed by SysClose.
mspack_file* SysOpen(mspack_system* self, const char* filename, int mode)
{
    auto* sys = reinterpret_cast<LzSystem*>(self);
    auto* handle = new LzFile;
    if (mode == MSPACK_SYS_OPEN_READ) {
        handle->file = std::fopen(filename, "rbe");
        if (!handle->file) {
            delete handle;
            return nullptr;
        }
    } else {
        handle->output = sys->chunker;
    }
    return reinterpret_cast<mspack_file*>(handle);
}

// Closing an output handle does not flush: the chunker belongs to ExpandLzFile, outlives the
// handle and is flushed there once the outcome is known.
void SysClose(mspack_file* file)
{
    auto* handle = reinterpret_cast<LzFile*>(file);
    if (handle->file)
        std::fclose(handle->file);
    delete handle;
}

int SysRead(mspack_file* file, void* buffer, int bytes)
{
    auto* handle = reinterpret_cast<LzFile*>(file);
    if (!handle->file)
        return -1;
    // A count of 0 without a stream error is the end of the file, which libmspack tells apart from
    // the -1 of a failed read.
    const std::size_t n = std::fread(buffer, 1, static_cast<std::size_t>(bytes), handle->file);
    if (n == 0 && std::ferror(handle->file))
        return -1;
    return static_cast<int>(n);
}

int SysWrite(mspack_file* file, void* buffer, int bytes)
{
    auto* handle = reinterpret_cast<LzFile*>(file);
    if (!handle->output)
        return -1;
    // A sink that stops and a passed limit both come back as -1, so libmspack reports a write
    // error for either; the chunker's flags keep them apart.
    return handle->output->Put(static_cast<const std::uint8_t*>(buffer), static_cast<std::size_t>(bytes)) ? bytes : -1;
}

int SysSeek(mspack_file* file, off_t offset, int mode)
{
    auto* handle = reinterpret_cast<LzFile*>(file);
    if (!handle->file)
        return -1;
    const int whence = mode == MSPACK_SYS_SEEK_START ? SEEK_SET : mode == MSPACK_SYS_SEEK_CUR ? SEEK_CUR : SEEK_END;
    return std::fseek(handle->file, offset, whence) == 0 ? 0 : -1;
}

off_t SysTell(mspack_file* file)
{
    auto* handle = reinterpret_cast<LzFile*>(file);
    return handle->file ? std::ftell(handle->file) : 0;
}

void SysMessage(mspack_file*, const char*, ...) {}
void* SysAlloc(mspack_system*, size_t bytes) { return std::malloc(bytes); }
void SysFree(void* p) { std::free(p); }
// libmspack passes the source first and the destination second, the reverse of memcpy.
void SysCopy(void* src, void* dest, size_t bytes) { std::memcpy(dest, src, bytes); }

LzResult CopyPlain(const std::filesystem::path& source, const LzSink& sink)
{
    LzResult result;
    std::FILE* file = std::fopen(source.c_str(), "rbe");
    if (!file) {
        result.error = kLzErrorBadInHandle;
        return result;
    }
    // The default limit applies, as a plain file states no length that could be exceeded.
    Chunker chunker{&sink};
    std::uint8_t buffer[kBlock];
    for (;;) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, file);
        if (n == 0) {
            if (std::ferror(file))
                result.error = kLzErrorRead;
            break;
        }
        if (!chunker.Put(buffer, n))
            break;
    }
    // Hands over the remainder: a file of 2500 bytes gives blocks of 1024, 1024 and 452. After a
    // read error the buffered rest is dropped and written counts only the blocks delivered before.
    if (!chunker.stopped && result.error == 0)
        chunker.Flush();
    std::fclose(file);
    result.stopped = chunker.stopped;
    result.written = chunker.written;
    return result;
}

} // namespace

std::optional<LzFileInfo> ReadLzFileInfo(const std::filesystem::path& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rbe");
    if (!file)
        return std::nullopt;
    std::uint8_t header[kSzddHeaderSize] = {};
    const std::size_t n = std::fread(header, 1, sizeof header, file);
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fclose(file);
    LzFileInfo info;
    constexpr std::size_t kMarker = 4; // "SZDD": what makes a file claim to be compressed
    // Only the first four bytes decide whether the file claims to be compressed. A 10-byte file
    // starting with SZDD is therefore damaged, while a 3-byte file is plain.
    if (n >= kMarker && std::memcmp(header, kSzddMagic, kMarker) == 0) {
        if (n < kSzddHeaderSize) {
            info.damaged = true;
            info.damageError = kLzErrorRead;
            return info;
        }
        if (std::memcmp(header, kSzddMagic, sizeof kSzddMagic) != 0 || header[8] != 'A') {
            info.damaged = true;
            info.damageError = kLzErrorUnknownAlg;
            return info;
        }
        info.compressed = true;
        info.missingChar = static_cast<char>(header[9]);
        // Stored lowest byte first: 00 10 00 00 gives 4096.
        info.expandedLength = static_cast<std::uint64_t>(header[10]) | (static_cast<std::uint64_t>(header[11]) << 8) |
                              (static_cast<std::uint64_t>(header[12]) << 16) |
                              (static_cast<std::uint64_t>(header[13]) << 24);
    } else {
        // ftell returns -1 on failure, which is reported as length 0.
        info.expandedLength = size > 0 ? static_cast<std::uint64_t>(size) : 0;
    }
    return info;
}

std::string ExpandedName(const std::string& storedName, const LzFileInfo& info)
{
    if (!info.compressed || storedName.empty() || storedName.back() != '_')
        return storedName;
    std::string name = storedName.substr(0, storedName.size() - 1);
    if (info.missingChar == 0)
        return name;
    char c = info.missingChar;
    bool lower = false;
    // Digits and dots are skipped to find the last letter. SETUP.EX_ with a stored 'e' ends in X
    // and becomes SETUP.EXE; readme.tx_ with 'T' becomes readme.txt. A name without letters gets
    // an upper-case character.
    for (auto it = name.rbegin(); it != name.rend(); ++it) {
        if (std::isalpha(static_cast<unsigned char>(*it))) {
            lower = std::islower(static_cast<unsigned char>(*it)) != 0;
            break;
        }
    }
    if (std::isalpha(static_cast<unsigned char>(c)))
        c = static_cast<char>(lower ? std::tolower(static_cast<unsigned char>(c)) : std::toupper(static_cast<unsigned char>(c)));
    return name + c;
}

LzResult ExpandLzFile(const std::filesystem::path& source, const LzSink& sink)
{
    const auto info = ReadLzFileInfo(source);
    if (!info)
        return {kLzErrorBadInHandle, false, 0};
    if (info->damaged)
        return {info->damageError, false, 0};
    if (!info->compressed)
        return CopyPlain(source, sink);

    // The stated length is the limit, so expansion ends at the first piece that would pass it.
    // Blocks delivered before that stay with the sink, so a caller must check the result before
    // using them.
    Chunker chunker{&sink, info->expandedLength};
    LzSystem system;
    system.base.open = SysOpen;
    system.base.close = SysClose;
    system.base.read = SysRead;
    system.base.write = SysWrite;
    system.base.seek = SysSeek;
    system.base.tell = SysTell;
    system.base.message = SysMessage;
    system.base.alloc = SysAlloc;
    system.base.free = SysFree;
    system.base.copy = SysCopy;
    system.chunker = &chunker;

    LzResult result;
    msszdd_decompressor* decompressor = mspack_create_szdd_decompressor(&system.base);
    if (!decompressor)
        return {kLzErrorGlobalAlloc, false, 0};
    msszddd_header* header = decompressor->open(decompressor, source.c_str());
    if (!header) {
        result.error = decompressor->last_error(decompressor) == MSPACK_ERR_OPEN ? kLzErrorBadInHandle : kLzErrorUnknownAlg;
    } else {
        // The output name is a placeholder, since SysOpen gives the chunker for it.
        const int status = decompressor->extract(decompressor, header, "output");
        decompressor->close(decompressor, header);
        // The last partial block is handed over only after a successful extraction. This Flush can
        // itself set stopped, so the flags are read after it.
        if (status == MSPACK_ERR_OK && !chunker.stopped)
            chunker.Flush();
        // The flags come before the status because a stop or an overrun also arrives as
        // MSPACK_ERR_WRITE; testing the status first would report a cancel as a write error. The
        // length is compared last, as written is complete only after a successful Flush.
        if (chunker.stopped)
            result.stopped = true;
        else if (chunker.overrun)
            result.error = kLzErrorRead; // more data than the header states
        else if (status == MSPACK_ERR_WRITE)
            result.error = kLzErrorWrite;
        else if (status != MSPACK_ERR_OK)
            result.error = kLzErrorRead;
        else if (chunker.written != info->expandedLength)
            result.error = kLzErrorRead; // the file was cut: fewer bytes than its header states
    }
    mspack_destroy_szdd_decompressor(decompressor);
    result.written = chunker.written;
    return result;
}

// Bytes gathered before an error are discarded with the vector. An empty file gives an empty
// vector, not nothing.
std::optional<std::vector<std::uint8_t>> ExpandLzFileToMemory(const std::filesystem::path& source)
{
    std::vector<std::uint8_t> bytes;
    const auto result = ExpandLzFile(source, [&](const std::uint8_t* data, std::size_t size) {
        bytes.insert(bytes.end(), data, data + size);
        return true;
    });
    if (result.error != 0 || result.stopped)
        return std::nullopt;
    return bytes;
}

} // namespace tarvik::platform
