#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "installer/core/InstallScript.h"
#include "platform/FileVersion.h"

namespace tarvik::installer {

/// What the copy decision knows of one file.
struct FileFacts {
    bool found = false;                           ///< the file exists (a directory search finds it)
    std::optional<platform::FileVersion> version; ///< from its version resource
    std::uint32_t packedDateTime = 0;             ///< DOS date (high word) and time
};

/// Overwrite mode 1 always copies. Otherwise, when both files carry a version,
/// only a greater source version copies; else the file is copied when the
/// destination is missing, the source cannot be found, or the destination is
/// older than the source.
bool ShouldCopy(std::uint16_t overwriteMode, const FileFacts& source, const FileFacts& destination);

/// Optional groups chosen by the user (groups 1 to 3).
using ChosenGroups = std::array<bool, 3>;

/// True for group code 210 and for 211..213 of a chosen group; `always` is 210
/// for files and INI values, 710 for program items.
bool IsInstalled(std::uint16_t groupCode, const ChosenGroups& chosen, std::uint16_t always = kGroupAlways);

/// Minimum disk space plus the space of every chosen optional group.
std::uint64_t TotalBytesRequired(const InstallScript& script, const ChosenGroups& chosen);

/// Bytes copied against the total, in whole percent, computed in 64 bits.
class CopyProgress {
public:
    explicit CopyProgress(std::uint64_t total) : m_total(total) {}

    /// Adds bytes; true when the percentage changed, which is when the display
    /// is to be updated.
    bool Add(std::uint64_t bytes);

    std::uint64_t total() const { return m_total; }
    std::uint64_t copied() const { return m_copied; }
    /// copied * 100 / total; more than 100 when the script understates sizes.
    std::uint64_t percent() const { return m_percent; }

private:
    std::uint64_t m_total;
    std::uint64_t m_copied = 0;
    std::uint64_t m_percent = 0;
};

} // namespace tarvik::installer
