#include "logbook/Adif.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <unordered_map>

#include "logbook/AdifReader.h"
#include "platform/DosPaths.h"
#include "platform/Version.h"
#include "stream/Text.h"

namespace tarvik::logbook {

namespace {

// The logbook's texts are cp1252; ADIF files get UTF-8.
std::string ToUtf8(std::string_view cp1252)
{
    return platform::dos::Cp1252ToUtf8(cp1252);
}

bool IsOwnField(std::string_view name)
{
    return name.rfind("APP_TARVIK_", 0) == 0;
}

/// Fields compared without regard to the case of their letters.
bool CaseFree(std::string_view name)
{
    static constexpr std::string_view kNames[] = {"CALL",     "MODE",         "SUBMODE",  "BAND",
                                                  "QSL_RCVD", "QSL_RCVD_VIA", "QSL_SENT", "QSL_SENT_VIA"};
    return std::find(std::begin(kNames), std::end(kNames), name) != std::end(kNames);
}

bool SameValue(std::string_view name, std::string_view a, std::string_view b)
{
    a = stream::Trim(a, stream::kWhiteSpace);
    b = stream::Trim(b, stream::kWhiteSpace);
    if (a.size() != b.size())
        return false;
    if (!CaseFree(name))
        return a == b;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const char x = a[i] >= 'a' && a[i] <= 'z' ? char(a[i] - 32) : a[i];
        const char y = b[i] >= 'a' && b[i] <= 'z' ? char(b[i] - 32) : b[i];
        if (x != y)
            return false;
    }
    return true;
}

void Put(std::vector<AdifValue>& out, std::string_view name, std::string value)
{
    if (!value.empty())
        out.emplace_back(std::string(name), std::move(value));
}

/// An ADIF String field and, for a text that is not ASCII, its _INTL twin.
void PutText(std::vector<AdifValue>& out, std::string_view name, const std::string& utf8)
{
    if (utf8.empty())
        return;
    Put(out, name, AsciiForm(utf8));
    if (!IsAsciiText(utf8))
        Put(out, std::string(name) + "_INTL", utf8);
}


/// The logbook text for a full UTF-8 text: itself when cp1252 holds it, else
/// its ASCII form (the full text stays in the companion).
std::string LogText(const std::string& utf8)
{
    return FitsCp1252(utf8) ? platform::dos::Utf8ToCp1252(utf8) : AsciiForm(utf8);
}

/// The columns without control characters, which no ADIF text may hold.
QsoFields WithoutControls(QsoFields q)
{
    for (std::string* column : {&q.call, &q.name, &q.qth, &q.frequency, &q.mode, &q.rstIn, &q.rstOut, &q.date,
                                &q.time, &q.qslIn, &q.qslOut, &q.notes})
        for (char& c : *column) {
            // The five bytes cp1252 leaves unassigned stand for control characters too.
            const auto b = static_cast<unsigned char>(c);
            if (b < 0x20 || b == 0x7F || b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D)
                c = ' ';
        }
    return q;
}

} // namespace

void AppendAdifField(std::string& out, std::string_view name, std::string_view value)
{
    out += '<';
    out += name;
    out += ':';
    out += std::to_string(value.size());
    out += '>';
    out += value;
    out += ' ';
}

std::vector<AdifValue> AdifFieldsOf(const QsoFields& line, orbit::DateFormat format)
{
    const QsoFields qso = WithoutControls(line);
    std::vector<AdifValue> out;
    std::vector<std::string> comment;
    // What the import would not read back as it stands is written as typed too.
    const auto exact = [&](std::string_view name, const std::string& typed, const std::string& back) {
        if (back != typed)
            Put(out, name, ToUtf8(typed));
    };
    Put(out, "CALL", ToUtf8(stream::Upper(std::string(stream::Trim(qso.call, stream::kWhiteSpace)))));
    PutText(out, "NAME", ToUtf8(std::string(stream::Trim(qso.name, stream::kWhiteSpace))));
    PutText(out, "QTH", ToUtf8(std::string(stream::Trim(qso.qth, stream::kWhiteSpace))));
    const std::string frequency = std::string(stream::Trim(qso.frequency, stream::kWhiteSpace));
    if (const auto mhz = FrequencyValue(frequency)) {
        Put(out, "FREQ", frequency);
        Put(out, "BAND", AdifBand(*mhz));
    } else if (const AdifBandInfo* band = FindAdifBand(frequency)) {
        Put(out, "BAND", band->name);
        exact("APP_TARVIK_FREQ", frequency, band->name);
    } else if (!frequency.empty()) {
        comment.push_back("Freq: " + frequency);
        Put(out, "APP_TARVIK_FREQ", ToUtf8(frequency));
    }
    const std::string mode = std::string(stream::Trim(qso.mode, stream::kWhiteSpace));
    if (const auto adif = AdifModeOf(mode)) {
        Put(out, "MODE", adif->mode);
        Put(out, "SUBMODE", adif->submode);
        // The logbook's own text too, so that an import gives it back as typed.
        Put(out, "APP_TARVIK_MODE", ToUtf8(mode));
    } else if (!mode.empty()) {
        // Not an ADIF mode: kept where a reader will see it, never as MODE.
        comment.push_back("Mode: " + mode);
        Put(out, "APP_TARVIK_MODE", ToUtf8(mode));
    }
    const std::pair<const char*, const std::string*> reports[] = {{"RCVD", &qso.rstIn}, {"SENT", &qso.rstOut}};
    for (const auto& [which, text] : reports) {
        const std::string report = std::string(stream::Trim(*text, stream::kWhiteSpace));
        const std::string adif = AdifReport(report);
        Put(out, std::string("RST_") + which, ToUtf8(adif));
        exact(std::string("APP_TARVIK_RST_") + which, report, LogReport(adif));
    }
    const std::string date = std::string(stream::Trim(qso.date, stream::kWhiteSpace));
    if (const auto adif = AdifDate(date, format)) {
        Put(out, "QSO_DATE", *adif);
        exact("APP_TARVIK_DATE", date, LogDate(*adif, format).value_or(""));
    } else if (!date.empty()) {
        comment.push_back("Date: " + date);
        Put(out, "APP_TARVIK_DATE", ToUtf8(date));
    }
    const std::string time = std::string(stream::Trim(qso.time, stream::kWhiteSpace));
    if (const auto adif = AdifTime(time)) {
        Put(out, "TIME_ON", *adif);
    } else if (!time.empty()) {
        comment.push_back("Time: " + time);
        Put(out, "APP_TARVIK_TIME", ToUtf8(time));
    }
    const std::pair<const char*, const std::string*> qsl[] = {{"RCVD", &qso.qslIn}, {"SENT", &qso.qslOut}};
    for (const auto& [which, text] : qsl) {
        const std::string letter = std::string(stream::Trim(*text, stream::kWhiteSpace));
        const bool received = which[0] == 'R';
        if (const auto q = AdifQslOf(letter, received)) {
            Put(out, std::string("QSL_") + which, q->flag);
            Put(out, std::string("QSL_") + which + "_VIA", q->via);
            exact(std::string("APP_TARVIK_QSL_") + which, letter, LogQsl(q->flag, q->via));
        } else if (!letter.empty()) {
            comment.push_back(std::string("QSL ") + (received ? "in" : "out") + ": " + letter);
            Put(out, std::string("APP_TARVIK_QSL_") + which, ToUtf8(letter));
        }
    }
    std::string notes = std::string(stream::Trim(qso.notes, stream::kWhiteSpace));
    for (const std::string& c : comment)
        notes += (notes.empty() ? "" : "; ") + c;
    PutText(out, "COMMENT", ToUtf8(notes));
    // The notes alone, even when empty, for an import to tell them from the additions.
    if (!comment.empty())
        out.emplace_back("APP_TARVIK_NOTES", ToUtf8(std::string(stream::Trim(qso.notes, stream::kWhiteSpace))));
    return out;
}

AdifExport ExportAdif(std::string_view logbookText, orbit::DateFormat format, const LogCompanion* companion)
{
    AdifExport out;
    out.text = "ADIF export of a TARVIK logbook\n";
    AppendAdifField(out.text, "ADIF_VER", "3.1.4");
    AppendAdifField(out.text, "PROGRAMID", "TARVIK");
    AppendAdifField(out.text, "PROGRAMVERSION", platform::ProgramVersion());
    out.text += "<EOH>\n";
    const std::vector<std::string_view> lines = TextLines(logbookText);
    const std::vector<int> bound = companion ? companion->Bind(lines) : std::vector<int>(lines.size(), -1);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (i == 0 && line.rfind(" QSO#", 0) == 0)
            continue;
        if (std::string(stream::Trim(line, stream::kWhiteSpace)).empty())
            continue;
        const auto qso = ParseQsoLine(line);
        if (!qso || std::string(stream::Trim(WithoutControls(*qso).call, stream::kWhiteSpace)).empty()) {
            ++out.skipped;
            out.notes.push_back("line " + std::to_string(i + 1) + ": " + (qso ? "no call" : "not a QSO line"));
            continue;
        }
        std::vector<AdifValue> fields = AdifFieldsOf(*qso, format);
        if (bound[i] >= 0) {
            const CompanionRecord& record = companion->Records()[std::size_t(bound[i])];
            for (AdifValue& extra : companion->FieldsFor(record, line)) {
                const auto same = std::find_if(fields.begin(), fields.end(),
                                               [&](const AdifValue& f) { return f.first == extra.first; });
                if (same != fields.end())
                    same->second = std::move(extra.second);
                else
                    fields.push_back(std::move(extra));
                ++out.fromCompanion;
            }
        }
        for (const auto& [name, value] : fields)
            AppendAdifField(out.text, name, value);
        out.text += "<EOR>\n";
        ++out.written;
    }
    return out;
}

namespace {

/// The fields the columns are made of, by number, so that a record is looked
/// up once (a million records take seconds).
enum Known : int {
    kCall, kName, kNameIntl, kQth, kQthIntl, kFreq, kBand, kMode, kSubmode, kRstRcvd, kRstSent, kQsoDate, kTimeOn,
    kQslRcvd, kQslRcvdVia, kQslSent, kQslSentVia, kComment, kCommentIntl, kOwnFreq, kOwnMode, kOwnRstRcvd,
    kOwnRstSent, kOwnDate, kOwnTime, kOwnQslRcvd, kOwnQslSent, kOwnNotes, kKnownCount, kUnknown = -1
};

int KnownOf(std::string_view name)
{
    static const std::unordered_map<std::string_view, int> kIds = {
        {"CALL", kCall}, {"NAME", kName}, {"NAME_INTL", kNameIntl}, {"QTH", kQth}, {"QTH_INTL", kQthIntl},
        {"FREQ", kFreq}, {"BAND", kBand}, {"MODE", kMode}, {"SUBMODE", kSubmode}, {"RST_RCVD", kRstRcvd},
        {"RST_SENT", kRstSent}, {"QSO_DATE", kQsoDate}, {"TIME_ON", kTimeOn}, {"QSL_RCVD", kQslRcvd},
        {"QSL_RCVD_VIA", kQslRcvdVia}, {"QSL_SENT", kQslSent}, {"QSL_SENT_VIA", kQslSentVia}, {"COMMENT", kComment},
        {"COMMENT_INTL", kCommentIntl}, {"APP_TARVIK_FREQ", kOwnFreq}, {"APP_TARVIK_MODE", kOwnMode},
        {"APP_TARVIK_RST_RCVD", kOwnRstRcvd}, {"APP_TARVIK_RST_SENT", kOwnRstSent}, {"APP_TARVIK_DATE", kOwnDate},
        {"APP_TARVIK_TIME", kOwnTime}, {"APP_TARVIK_QSL_RCVD", kOwnQslRcvd}, {"APP_TARVIK_QSL_SENT", kOwnQslSent},
        {"APP_TARVIK_NOTES", kOwnNotes},
    };
    const auto found = kIds.find(name);
    return found == kIds.end() ? kUnknown : found->second;
}

/// A record's fields by name, each counted once (the first, as a field
/// written twice is read).
struct RecordIndex {
    std::array<const std::string_view*, kKnownCount> known{};
    std::vector<int> ids;    ///< per field: its Known number, or kUnknown
    std::vector<char> first; ///< per field: the first of its name

    explicit RecordIndex(const AdifRecordView& record)
    {
        ids.resize(record.fields.size());
        first.resize(record.fields.size(), 1);
        std::uint64_t seen = 0;
        for (std::size_t i = 0; i < record.fields.size(); ++i) {
            const std::string& name = record.fields[i].name;
            ids[i] = KnownOf(name);
            // An empty field is no field (our own hints excepted: empty notes are notes).
            if (ids[i] >= 0 && ids[i] < kOwnFreq && stream::Trim(record.fields[i].data, stream::kWhiteSpace).empty()) {
                first[i] = 0;
                continue;
            }
            if (ids[i] >= 0) {
                if (known[std::size_t(ids[i])])
                    first[i] = 0;
                else
                    known[std::size_t(ids[i])] = &record.fields[i].data;
                continue;
            }
            // Another program's field: looked for again only when its mark was seen before.
            const std::uint64_t mark = std::uint64_t(1) << ((name.size() * 7 + std::size_t(name.empty() ? 0 : name.back())) % 64);
            if (seen & mark)
                for (std::size_t e = 0; e < i; ++e)
                    if (record.fields[e].name == name)
                        first[i] = 0;
            seen |= mark;
        }
    }
    bool Has(int id) const { return known[std::size_t(id)] != nullptr; }
    std::string_view Get(int id) const { return known[std::size_t(id)] ? *known[std::size_t(id)] : std::string_view(); }
};

/// The fields of a record as an export should give them back: cleaned texts,
/// empty fields and our own hints left out, and a name or location that is
/// not ASCII as its ASCII form with the full text in the _INTL field. Each
/// with its Known number.
std::vector<std::pair<AdifValue, int>> WantedFields(const AdifRecordView& record, const RecordIndex& index,
                                                    AdifTextEncoding encoding)
{
    std::vector<std::pair<AdifValue, int>> wanted;
    wanted.reserve(record.fields.size() + 2);
    for (std::size_t i = 0; i < record.fields.size(); ++i) {
        const AdifFieldView& f = record.fields[i];
        if (!index.first[i] || f.name.empty() || f.data.empty() || IsOwnField(f.name))
            continue;
        std::string value = AdifToUtf8(f.data, encoding);
        if (stream::Trim(value, stream::kWhiteSpace).empty())
            continue;
        const int id = index.ids[i];
        if ((id == kName || id == kQth || id == kComment) && !IsAsciiText(value)) {
            if (!index.Has(id + 1))
                wanted.push_back({{f.name + "_INTL", value}, id + 1});
            value = AsciiForm(value);
        }
        wanted.push_back({{f.name, std::move(value)}, id});
    }
    return wanted;
}

/// The logbook columns of a record.
QsoFields ColumnsOf(const RecordIndex& index, AdifTextEncoding encoding, orbit::DateFormat format)
{
    const auto text = [&](int id) { return AdifToCp1252(index.Get(id), encoding); };
    const auto full = [&](int id) {
        return LogText(std::string(stream::Trim(AdifToUtf8(index.Has(id + 1) ? index.Get(id + 1) : index.Get(id), encoding), stream::kWhiteSpace)));
    };
    // Our own hints give back the logbook's texts exactly.
    const auto own = [&](int id, std::string fallback) { return index.Has(id) ? text(id) : fallback; };
    QsoFields q;
    q.call = stream::Upper(std::string(stream::Trim(text(kCall), stream::kWhiteSpace)));
    q.name = full(kName);
    q.qth = full(kQth);
    const std::string frequency = std::string(stream::Trim(text(kFreq), stream::kWhiteSpace));
    const AdifBandInfo* band = FindAdifBand(text(kBand));
    std::string frequencyColumn;
    if (FrequencyValue(frequency))
        frequencyColumn = LogFrequency(frequency);
    else if (band)
        frequencyColumn = band->name;
    else if (const std::string cut = LogFrequency(frequency); !FrequencyValue(cut) && !FindAdifBand(cut))
        frequencyColumn = cut; // text that is no frequency, shown as it is (the whole of it kept beside)
    q.frequency = own(kOwnFreq, frequencyColumn);
    q.mode = own(kOwnMode, LogMode(text(kMode), text(kSubmode)));
    q.rstIn = own(kOwnRstRcvd, LogReport(text(kRstRcvd)));
    q.rstOut = own(kOwnRstSent, LogReport(text(kRstSent)));
    const std::string date = std::string(stream::Trim(text(kQsoDate), stream::kWhiteSpace));
    q.date = own(kOwnDate, LogDate(date, format).value_or(date));
    const std::string time = std::string(stream::Trim(text(kTimeOn), stream::kWhiteSpace));
    q.time = own(kOwnTime, LogTime(time).value_or(time));
    q.qslIn = own(kOwnQslRcvd, LogQsl(text(kQslRcvd), text(kQslRcvdVia)));
    q.qslOut = own(kOwnQslSent, LogQsl(text(kQslSent), text(kQslSentVia)));
    q.notes = index.Has(kOwnNotes) ? std::string(stream::Trim(text(kOwnNotes), stream::kWhiteSpace)) : full(kComment);
    // Cut to the columns, without blanks left at a cut: the export trims them.
    q = CutToLimits(std::move(q));
    for (std::string* column : {&q.call, &q.name, &q.qth, &q.frequency, &q.mode, &q.rstIn, &q.rstOut, &q.date,
                                &q.time, &q.qslIn, &q.qslOut, &q.notes})
        *column = std::string(stream::Trim(*column, stream::kWhiteSpace));
    return q;
}

} // namespace

AdifImport ImportAdif(std::string_view adi, orbit::DateFormat format, int firstNumber, const AdifProgress& progress)
{
    AdifImport out;
    const AdifTextEncoding encoding = DetectAdifEncoding(adi);
    out.readAsCp1252 = encoding == AdifTextEncoding::Cp1252;
    AdifReader reader(adi);
    AdifRecordView record;
    out.lines.reserve(adi.size() / 2);
    int number = std::clamp(firstNumber, 1, kMaxQsoNumber);
    std::size_t sinceProgress = 0;
    while (reader.Next(record)) {
        if (progress && ++sinceProgress >= 4096) {
            sinceProgress = 0;
            if (!progress(reader.Offset(), reader.Size())) {
                out = AdifImport{};
                out.cancelled = true;
                return out;
            }
        }
        const auto where = [&] { return "record " + std::to_string(record.number) + ": "; };
        if (!record.damage.empty()) {
            ++out.skipped;
            ++out.damaged;
            out.notes.push_back(where() + record.damage);
            continue;
        }
        const RecordIndex index(record);
        if (stream::Trim(AdifToCp1252(index.Get(kCall), encoding), stream::kWhiteSpace).empty()) {
            ++out.skipped;
            out.notes.push_back(where() + "no CALL");
            continue;
        }
        const auto wanted = WantedFields(record, index, encoding);
        const QsoFields q = ColumnsOf(index, encoding, format);
        const std::string line = QsoLineText(number, q);
        // What the export of the line would not give back goes to the companion.
        std::array<const std::string*, kKnownCount> base{};
        const std::vector<AdifValue> exported = AdifFieldsOf(q, format);
        for (const AdifValue& field : exported)
            if (const int id = KnownOf(field.first); id >= 0 && !base[std::size_t(id)])
                base[std::size_t(id)] = &field.second;
        CompanionRecord extra;
        for (const auto& [field, id] : wanted) {
            const std::string* given = id >= 0 ? base[std::size_t(id)] : nullptr;
            if (given && SameValue(field.first, *given, field.second))
                continue;
            extra.fields.push_back(field);
            ++(ColumnOfAdifField(field.first) < 0 ? out.moved : out.cut)[field.first];
        }
        if (!extra.fields.empty()) {
            if (out.companion.capacity() == out.companion.size())
                out.companion.reserve(out.companion.size() * 2 + 1024);
            extra.number = number;
            extra.line = std::string(LineFields(line));
            out.companion.push_back(std::move(extra));
        }
        out.lines += line;
        out.lines += '\n';
        ++out.added;
        number = std::min(number + 1, kMaxQsoNumber);
    }
    if (progress)
        progress(reader.Size(), reader.Size());
    return out;
}

std::string AdifImport::AppendedTo(std::string_view logbookText) const
{
    std::string out(logbookText);
    if (added > 0)
        out += AppendixFor(logbookText, lines);
    return out;
}

std::vector<QsoFields> QsosOf(const AdifImport& imported)
{
    std::vector<QsoFields> out;
    for (std::string_view line : TextLines(imported.lines))
        if (auto q = ParseQsoLine(line))
            out.push_back(std::move(*q));
    return out;
}

std::vector<std::string> ImportSummary(const AdifImport& imported, const std::string& added,
                                       const std::string& companionName)
{
    std::vector<std::string> out;
    out.push_back(std::to_string(imported.added) + " QSOs added " + added + ", " + std::to_string(imported.skipped) +
                  " records skipped");
    if (imported.readAsCp1252)
        out.push_back("The file is not UTF-8: its texts were read in the Windows character set.");
    if (imported.damaged > 0)
        out.push_back("The file is damaged: " + std::to_string(imported.damaged) +
                      (imported.damaged == 1 ? " record is not whole in it and was" : " records are not whole in it and were") +
                      " not added.");
    for (std::size_t i = 0; i < imported.notes.size() && i < 10; ++i)
        out.push_back(imported.notes[i]);
    if (imported.notes.size() > 10)
        out.push_back("... and " + std::to_string(imported.notes.size() - 10) + " more");
    const auto list = [](const std::map<std::string, int>& counts, int& total) {
        std::string text;
        total = 0;
        for (const auto& [name, count] : counts) {
            text += (text.empty() ? "" : ", ") + name + " " + std::to_string(count);
            total += count;
        }
        return text;
    };
    int total = 0;
    const std::string moved = list(imported.moved, total);
    if (total > 0)
        out.push_back(std::to_string(total) + " fields without a logbook column kept in " + companionName + ": " +
                      moved);
    const std::string cut = list(imported.cut, total);
    if (total > 0)
        out.push_back(std::to_string(total) + " fields the logbook lines hold only in part (cut or changed) kept whole in " +
                      companionName + ": " + cut);
    return out;
}

} // namespace tarvik::logbook
