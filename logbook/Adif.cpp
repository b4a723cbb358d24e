/*
 * Converts logbook text to ADIF records and ADIF text back to QSO fields. Export splits the text
 * into lines, parses each as a QSO and turns its values into tagged fields; a value ADIF has no
 * form for goes into the comment and into an APP_TARVIK_ field. Import walks the text with a
 * scanner that yields one record at a time and prefers those APP_TARVIK_ fields, so that such
 * values come back as they stood. On export, texts are trimmed and matched in the logbook's
 * character set and turned into UTF-8 just before writing, because field lengths count the
 * converted bytes.
 */
#include "logbook/Adif.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "platform/DosPaths.h"

namespace tarvik::logbook {

namespace {

// The logbook's texts are cp1252; ADIF files get UTF-8.
std::string ToUtf8(std::string_view cp1252)
{
    return platform::dos::Cp1252ToUtf8(cp1252);
}

std::string FromUtf8(std::string_view utf8)
{
    return platform::dos::Utf8ToCp1252(utf8);
}

// The cast is needed because std::toupper is undefined for negative values, and bytes above 127
// are negative where char is signed. The length stays the same, so a position found in the result
// also holds in the source text; AdifScanner relies on that.
std::string Upper(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Inner blanks stay. A text of blanks alone becomes empty, which is how the export tells a field
// left blank from one it cannot translate.
std::string Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return std::string(s);
}

// Appends one tagged field and a separating space. The length is the byte count of the text passed
// in, so the caller converts first: René has four letters but five UTF-8 bytes and gives <NAME:5>.
// An empty text writes nothing, which lets callers pass optional values without a test.
void Field(std::string& out, std::string_view name, std::string_view utf8)
{
    if (utf8.empty())
        return;
    out += '<';
    out += name;
    out += ':';
    out += std::to_string(utf8.size());
    out += '>';
    out += utf8;
    out += ' ';
}

// Gives a value only when the whole trimmed text is a positive number with a decimal point.
// "14.074" passes; "14,074" and "7 MHz" stop from_chars before the end and give nothing, so the
// export keeps them as text instead of writing half a number.
std::optional<double> Megahertz(std::string_view text)
{
    const std::string t = Trim(text);
    double v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || end != t.data() + t.size() || t.empty() || v <= 0)
        return std::nullopt;
    return v;
}

/// "21/1/18" (or "1/21/18") to "20180121".
std::optional<std::string> AdifDate(std::string_view text, orbit::DateFormat format)
{
    // The three numbers are gathered in the order typed; which one is the day is settled only
    // after the scan.
    int parts[3] = {0, 0, 0};
    int index = 0;
    bool digit = false;
    for (char c : Trim(text)) {
        if (c >= '0' && c <= '9') {
            parts[index] = parts[index] * 10 + (c - '0');
            digit = true;
        } else if ((c == '/' || c == '.' || c == '-') && digit && index < 2) {
            // A separator counts only after a digit and only twice, so "21//18" and "1/2/3/4" are
            // refused. Clearing the flag makes the next part need a digit of its own.
            ++index;
            digit = false;
        } else {
            return std::nullopt;
        }
    }
    if (index != 2 || !digit)
        return std::nullopt;
    const bool dayFirst = format == orbit::DateFormat::DayMonthYear;
    const int day = dayFirst ? parts[0] : parts[1];
    const int month = dayFirst ? parts[1] : parts[0];
    int year = parts[2];
    // A year typed in full, such as 2018, is kept; 18 becomes 2018 and 57 becomes 1957.
    if (year < 100)
        year += year >= 57 ? 1900 : 2000;
    // With a month-first format "21/1/18" reads as month 21 and is refused here, so the export
    // keeps it as text.
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return std::nullopt;
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d%02d%02d", year, month, day);
    return std::string(buffer);
}

// Accepts exactly five characters with a colon in the middle and drops the colon: "09:05" gives
// "0905". A time without its leading zero, such as "9:05", gives nothing.
std::optional<std::string> AdifTime(std::string_view text)
{
    const std::string t = Trim(text);
    if (t.size() != 5 || t[2] != ':' || !std::isdigit(static_cast<unsigned char>(t[0]))
        || !std::isdigit(static_cast<unsigned char>(t[1])) || !std::isdigit(static_cast<unsigned char>(t[3]))
        || !std::isdigit(static_cast<unsigned char>(t[4])))
        return std::nullopt;
    return t.substr(0, 2) + t.substr(3, 2);
}

// One logbook mode and the MODE and SUBMODE values it is exported with; an empty submode leaves
// SUBMODE out of the record.
struct ModeMapping {
    const char* logbook;
    const char* mode;
    const char* submode;
};

// The logbook's mode texts and ADIF's names for them.
constexpr ModeMapping kModes[] = {
    {"LSB", "SSB", "LSB"}, {"USB", "SSB", "USB"}, {"SSB", "SSB", ""},   {"CW", "CW", ""},
    {"FM", "FM", ""},      {"AM", "AM", ""},      {"PCKT", "PKT", ""},  {"PKT", "PKT", ""},
    {"RTTY", "RTTY", ""},  {"AMTR", "TOR", "AMTORFEC"}, {"SSTV", "SSTV", ""}, {"FT8", "FT8", ""},
    {"FT4", "MFSK", "FT4"}, {"PSK", "PSK", ""},    {"JT65", "JT65", ""}, {"ATV", "ATV", ""},
};

// The search ignores case and outer blanks, and the pointer stays valid because the table is
// static. PCKT and PKT both become PKT, so the mapping alone cannot be reversed; that is why the
// export also stores the mode as typed.
const ModeMapping* ModeOf(std::string_view logbookMode)
{
    const std::string m = Upper(Trim(logbookMode));
    for (const ModeMapping& mapping : kModes)
        if (m == mapping.logbook)
            return &mapping;
    return nullptr;
}

struct QslMapping {
    const char* flag;
    const char* via;
};

// Turns the logbook's one letter into ADIF's two values: "b" gives flag Y with via B, while "Y"
// gives flag Y without a via. Other letters and an empty text give nothing.
std::optional<QslMapping> QslOf(std::string_view letter)
{
    const std::string l = Upper(Trim(letter));
    if (l == "Y")
        return QslMapping{"Y", ""};
    if (l == "N")
        return QslMapping{"N", ""};
    if (l == "B")
        return QslMapping{"Y", "B"};
    if (l == "D")
        return QslMapping{"Y", "D"};
    return std::nullopt;
}

} // namespace

// Both band edges belong to the band. 14.2 gives "20m"; 27.5 lies between 12m and 10m and gives an
// empty text, so Field leaves BAND out.
std::string AdifBand(double mhz)
{
    struct Band {
        double low, high;
        const char* name;
    };
    static constexpr Band kBands[] = {
        {0.1357, 0.1378, "2190m"}, {0.472, 0.479, "630m"}, {1.8, 2.0, "160m"},   {3.5, 4.0, "80m"},
        {5.06, 5.45, "60m"},       {7.0, 7.3, "40m"},      {10.1, 10.15, "30m"}, {14.0, 14.35, "20m"},
        {18.068, 18.168, "17m"},   {21.0, 21.45, "15m"},   {24.89, 24.99, "12m"}, {28.0, 29.7, "10m"},
        {50.0, 54.0, "6m"},        {70.0, 71.0, "4m"},     {144.0, 148.0, "2m"}, {222.0, 225.0, "1.25m"},
        {420.0, 450.0, "70cm"},    {902.0, 928.0, "33cm"}, {1240.0, 1300.0, "23cm"}, {2300.0, 2450.0, "13cm"},
        {3300.0, 3500.0, "9cm"},   {5650.0, 5925.0, "6cm"}, {10000.0, 10500.0, "3cm"},
    };
    // The small tolerance keeps a frequency typed exactly at an edge inside its band despite
    // floating-point rounding.
    for (const Band& b : kBands)
        if (mhz >= b.low - 1e-9 && mhz <= b.high + 1e-9)
            return b.name;
    return {};
}

AdifExport ExportAdif(std::string_view logbookText, orbit::DateFormat format)
{
    AdifExport out;
    // This opening text must not start with '<', because a reader such as AdifScanner takes a
    // leading '<' to mean that there is no header.
    out.text = "ADIF export of a TARVIK logbook\n";
    Field(out.text, "ADIF_VER", "3.1.0");
    Field(out.text, "PROGRAMID", "TARVIK");
    Field(out.text, "PROGRAMVERSION", "3.0");
    out.text += "<EOH>\n";
    const std::vector<std::string> lines = LogbookLines(logbookText);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        // Only the first line can be the column header; it is passed over without being counted as
        // skipped.
        if (i == 0 && line.rfind(" QSO#", 0) == 0)
            continue;
        if (Trim(line).empty())
            continue;
        const auto qso = ParseQsoLine(line);
        // The test for a missing QSO comes first, so the call is read only from a line that
        // parsed.
        if (!qso || Trim(qso->call).empty()) {
            ++out.skipped;
            // Line numbers count from 1 and include the header and blank lines, so they match what
            // the user sees in the logbook.
            out.notes.push_back("line " + std::to_string(i + 1) + ": " + (qso ? "no call" : "not a QSO line"));
            continue;
        }
        std::string record;
        // Collects the values that fit no ADIF field, to be joined to the notes further down.
        std::vector<std::string> comment;
        Field(record, "CALL", ToUtf8(Upper(Trim(qso->call))));
        Field(record, "NAME", ToUtf8(Trim(qso->name)));
        Field(record, "QTH", ToUtf8(Trim(qso->qth)));
        if (const auto mhz = Megahertz(qso->frequency)) {
            char buffer[32];
            // Six significant digits without trailing zeros: "14.0740" is written as 14.074. The
            // band is taken from the unrounded value.
            std::snprintf(buffer, sizeof buffer, "%.6g", *mhz);
            Field(record, "FREQ", buffer);
            Field(record, "BAND", AdifBand(*mhz));
        } else if (!Trim(qso->frequency).empty()) {
            comment.push_back("Freq: " + Trim(qso->frequency));
            Field(record, "APP_TARVIK_FREQ", ToUtf8(Trim(qso->frequency)));
        }
        if (const ModeMapping* mode = ModeOf(qso->mode)) {
            Field(record, "MODE", mode->mode);
            Field(record, "SUBMODE", mode->submode);
            // The logbook's own text too, so that an import gives it back as typed.
            Field(record, "APP_TARVIK_MODE", ToUtf8(Trim(qso->mode)));
        } else if (!Trim(qso->mode).empty()) {
            // Not an ADIF mode: kept where a reader will see it, never as MODE.
            comment.push_back("Mode: " + Trim(qso->mode));
            // Stored without the "Mode: " label, so the import can put it straight back into the
            // mode field.
            Field(record, "APP_TARVIK_MODE", ToUtf8(Trim(qso->mode)));
        }
        Field(record, "RST_RCVD", ToUtf8(Trim(qso->rstIn)));
        Field(record, "RST_SENT", ToUtf8(Trim(qso->rstOut)));
        if (const auto date = AdifDate(qso->date, format))
            Field(record, "QSO_DATE", *date);
        else if (!Trim(qso->date).empty()) {
            comment.push_back("Date: " + Trim(qso->date));
            Field(record, "APP_TARVIK_DATE", ToUtf8(Trim(qso->date)));
        }
        if (const auto time = AdifTime(qso->time))
            Field(record, "TIME_ON", *time);
        else if (!Trim(qso->time).empty()) {
            comment.push_back("Time: " + Trim(qso->time));
            Field(record, "APP_TARVIK_TIME", ToUtf8(Trim(qso->time)));
        }
        // The logbook's "in" is ADIF's RCVD and its "out" is SENT. The pointers refer to the
        // parsed QSO, which outlives the loop.
        const std::pair<const char*, const std::string*> qsl[] = {{"RCVD", &qso->qslIn}, {"SENT", &qso->qslOut}};
        for (const auto& [which, letter] : qsl) {
            if (const auto q = QslOf(*letter)) {
                Field(record, std::string("QSL_") + which, q->flag);
                Field(record, std::string("QSL_") + which + "_VIA", q->via);
            } else if (!Trim(*letter).empty()) {
                comment.push_back(std::string("QSL ") + (which[0] == 'R' ? "in" : "out") + ": " + Trim(*letter));
                Field(record, std::string("APP_TARVIK_QSL_") + which, ToUtf8(Trim(*letter)));
            }
        }
        // With notes "Nice chat" and the frequency "14,074", COMMENT becomes "Nice chat; Freq:
        // 14,074". The separator is left out when there are no notes to follow.
        std::string notes = Trim(qso->notes);
        for (const std::string& c : comment)
            notes += (notes.empty() ? "" : "; ") + c;
        Field(record, "COMMENT", ToUtf8(notes));
        if (!comment.empty()) {
            // The notes alone, even when empty, for an import to tell them from the additions.
            const std::string own = ToUtf8(Trim(qso->notes));
            // Written by hand because Field drops empty texts. A length of 0 must still appear
            // here: without the field the import would take COMMENT, with its added parts, as the
            // notes.
            record += "<APP_TARVIK_NOTES:" + std::to_string(own.size()) + ">" + own + " ";
        }
        out.text += record + "<EOR>\n";
        ++out.written;
    }
    return out;
}

namespace {

struct AdifField {
    std::string name; ///< upper case
    std::string data;
};

/// The fields of one record at a time: fields up to <EOR>.
class AdifScanner {
public:
    // Keeps a view, so the text passed in must outlive the scanner.
    explicit AdifScanner(std::string_view text) : m_text(text)
    {
        // A header is any text before <EOH>; a file that starts with '<' has none.
        if (!m_text.empty() && m_text.front() != '<') {
            const std::string upper = Upper(m_text);
            const std::size_t eoh = upper.find("<EOH>");
            // The 5 steps over the <EOH> tag itself. A header that never ends leaves nothing to
            // read, so Next gives false at once.
            m_at = eoh == std::string::npos ? m_text.size() : eoh + 5;
        }
    }

    /// The next record's fields; false at the end.
    bool Next(std::vector<AdifField>& record)
    {
        record.clear();
        while (m_at < m_text.size()) {
            const std::size_t open = m_text.find('<', m_at);
            if (open == std::string_view::npos) {
                m_at = m_text.size();
                break;
            }
            const std::size_t close = m_text.find('>', open);
            if (close == std::string_view::npos) {
                m_at = m_text.size();
                break;
            }
            // Raising the tag to upper case makes <eor> and <Call:4> work; the data is later taken
            // from the original text and keeps its case.
            const std::string tag = Upper(m_text.substr(open + 1, close - open - 1));
            m_at = close + 1;
            // An <EOR> with no fields before it still counts as a record; the import then notes it
            // as having no CALL.
            if (tag == "EOR")
                return true;
            if (tag == "EOH")
                continue;
            const std::size_t colon = tag.find(':');
            if (colon == std::string::npos)
                continue;
            // A tag may carry a data type after the length, as in <QSO_DATE:8:D>; only the "8"
            // between the colons is parsed.
            const std::size_t colon2 = tag.find(':', colon + 1);
            const std::string lengthText = tag.substr(colon + 1, colon2 == std::string::npos ? std::string::npos
                                                                                               : colon2 - colon - 1);
            std::size_t length = 0;
            const auto [end, ec] = std::from_chars(lengthText.data(), lengthText.data() + lengthText.size(), length);
            // A field with an unreadable length is dropped, and the search goes on at the next '<'
            // after its tag.
            if (ec != std::errc() || end != lengthText.data() + lengthText.size())
                continue;
            // A length beyond the end of the text is cut to what is left, so the position never
            // passes the end.
            length = std::min(length, m_text.size() - m_at);
            record.push_back({tag.substr(0, colon), std::string(m_text.substr(m_at, length))});
            // The data is stepped over by its length, not searched, so a '<' inside a comment does
            // not start a new tag.
            m_at += length;
        }
        // A last record without its <EOR> is still delivered; the call after it finds nothing and
        // ends the loop.
        return !record.empty();
    }

private:
    std::string_view m_text;
    std::size_t m_at = 0;
};

// The first field of that name wins. A missing field and an empty one look the same here, so Has
// is used where the difference matters.
std::string Get(const std::vector<AdifField>& record, std::string_view name)
{
    for (const AdifField& f : record)
        if (f.name == name)
            return f.data;
    return {};
}

bool Has(const std::vector<AdifField>& record, std::string_view name)
{
    return std::any_of(record.begin(), record.end(), [&](const AdifField& f) { return f.name == name; });
}

} // namespace

// Each record is built up on its own and cut to the logbook's limits at the end. Records without a
// call are counted and noted, with the numbering running over skipped records too.
AdifImport ImportAdif(std::string_view adi, orbit::DateFormat format)
{
    AdifImport out;
    AdifScanner scanner(adi);
    std::vector<AdifField> record;
    int index = 0;
    while (scanner.Next(record)) {
        ++index;
        const std::string call = Trim(Get(record, "CALL"));
        if (call.empty()) {
            ++out.skipped;
            out.notes.push_back("record " + std::to_string(index) + ": no CALL");
            continue;
        }
        QsoFields q;
        q.call = FromUtf8(Upper(call));
        q.name = FromUtf8(Trim(Get(record, "NAME")));
        q.qth = FromUtf8(Trim(Get(record, "QTH")));
        if (Has(record, "APP_TARVIK_FREQ"))
            q.frequency = FromUtf8(Get(record, "APP_TARVIK_FREQ"));
        else if (const auto mhz = Megahertz(Get(record, "FREQ"))) {
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "%.7g", *mhz);
            q.frequency = buffer;
        }
        if (Has(record, "APP_TARVIK_MODE")) {
            q.mode = FromUtf8(Get(record, "APP_TARVIK_MODE"));
        } else {
            const std::string mode = Upper(Trim(Get(record, "MODE")));
            const std::string submode = Upper(Trim(Get(record, "SUBMODE")));
            // USB and LSB stand in the submode, so SSB with USB becomes "USB", while SSB without a
            // submode falls through to the last case and stays "SSB".
            if (mode == "SSB" && (submode == "USB" || submode == "LSB"))
                q.mode = submode;
            else if (mode == "PKT")
                q.mode = "PCKT";
            else if (mode == "TOR" && submode.rfind("AMTOR", 0) == 0)
                q.mode = "AMTR";
            else
                q.mode = !submode.empty() && mode == "MFSK" ? submode : mode;
        }
        q.rstIn = FromUtf8(Trim(Get(record, "RST_RCVD")));
        q.rstOut = FromUtf8(Trim(Get(record, "RST_SENT")));
        const std::string date = Trim(Get(record, "QSO_DATE"));
        if (Has(record, "APP_TARVIK_DATE")) {
            q.date = FromUtf8(Get(record, "APP_TARVIK_DATE"));
        } else if (date.size() == 8 && std::all_of(date.begin(), date.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
            const int year = std::atoi(date.substr(0, 4).c_str());
            const int month = std::atoi(date.substr(4, 2).c_str());
            const int day = std::atoi(date.substr(6, 2).c_str());
            char buffer[32];
            const bool dayFirst = format == orbit::DateFormat::DayMonthYear;
            // "20180121" becomes "21/1/18" day-first or "1/21/18" month-first, the form
            // LogDateText also gives.
            std::snprintf(buffer, sizeof buffer, "%d/%d/%02d", dayFirst ? day : month, dayFirst ? month : day,
                          year % 100);
            q.date = buffer;
        }
        const std::string time = Trim(Get(record, "TIME_ON"));
        if (Has(record, "APP_TARVIK_TIME"))
            q.time = FromUtf8(Get(record, "APP_TARVIK_TIME"));
        else if (time.size() >= 4)
            q.time = time.substr(0, 2) + ":" + time.substr(2, 2);
        const std::pair<const char*, std::string*> qsl[] = {{"RCVD", &q.qslIn}, {"SENT", &q.qslOut}};
        for (const auto& [which, letter] : qsl) {
            const std::string app = std::string("APP_TARVIK_QSL_") + which;
            if (Has(record, app)) {
                *letter = FromUtf8(Get(record, app));
                continue;
            }
            const std::string flag = Upper(Trim(Get(record, std::string("QSL_") + which)));
            const std::string via = Upper(Trim(Get(record, std::string("QSL_") + which + "_VIA")));
            // A via of B or D replaces the Y, the reverse of QslOf. Any other via leaves "Y", and
            // any flag other than Y becomes "N".
            if (flag == "Y")
                *letter = via == "B" || via == "D" ? via : "Y";
            else if (!flag.empty())
                *letter = "N";
        }
        // The test is for presence, not content: an empty APP_TARVIK_NOTES means the QSO had no
        // notes of its own, and COMMENT must not be used.
        q.notes = FromUtf8(Trim(Get(record, Has(record, "APP_TARVIK_NOTES") ? "APP_TARVIK_NOTES" : "COMMENT")));
        out.qsos.push_back(CutToLimits(std::move(q)));
    }
    return out;
}

// Each step appends to the result of the one before, so AppendQso finds the previous QSO's number
// in the last line and the numbers run on.
std::string AppendQsos(std::string_view logbookText, const std::vector<QsoFields>& qsos)
{
    std::string text(logbookText);
    for (const QsoFields& q : qsos)
        text = AppendQso(text, q);
    return text;
}

} // namespace tarvik::logbook
