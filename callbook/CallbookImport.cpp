#include "callbook/CallbookImport.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <tuple>

#include "callbook/LetterCase.h"
#include "platform/DosPaths.h"
#include "stream/Csv.h"
#include "stream/Text.h"

namespace tarvik::callbook {

namespace {

bool ContainsNoCase(std::string_view text, std::string_view upperNeedle)
{
    if (upperNeedle.size() > text.size())
        return false;
    for (std::size_t i = 0; i + upperNeedle.size() <= text.size(); ++i) {
        std::size_t k = 0;
        while (k < upperNeedle.size() && ToCapitalLetter(text[i + k]) == upperNeedle[k])
            ++k;
        if (k == upperNeedle.size())
            return true;
    }
    return false;
}

/// A field as the callbook holds it: UTF-8 (what most programs write today)
/// in the Windows character set, and line breaks, tabs and other control
/// characters as blanks, so that an entry stays one line in a search result
/// and in the logbook line it is taken into. Bytes that are not UTF-8 are
/// taken as cp1252 already.
std::string CallbookText(std::string_view field)
{
    bool utf8 = true;
    bool wide = false;
    for (std::size_t at = 0; at < field.size() && utf8;) {
        wide = wide || static_cast<unsigned char>(field[at]) >= 0x80;
        utf8 = platform::dos::DecodeUtf8(field, at).has_value();
    }
    std::string text = utf8 && wide ? platform::dos::Utf8ToCp1252(field) : std::string(field);
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    return InCapitals(std::string(stream::Trim(text)));
}

/// Adds one record, or counts it as skipped.
void Take(ImportedEntries& out, std::string_view call, std::string_view name, std::string_view address)
{
    CallbookEntry e{CallbookText(call), CallbookText(name), CallbookText(address)};
    if (e.call.empty() || e.call.size() > kCallLength || e.call.find(' ') != std::string::npos
        || e.name.size() > kNameLength || e.address.size() > kAddressLength) {
        ++out.skipped;
        return;
    }
    out.entries.push_back(std::move(e));
}

/// CSV rows: fields split by commas (or semicolons when the first line has no
/// comma), double quotes around a field that holds them, "" for a quote.
std::vector<std::vector<std::string>> CsvRows(std::string_view text)
{
    const std::size_t firstEnd = text.find('\n');
    const std::string_view firstLine = text.substr(0, firstEnd);
    const char separator = firstLine.find(',') == std::string_view::npos && firstLine.find(';') != std::string_view::npos
        ? ';'
        : ',';
    return stream::ReadCsvRows(text, separator).rows;
}

void ParseCsv(std::string_view text, ImportedEntries& out)
{
    const auto rows = CsvRows(text);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const auto& row = rows[r];
        if (r == 0 && !row.empty() && InCapitals(std::string(stream::TrimLeft(stream::TrimRight(row[0], stream::kWhiteSpace)))) == "CALL")
            continue; // header line
        if (row.size() == 1 && std::string(stream::TrimLeft(stream::TrimRight(row[0], stream::kWhiteSpace))).empty())
            continue; // blank line
        Take(out, row.size() > 0 ? row[0] : "", row.size() > 1 ? row[1] : "", row.size() > 2 ? row[2] : "");
    }
}

/// ADIF: "<NAME:LENGTH[:TYPE]>DATA" fields, records ended by "<EOR>", a header
/// ended by "<EOH>" (text before the first tag is a free comment).
void ParseAdif(std::string_view text, ImportedEntries& out)
{
    std::size_t at = 0;
    const std::size_t eoh = [&] {
        for (std::size_t i = 0; i + 5 <= text.size(); ++i) {
            if (text[i] == '<' && InCapitals(text.substr(i, 5)) == "<EOH>")
                return i + 5;
        }
        return std::string_view::npos;
    }();
    if (eoh != std::string_view::npos)
        at = eoh;
    std::string call, name, qth;
    bool inRecord = false;
    while (at < text.size()) {
        const std::size_t open = text.find('<', at);
        if (open == std::string_view::npos)
            break;
        const std::size_t close = text.find('>', open);
        if (close == std::string_view::npos)
            break;
        const std::string tag = InCapitals(text.substr(open + 1, close - open - 1));
        at = close + 1;
        if (tag == "EOR") {
            if (inRecord)
                Take(out, call, name, qth);
            call.clear();
            name.clear();
            qth.clear();
            inRecord = false;
            continue;
        }
        const std::size_t colon = tag.find(':');
        if (colon == std::string::npos)
            continue;
        const std::string field = tag.substr(0, colon);
        const std::string lengthText = tag.substr(colon + 1, tag.find(':', colon + 1) - colon - 1);
        std::size_t length = 0;
        const auto [end, ec] = std::from_chars(lengthText.data(), lengthText.data() + lengthText.size(), length);
        if (ec != std::errc() || end != lengthText.data() + lengthText.size())
            continue;
        length = std::min(length, text.size() - at);
        const std::string_view data = text.substr(at, length);
        at += length;
        inRecord = true;
        if (field == "CALL")
            call = data;
        else if (field == "NAME")
            name = data;
        else if (field == "QTH")
            qth = data;
    }
    if (inRecord)
        Take(out, call, name, qth); // a last record without <EOR>
}

} // namespace

ImportFormat DetectImportFormat(std::string_view text)
{
    return ContainsNoCase(text, "<EOH>") || ContainsNoCase(text, "<CALL:") ? ImportFormat::Adif : ImportFormat::Csv;
}

ImportedEntries ParseCallbookImport(std::string_view text)
{
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3); // the byte order mark of a UTF-8 file
    ImportedEntries out;
    out.format = DetectImportFormat(text);
    if (out.format == ImportFormat::Adif)
        ParseAdif(text, out);
    else
        ParseCsv(text, out);
    return out;
}

stream::Result<ImportReport> ImportIntoCallbook(const std::filesystem::path& dir, const ImportedEntries& imported)
{
    const auto count = CountEntries(dir);
    if (!count.ok())
        return count.error();
    // What is already there, to leave out repeats.
    std::set<std::tuple<std::string, std::string, std::string>> known;
    if (count.value() > 0) {
        const auto all = SearchCallbook(dir, SearchField::Call, "");
        if (!all.ok())
            return all.error();
        for (const CallbookEntry& e : all.value())
            known.emplace(e.call, e.name, e.address);
    }
    ImportReport report;
    report.skipped = imported.skipped;
    for (const CallbookEntry& e : imported.entries) {
        auto key = std::make_tuple(PadRecord(e.call, kCallLength), PadRecord(e.name, kNameLength),
                                   PadRecord(e.address, kAddressLength));
        if (!known.insert(std::move(key)).second) {
            ++report.skipped;
            continue;
        }
        if (auto error = AddCallbookEntry(dir, e.call, e.name, e.address))
            return *error;
        ++report.added;
    }
    return report;
}

} // namespace tarvik::callbook
