#pragma once

#include <cstdint>

namespace tarvik::shell {

/// What a text document is; fixed when its window is created. It selects the
/// tab stops for showing and printing and the backup rule of saving.
enum class DocumentKind : std::uint8_t {
    LogBook = 1,
    CallbookResult = 2,
    PrefixTable = 3,
    PlainText = 4,
    StudyReport = 5,
};

/// Files above this size open in the read-only large-file viewer, except
/// logbooks and the prefix table (OpensAtAnySize).
inline constexpr std::int64_t kLargeFileThreshold = 35840;

/// Kinds that open in their editable window whatever their size: a logbook of
/// any length takes new QSOs, and the prefix table can be edited and searched.
constexpr bool OpensAtAnySize(DocumentKind kind)
{
    return kind == DocumentKind::LogBook || kind == DocumentKind::PrefixTable;
}
/// The same switch for the result files of callbook searches.
inline constexpr std::int64_t kLargeCallbookResultThreshold = 32768;

} // namespace tarvik::shell
