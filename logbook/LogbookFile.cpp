/*
 * Reads and writes the logbook's text format: a header line, then numbered lines whose fields are
 * separated by tabs. The parsing functions split text into lines and lines into fields, and the
 * writing functions cut fields to their limits, continue or redo the numbering, and save the file
 * with a backup. The same field order runs through reading, writing and cutting, because all three
 * go through Members.
 */
#include "logbook/LogbookFile.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "stream/FileIO.h"

namespace tarvik::logbook {

namespace {

// Tabs and line breaks would split the field or the line when read back, so each becomes one
// space. Tabs that ParseQsoLine kept in the notes therefore turn into spaces once the QSO is
// written again.
std::string Clean(std::string text, std::size_t limit)
{
    for (char& c : text)
        if (c == '\t' || c == '\r' || c == '\n')
            c = ' ';
    if (text.size() > limit)
        text.resize(limit);
    return text;
}

// The order is that of the columns in a line and of kFieldLimits. The pointers refer into the
// argument, which must outlive them.
std::array<std::string*, 12> Members(QsoFields& f)
{
    return {&f.call, &f.name, &f.qth, &f.frequency, &f.mode, &f.rstIn, &f.rstOut,
            &f.date, &f.time, &f.qslIn, &f.qslOut, &f.notes};
}

// Right-aligned to five characters: 7 gives four spaces and the digit.
std::string NumberText(int number)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%5d", number);
    return buffer;
}

} // namespace

QsoFields CutToLimits(QsoFields fields)
{
    const auto members = Members(fields);
    for (std::size_t i = 0; i < members.size(); ++i)
        *members[i] = Clean(std::move(*members[i]), kFieldLimits[i]);
    return fields;
}

std::string QsoLineText(int number, const QsoFields& fields)
{
    QsoFields cut = CutToLimits(fields);
    std::string line = NumberText(number);
    for (std::string* field : Members(cut)) {
        line += '\t';
        line += *field;
    }
    return line;
}

// Looks at the first five characters, the width NumberText writes. A line without a leading number
// gives 0, so the QSO appended after the header becomes number 1.
int LineNumber(std::string_view line)
{
    const std::string_view head = line.substr(0, 5);
    std::size_t i = 0;
    while (i < head.size() && head[i] == ' ')
        ++i;
    int value = 0;
    bool digits = false;
    for (; i < head.size() && head[i] >= '0' && head[i] <= '9'; ++i) {
        value = value * 10 + (head[i] - '0');
        digits = true;
    }
    return digits ? value : 0;
}

// Needs digits and then a tab, after optional spaces; a hand-typed line such as "73 to all" is not
// a QSO.
bool IsQsoLine(std::string_view line)
{
    std::size_t i = 0;
    while (i < line.size() && line[i] == ' ')
        ++i;
    const std::size_t first = i;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9')
        ++i;
    return i > first && i < line.size() && line[i] == '\t';
}

std::optional<QsoFields> ParseQsoLine(std::string_view line)
{
    if (!IsQsoLine(line))
        return std::nullopt;
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        parts.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos)
            break;
        start = tab + 1;
    }
    // The number and twelve fields make 13 parts; a line with fewer tabs is refused as a whole,
    // with no fields filled in.
    if (parts.size() < 13)
        return std::nullopt;
    QsoFields f;
    const auto members = Members(f);
    for (std::size_t i = 0; i < 12; ++i)
        *members[i] = std::string(parts[i + 1]);
    // Tabs typed into the notes by hand stay part of them.
    for (std::size_t i = 13; i < parts.size(); ++i)
        f.notes += "\t" + std::string(parts[i]);
    return f;
}

// A CR, an LF or a CR LF pair each end one line. Empty lines are kept so that line numbers stay
// right, but the final break does not add one.
std::vector<std::string> LogbookLines(std::string_view text)
{
    std::vector<std::string> lines;
    std::string current;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(std::move(current));
            // A moved-from string has an unspecified content, so it is cleared before the next
            // line is gathered.
            current.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            current += c;
        }
    }
    if (!current.empty())
        lines.push_back(std::move(current));
    return lines;
}

std::string AppendQso(std::string_view text, const QsoFields& fields)
{
    if (text.empty())
        return std::string(kHeaderLine) + "\n" + QsoLineText(1, fields) + "\n";
    std::string out(text);
    if (out.back() != '\n')
        out += '\n';
    // The last line before the final break holds the number to follow.
    const std::size_t end = out.size() - 1;
    std::size_t begin = 0;
    // For a text that is a lone line break, end is 0, and end - 1 would wrap round to the largest
    // value.
    if (end > 0) {
        const std::size_t previous = out.rfind('\n', end - 1);
        begin = previous == std::string::npos ? 0 : previous + 1;
    }
    const std::string last = out.substr(begin, end - begin);
    out += QsoLineText(LineNumber(last) + 1, fields);
    out += '\n';
    return out;
}

std::string RenumberLogbook(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 16);
    int number = 0;
    bool first = true;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        const bool last = end == std::string_view::npos;
        if (last)
            end = text.size();
        const std::string_view line = text.substr(start, end - start);
        // The first line is never renumbered. Hand-typed lines are copied as they are and use up
        // no number, so the QSOs around them run on as 1, 2, 3.
        if (!first && IsQsoLine(line)) {
            const std::size_t tab = line.find('\t');
            out += NumberText(++number);
            out += line.substr(tab);
        } else {
            out += line;
        }
        if (!last)
            out += '\n';
        first = false;
        // After a last line without a break this passes the end of the text, which stops the loop.
        start = end + 1;
    }
    return out;
}

std::string LogbookBackupName(const std::string& fileName)
{
    namespace fs = std::filesystem;
    const fs::path path(fileName);
    const std::string name = path.filename().string();
    // The last three characters are replaced, so "MYLOG.TXT" gives "MYLOG.BAK"; a name shorter
    // than three gets ".BAK" added.
    const std::string backup = name.size() >= 3 ? name.substr(0, name.size() - 3) + "BAK" : name + ".BAK";
    return (path.parent_path() / backup).string();
}

bool SaveLogbook(const std::string& path, std::string_view text, std::string* error)
{
    namespace fs = std::filesystem;
    std::string bytes;
    bytes.reserve(text.size() + text.size() / 40);
    for (char c : text) {
        // Existing CRs are dropped and each LF becomes CR LF, so a text that already has CR LF
        // does not get doubled CRs.
        if (c == '\n')
            bytes += "\r\n";
        else if (c != '\r')
            bytes += c;
    }
    const fs::path target(path);
    // The new file lies in the target's own directory, so the rename at the end does not have to
    // cross file systems.
    const fs::path fresh = target.parent_path() / ("." + target.filename().string() + ".new");
    const std::span<const std::uint8_t> span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    // The old logbook is not touched until the new text is written in full.
    if (!stream::WriteFileAtomically(fresh, span, error))
        return false;
    std::error_code ec;
    if (fs::exists(target, ec)) {
        const fs::path backup(LogbookBackupName(path));
        // The result is not checked: a missing backup is no error, and the rename sets ec anew.
        fs::remove(backup, ec);
        fs::rename(target, backup, ec);
        if (ec) {
            if (error)
                *error = "the old logbook cannot be kept as " + backup.string() + ": " + ec.message();
            fs::remove(fresh, ec);
            return false;
        }
    }
    fs::rename(fresh, target, ec);
    // At this point an earlier logbook is already under its backup name, and the new text stays in
    // the temporary file.
    if (ec) {
        if (error)
            *error = "cannot rename the new logbook into place: " + ec.message();
        return false;
    }
    return true;
}

} // namespace tarvik::logbook
