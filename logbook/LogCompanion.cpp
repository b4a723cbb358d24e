#include "logbook/LogCompanion.h"

#include <array>
#include <filesystem>
#include <unordered_map>

#include "logbook/Adif.h"
#include "logbook/AdifReader.h"
#include "logbook/LogbookFile.h"
#include "platform/DosPaths.h"

namespace tarvik::logbook {

namespace {

using Columns = std::array<std::string_view, 12>;

// The twelve columns of a line's fields; tabs after the eleventh belong to the notes.
Columns ColumnsOf(std::string_view fields)
{
    Columns columns{};
    for (std::size_t i = 0; i < 11; ++i) {
        const std::size_t tab = fields.find('\t');
        if (tab == std::string_view::npos) {
            columns[i] = fields;
            return columns;
        }
        columns[i] = fields.substr(0, tab);
        fields.remove_prefix(tab + 1);
    }
    columns[11] = fields;
    return columns;
}

constexpr std::size_t kCall = 0, kDate = 7, kTime = 8;


} // namespace

int ColumnOfAdifField(std::string_view name)
{
    struct Owner {
        std::string_view field;
        int column;
    };
    static constexpr Owner kOwners[] = {
        {"CALL", 0},         {"NAME", 1},         {"NAME_INTL", 1},    {"QTH", 2},
        {"QTH_INTL", 2},     {"FREQ", 3},         {"BAND", 3},         {"MODE", 4},
        {"SUBMODE", 4},      {"RST_RCVD", 5},     {"RST_SENT", 6},     {"QSO_DATE", 7},
        {"TIME_ON", 8},      {"QSL_RCVD", 9},     {"QSL_RCVD_VIA", 9}, {"QSL_SENT", 10},
        {"QSL_SENT_VIA", 10}, {"COMMENT", 11},
    };
    for (const Owner& o : kOwners)
        if (o.field == name)
            return o.column;
    return -1;
}

std::string_view LineFields(std::string_view line)
{
    if (!IsQsoLine(line))
        return {};
    return line.substr(line.find('\t') + 1);
}

std::vector<std::string_view> TextLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

void LogCompanion::Append(std::vector<CompanionRecord> records)
{
    m_records.reserve(m_records.size() + records.size());
    for (CompanionRecord& r : records)
        m_records.push_back(std::move(r));
}

std::vector<int> LogCompanion::Bind(const std::vector<std::string_view>& lines) const
{
    std::vector<int> bound(lines.size(), -1);
    if (m_records.empty())
        return bound;
    std::unordered_map<std::string_view, std::vector<int>> byFields;
    std::unordered_map<int, std::vector<int>> byNumber;
    for (std::size_t r = 0; r < m_records.size(); ++r) {
        byFields[m_records[r].line].push_back(int(r));
        byNumber[m_records[r].number].push_back(int(r));
    }
    std::vector<char> claimed(m_records.size(), 0);
    std::vector<int> numbers(lines.size(), -1);
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (IsQsoLine(lines[i]))
            numbers[i] = LineNumber(lines[i]);
    const auto claim = [&](std::size_t line, int record) {
        bound[line] = record;
        claimed[std::size_t(record)] = 1;
    };
    // The same number and fields; then the same fields under another number.
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (numbers[i] < 0 || bound[i] >= 0)
                continue;
            const auto found = byFields.find(LineFields(lines[i]));
            if (found == byFields.end())
                continue;
            for (int r : found->second)
                if (!claimed[std::size_t(r)] && (pass == 1 || m_records[std::size_t(r)].number == numbers[i])) {
                    claim(i, r);
                    break;
                }
        }
    }
    // The same number, with the call or the date and time still as they were.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (numbers[i] < 0 || bound[i] >= 0)
            continue;
        const auto found = byNumber.find(numbers[i]);
        if (found == byNumber.end())
            continue;
        const Columns now = ColumnsOf(LineFields(lines[i]));
        for (int r : found->second) {
            if (claimed[std::size_t(r)])
                continue;
            const Columns then = ColumnsOf(m_records[std::size_t(r)].line);
            if (now[kCall] == then[kCall] || (now[kDate] == then[kDate] && now[kTime] == then[kTime])) {
                claim(i, r);
                break;
            }
        }
    }
    return bound;
}

std::vector<AdifValue> LogCompanion::FieldsFor(const CompanionRecord& record, std::string_view line) const
{
    const Columns now = ColumnsOf(LineFields(line));
    const Columns then = ColumnsOf(record.line);
    std::vector<AdifValue> out;
    for (const AdifValue& field : record.fields) {
        const int column = ColumnOfAdifField(field.first);
        if (column < 0 || now[std::size_t(column)] == then[std::size_t(column)])
            out.push_back(field);
    }
    return out;
}

void LogCompanion::Follow(std::string_view text)
{
    const std::vector<std::string_view> lines = TextLines(text);
    const std::vector<int> bound = Bind(lines);
    std::vector<int> lineOf(m_records.size(), -1);
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (bound[i] >= 0)
            lineOf[std::size_t(bound[i])] = int(i);
    std::vector<CompanionRecord> kept;
    kept.reserve(m_records.size());
    for (std::size_t r = 0; r < m_records.size(); ++r) {
        CompanionRecord& record = m_records[r];
        if (lineOf[r] >= 0) {
            const std::string_view line = lines[std::size_t(lineOf[r])];
            record.fields = FieldsFor(record, line);
            record.number = LineNumber(line);
            record.line = std::string(LineFields(line));
            if (record.fields.empty())
                continue;
        }
        kept.push_back(std::move(record));
    }
    m_records = std::move(kept);
}

void LogCompanion::Renumbered(std::string_view before, std::string_view after)
{
    const std::vector<std::string_view> was = TextLines(before);
    const std::vector<std::string_view> now = TextLines(after);
    const std::vector<int> bound = Bind(was);
    for (std::size_t i = 0; i < was.size() && i < now.size(); ++i)
        if (bound[i] >= 0 && IsQsoLine(now[i]))
            m_records[std::size_t(bound[i])].number = LineNumber(now[i]);
}

std::string CompanionName(const std::string& logbookPath)
{
    namespace fs = std::filesystem;
    const fs::path path(logbookPath);
    const std::string name = path.filename().string();
    std::string companion = name.size() >= 3 ? name.substr(0, name.size() - 3) + "LGX" : name + ".LGX";
    if (companion == name)
        companion = name + ".LGX";
    return (path.parent_path() / companion).string();
}

std::string WriteCompanion(const LogCompanion& companion, std::string_view logbookName)
{
    std::string out(kCompanionHeader);
    out += "\r\nThe ADIF fields of the QSOs of ";
    out += platform::dos::Cp1252ToUtf8(logbookName);
    out += " that its lines have no column for, one record per QSO.\r\n"
           "Written by TARVIK with the logbook: keep it beside the logbook.\r\n";
    AppendAdifField(out, "ADIF_VER", "3.1.4");
    AppendAdifField(out, "PROGRAMID", "TARVIK");
    out += "<EOH>\r\n";
    for (const CompanionRecord& r : companion.Records()) {
        AppendAdifField(out, "APP_TARVIK_QSO", std::to_string(r.number));
        AppendAdifField(out, "APP_TARVIK_LINE", platform::dos::Cp1252ToUtf8(r.line));
        for (const AdifValue& f : r.fields)
            AppendAdifField(out, f.first, f.second);
        out += "<EOR>\r\n";
    }
    return out;
}

CompanionRead ReadCompanion(std::string_view text)
{
    CompanionRead out;
    std::string_view body = text;
    if (body.substr(0, 3) == "\xEF\xBB\xBF")
        body.remove_prefix(3);
    if (body.substr(0, kCompanionHeader.size()) != kCompanionHeader) {
        out.damage.push_back("it is not a TARVIK logbook companion (its first line is not \"" +
                             std::string(kCompanionHeader) + "\")");
        return out;
    }
    AdifReader reader(body);
    AdifRecordView record;
    while (reader.Next(record)) {
        const std::string where = "record " + std::to_string(record.number) + ": ";
        if (!record.damage.empty()) {
            out.damage.push_back(where + record.damage);
            continue;
        }
        const std::string_view number = record.Get("APP_TARVIK_QSO");
        if (number.empty() || number.size() > 9 || number.find_first_not_of("0123456789") != std::string_view::npos
            || !record.Has("APP_TARVIK_LINE")) {
            out.damage.push_back(where + "no QSO number or line");
            continue;
        }
        CompanionRecord r;
        r.number = LineNumber(number);
        r.line = platform::dos::Utf8ToCp1252(record.Get("APP_TARVIK_LINE"));
        for (const AdifFieldView& f : record.fields)
            if (f.name != "APP_TARVIK_QSO" && f.name != "APP_TARVIK_LINE")
                r.fields.emplace_back(f.name, AdifToUtf8(f.data, AdifTextEncoding::Utf8));
        out.companion.Add(std::move(r));
    }
    return out;
}

} // namespace tarvik::logbook
