#include "stream/Csv.h"

namespace tarvik::stream {

CsvRows ReadCsvRows(std::string_view text, char separator)
{
    CsvRows out;
    std::vector<std::string> row;
    std::string field;
    bool quoted = false;
    bool any = false; // the line has a separator, a quote or a character
    const auto endRow = [&] {
        if (any || !field.empty() || !row.empty()) {
            row.push_back(std::move(field));
            out.rows.push_back(std::move(row));
        }
        row.clear();
        field.clear();
        any = false;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"') {
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        if (c == '"') {
            quoted = true;
            any = true;
        } else if (c == separator) {
            row.push_back(std::move(field));
            field.clear();
            any = true;
        } else if (c == '\n') {
            endRow();
        } else if (c == '\r') {
            // CR LF is one line end; a lone CR ends the line too.
            if (i + 1 >= text.size() || text[i + 1] != '\n')
                endRow();
        } else {
            field += c;
            any = true;
        }
    }
    out.unterminatedQuote = quoted;
    endRow();
    return out;
}

} // namespace tarvik::stream
