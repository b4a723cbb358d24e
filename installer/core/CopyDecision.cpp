/*
 * Holds the rules for what is installed, what is overwritten, how much space is needed and when
 * the shown percentage moves.
 */
#include "installer/core/CopyDecision.h"

namespace tarvik::installer {

bool ShouldCopy(std::uint16_t overwriteMode, const FileFacts& source, const FileFacts& destination)
{
    if (overwriteMode == 1)
        return true;
    if (destination.found && source.version && destination.version)
        return *source.version > *destination.version;
    // The date sits in the high word, so comparing the packed values as plain numbers orders them
    // in time; two files with equal stamps are not copied.
    return !destination.found || !source.found || destination.packedDateTime < source.packedDateTime;
}

bool IsInstalled(std::uint16_t groupCode, const ChosenGroups& chosen, std::uint16_t always)
{
    if (groupCode == always)
        return true;
    // Signed, so a code below always turns negative and fails the range test; 212 - 210 = 2 reads
    // chosen[1].
    const int group = groupCode - always;
    return group >= 1 && group <= 3 && chosen[static_cast<std::size_t>(group - 1)];
}

std::uint64_t TotalBytesRequired(const InstallScript& script, const ChosenGroups& chosen)
{
    std::uint64_t total = script.minimumDiskSpace;
    for (std::size_t i = 0; i < 3 && i < script.optionalGroupCount; ++i)
        if (chosen[i])
            total += script.optionalGroupSpace[i];
    return total;
}

bool CopyProgress::Add(std::uint64_t bytes)
{
    m_copied += bytes;
    if (m_total == 0)
        return false;
    // Rounds down: of 2000 bytes, 15 give 0 percent and no update, and 5 more give 1 percent and
    // true.
    const std::uint64_t percent = m_copied * 100 / m_total;
    if (percent == m_percent)
        return false;
    m_percent = percent;
    return true;
}

} // namespace tarvik::installer
