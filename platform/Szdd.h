#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tarvik::platform {

/// Error numbers of the old expansion library (negative, as it returned them).
inline constexpr int kLzErrorBadInHandle = -1;
inline constexpr int kLzErrorBadOutHandle = -2;
inline constexpr int kLzErrorRead = -3;
inline constexpr int kLzErrorWrite = -4;
inline constexpr int kLzErrorGlobalAlloc = -5;
inline constexpr int kLzErrorBadValue = -7;
inline constexpr int kLzErrorUnknownAlg = -8;

/// The header of a file as the expansion library sees it.
struct LzFileInfo {
    bool compressed = false;          ///< an SZDD file
    std::uint64_t expandedLength = 0; ///< bytes once expanded (the file size when not compressed)
    char missingChar = 0;             ///< last character of the expanded name; 0 = not stored
    /// The file begins like an SZDD file ("SZDD") but its header is cut short,
    /// its signature is wrong or its mode byte is not 'A': a damaged
    /// compressed file, never a plain one. `damageError` tells which.
    bool damaged = false;
    int damageError = 0;
};

/// Nothing when the file cannot be opened.
std::optional<LzFileInfo> ReadLzFileInfo(const std::filesystem::path& path);

/// The name a compressed file expands to: a trailing '_' of the stored name is
/// replaced by the character from the header (in the case of the name's last
/// letter), or dropped when the header stores none. Other names stay as they are.
std::string ExpandedName(const std::string& storedName, const LzFileInfo& info);

/// The expanded bytes of a file in blocks of at most 1024 bytes. The sink
/// returns false to stop (a failed write or a cancel).
using LzSink = std::function<bool(const std::uint8_t* data, std::size_t size)>;

struct LzResult {
    int error = 0;             ///< 0 or one of kLzError*
    bool stopped = false;      ///< the sink asked to stop
    std::uint64_t written = 0; ///< bytes handed to the sink
};

/// Expands an SZDD file with libmspack, or copies a file that is not compressed
/// as it is. A compressed file that ends before its stated length, or holds
/// more than that length, is a read error, so a cut or padded file never
/// passes for a whole one; expansion stops as soon as the length is passed. A
/// damaged header gives its `damageError` and nothing is handed over.
LzResult ExpandLzFile(const std::filesystem::path& source, const LzSink& sink);

/// The whole expanded content, or nothing on any error.
std::optional<std::vector<std::uint8_t>> ExpandLzFileToMemory(const std::filesystem::path& source);

} // namespace tarvik::platform
