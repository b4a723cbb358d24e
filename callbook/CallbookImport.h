#pragma once

// Callbook entries from the files operators already keep: a CSV file with the
// columns call, name, address (an optional header line naming them), or an ADIF
// log with the fields CALL, NAME and QTH. Which one is decided by the content.
// Texts are taken as cp1252 bytes. No Qt.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "callbook/Callbook.h"

namespace tarvik::callbook {

enum class ImportFormat { Csv, Adif };

struct ImportedEntries {
    ImportFormat format = ImportFormat::Csv;
    /// Texts in upper case, not padded, each within its record length.
    std::vector<CallbookEntry> entries;
    /// Records left out: no call, a call of more than 6 characters or with a
    /// blank, or a name or address too long for its record.
    std::size_t skipped = 0;
};

/// ADIF when the text holds an "<EOH>" or a "<CALL:" tag (any case), else CSV.
ImportFormat DetectImportFormat(std::string_view text);

ImportedEntries ParseCallbookImport(std::string_view text);

struct ImportReport {
    std::size_t added = 0;
    std::size_t skipped = 0; ///< left out by the parser, plus entries already in the callbook
};

/// Appends the entries that are not already in the callbook (same call, name
/// and address). Stops at the first write error (the files stay parallel).
stream::Result<ImportReport> ImportIntoCallbook(const std::filesystem::path& dir, const ImportedEntries& imported);

} // namespace tarvik::callbook
