#pragma once

// Comma-separated values as RFC 4180 writes them: fields split by a separator,
// a field in double quotes may hold separators, line ends and "" for one
// quote. Read by the OMM import and the callbook import. No Qt.

#include <string>
#include <string_view>
#include <vector>

namespace tarvik::stream {

struct CsvRows {
    /// The rows in order, each with its fields (quotes taken off, "" made
    /// one quote, nothing trimmed). Empty lines are no rows.
    std::vector<std::vector<std::string>> rows;
    /// The text ended inside a quoted field (a cut file); the last row holds
    /// what was read of it.
    bool unterminatedQuote = false;
};

/// Reads text (CR LF, LF or CR line ends) into rows of fields. A quote
/// outside a quoted field opens one wherever it stands, so `a "b,c" d` is the
/// one field `a b,c d`.
CsvRows ReadCsvRows(std::string_view text, char separator = ',');

} // namespace tarvik::stream
