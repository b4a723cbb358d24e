#include "logbook/EntryState.h"

#include "logbook/AdifFields.h"
#include "platform/DosPaths.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "callbook/Callbook.h"
#include "callbook/PrefixTable.h"
#include "stream/FileIO.h"

namespace tarvik::logbook {

namespace {

std::string Cut(std::string text, std::size_t limit)
{
    if (text.size() > limit)
        text.resize(limit);
    return text;
}

// The text is added without a search for duplicates, so a list grows by one at each call.
void AddToList(ListField& field, const std::string& text)
{
    field.items.push_back(text);
    field.text = text;
}

/// The saved logbook's lines after the header; nothing when it cannot be read.
std::optional<std::vector<std::string>> SavedLines(const std::filesystem::path& file)
{
    if (file.empty())
        return std::nullopt;
    const auto bytes = stream::ReadWholeFile(file);
    if (!bytes)
        return std::nullopt;
    const std::string text(bytes->begin(), bytes->end());
    std::vector<std::string> lines = LogbookLines(text);
    // The first line is taken as the column header and dropped without a look at its content.
    if (!lines.empty())
        lines.erase(lines.begin());
    return lines;
}

/// The record's fields in order: the text's limit (its field holds one more
/// byte for the terminator) and whether a list reference comes first.
struct RecordField {
    std::size_t limit;
    bool listed;
};
// The order must match RecordTexts, since the two are joined by index alone. The limits add up to
// 228, the 12 terminators and 8 list references bring 12 and 32 more, and the 2-byte switch makes
// 274, the record size.
constexpr std::array<RecordField, 12> kRecordFields{{
    {10, false}, {12, false}, {44, false}, {10, true}, {4, true}, {6, true},
    {6, true}, {10, true}, {5, true}, {1, true}, {1, true}, {119, false},
}};
constexpr std::size_t kListReferenceSize = 4;

/// The record's texts in order, writable or not as `State` is.
template <class State>
auto RecordTexts(State& s)
{
    // With a const state these are pointers to const strings, which lets one list serve both
    // writing and restoring.
    return std::array{&s.call, &s.name, &s.qth, &s.frequency.text, &s.mode.text, &s.rstIn.text, &s.rstOut.text,
                      &s.date.text, &s.time.text, &s.qslIn.text, &s.qslOut.text, &s.notes};
}

} // namespace

EntryRecord EntryRecordOf(const EntryState& state)
{
    // Zeroing the whole record first supplies the terminators, the empty list references and the
    // switch's high byte.
    EntryRecord record{};
    const auto texts = RecordTexts(state);
    std::size_t at = 0;
    for (std::size_t i = 0; i < kRecordFields.size(); ++i) {
        if (kRecordFields[i].listed)
            at += kListReferenceSize; // written as 0
        const std::string& text = *texts[i];
        // Stops at the first zero byte as well, since a reader would end the text there. If there
        // is none, find gives the largest value and one of the other two bounds decides.
        const std::size_t n = std::min({text.size(), kRecordFields[i].limit, text.find('\0')});
        std::copy_n(text.begin(), n, record.begin() + long(at));
        at += kRecordFields[i].limit + 1;
    }
    // Here the position is 272: the low byte of the 16-bit switch, with the high byte left at 0.
    record[at] = state.daylightSaving ? 1 : 0;
    return record;
}

bool RestoreEntryRecord(EntryState& state, std::span<const std::uint8_t> record)
{
    // All offsets below rest on this size, so it is checked before the state is touched.
    if (record.size() != kEntryRecordSize)
        return false;
    auto texts = RecordTexts(state);
    std::size_t at = 0;
    for (std::size_t i = 0; i < kRecordFields.size(); ++i) {
        if (kRecordFields[i].listed)
            at += kListReferenceSize; // a memory address of the run that wrote it
        const auto field = record.subspan(at, kRecordFields[i].limit);
        // A field filled to its limit without a terminator ends at the limit, because the search
        // does not look beyond it.
        const auto end = std::find(field.begin(), field.end(), std::uint8_t(0));
        texts[i]->assign(field.begin(), end);
        at += kRecordFields[i].limit + 1;
    }
    state.daylightSaving = (record[at] | record[at + 1]) != 0;
    return true;
}

EntryState InitialEntryState()
{
    EntryState s;
    s.frequency.items = {"1.8", "3.5", "7.0", "10.1", "14", "18.1", "21", "24.9", "28", "50", "144", "432", "1240"};
    s.mode.items = {"LSB", "USB", "CW", "FM", "PCKT", "RTTY", "AMTR", "MD B", "MD L"};
    s.rstIn.items = {"5 4", "5 5", "5 6", "5 7", "5 8", "5 9", "5 9+10", "5 9+20", "5 9+30", "5 5 9"};
    s.rstOut.items = s.rstIn.items;
    s.qslIn.items = {"N", "Y", "B", "D"};
    s.qslOut.items = s.qslIn.items;
    s.time.items = {"01:01"};
    return s;
}

// Later sources override earlier ones: the prefix country is the first guess for the QTH, a logged
// contact replaces it, and the callbook is asked only if the call is not in the saved logbook.
void GatherDx(EntryState& state, const std::string& call, const DxSources& sources)
{
    const std::filesystem::path prefixes = sources.dataDirectory / callbook::kPrefixFileName;
    const auto found = callbook::LookUpPrefix(prefixes, call);
    const bool havePrefixes = found.ok();
    // A file that cannot be read and a call that is not in it are different cases: the first keeps
    // the previous texts, the second clears them.
    if (havePrefixes) {
        if (const auto& entry = found.value()) {
            state.qth = Cut(entry->country, 44);
            state.locationText = entry->LocationText();
            state.latitude = entry->latitude;
            state.longitude = entry->longitude;
            const callbook::DxTexts texts = callbook::MakeDxTexts(sources.station, *entry);
            state.azimuthText = texts.azimuth;
            state.distanceText = texts.distance;
        } else {
            state.qth.clear();
            state.locationText.clear();
            state.azimuthText.clear();
            state.distanceText.clear();
        }
    }

    // The saved logbook, line by line; later lines override earlier ones.
    state.lastHeard.clear();
    state.name.clear();
    state.notes.clear();
    state.countryLastFrequency.clear();
    state.countryLastDate.clear();
    std::optional<callbook::PrefixTable> table;
    if (havePrefixes && sources.dxCountryInfo) {
        // Loaded once before the scan, so that looking up the country of each logbook line does
        // not read the file again.
        auto loaded = callbook::PrefixTable::Load(prefixes);
        if (loaded.ok())
            table = std::move(loaded).value();
    }
    bool workedBefore = false;
    // A copy is needed because the scan below overwrites the QTH as soon as it meets the call,
    // while later lines must still be compared with the country.
    const std::string country = state.qth;
    if (const auto lines = SavedLines(sources.logbookFile)) {
        for (const std::string& line : *lines) {
            const auto f = ParseQsoLine(line);
            if (!f)
                continue;
            const std::string lineCall = Cut(f->call, 10);
            if (table && !country.empty()) {
                // Both countries are cut to 44 characters; otherwise a longer name would never
                // equal the one kept in the state.
                if (const auto entry = table->LookUp(lineCall); entry && Cut(entry->country, 44) == country) {
                    state.countryLastFrequency = Cut(f->frequency, 10);
                    state.countryLastDate = Cut(f->date, 10);
                }
            }
            // The newest matching line wins entirely, even where its name or notes are empty.
            if (lineCall == call) {
                state.name = Cut(f->name, 12);
                state.qth = Cut(f->qth, 44);
                state.notes = Cut(f->notes, 119);
                state.lastHeard = Cut(f->date, 10);
                workedBefore = true;
            }
        }
    }
    if (!workedBefore && callbook::CallbookPresent(sources.dataDirectory)) {
        const auto hit = callbook::LookUpCallbook(sources.dataDirectory, call);
        if (hit.ok() && hit.value()) {
            state.name = Cut(hit.value()->name, 12);
            state.qth = Cut(hit.value()->qth, 44);
        }
    }

    // The window's last QSO gives the frequency, mode, date and time lists.
    std::vector<std::string> windowLines = LogbookLines(sources.windowText);
    // A single line is only the header. If the last line is not a QSO, the fields stay as they
    // are.
    if (windowLines.size() > 1) {
        if (const auto last = ParseQsoLine(windowLines.back())) {
            state.frequency.text = last->frequency;
            state.mode.text = last->mode;
            // Only the list is replaced, not the text; StartEntry then adds the current date,
            // giving the last QSO's date followed by today's.
            state.date.items = {last->date};
            state.time.items = {last->time};
        }
    }
}

// 21 January 2018 gives "21/1/18" day-first and "1/21/18" month-first; the year keeps two digits,
// so 2007 gives "07".
std::string LogDateText(const orbit::CalendarTime& utc, orbit::DateFormat format)
{
    char buffer[32];
    const unsigned first = format == orbit::DateFormat::DayMonthYear ? utc.day : utc.month;
    const unsigned second = format == orbit::DateFormat::DayMonthYear ? utc.month : utc.day;
    std::snprintf(buffer, sizeof buffer, "%u/%u/%02u", first, second, unsigned(utc.year % 100));
    return buffer;
}

std::string LogTimeText(const orbit::CalendarTime& utc)
{
    char buffer[16];
    // The remainders hold both numbers to two digits, so the text has the five characters that
    // AdifTime expects.
    std::snprintf(buffer, sizeof buffer, "%02u:%02u", unsigned(utc.hour % 24), unsigned(utc.minute % 60));
    return buffer;
}

void StartEntry(EntryState& state, const orbit::CalendarTime& utc, orbit::DateFormat format,
                const EntryDefaults& defaults)
{
    AddToList(state.date, LogDateText(utc, format));
    AddToList(state.time, LogTimeText(utc));
    state.rstIn.text = defaults.rstIn;
    state.rstOut.text = defaults.rstOut;
    state.qslIn.text = defaults.qslIn;
    state.qslOut.text = defaults.qslOut;
    if (state.notes.empty())
        state.notes = defaults.notes;
    state.daylightSaving = defaults.daylightSaving;
}

QsoFields FieldsOf(const EntryState& s)
{
    // The values are matched by position, so this order must follow the declaration of QsoFields.
    QsoFields f{s.call,        s.name,          s.qth,         s.frequency.text, s.mode.text,    s.rstIn.text,
                s.rstOut.text, s.date.text,     s.time.text,   s.qslIn.text,     s.qslOut.text,  s.notes};
    return CutToLimits(std::move(f));
}

std::vector<AdifValue> SatelliteFieldsOf(const EntryState& s)
{
    std::vector<AdifValue> out;
    if (!s.satelliteQso)
        return out;
    out.emplace_back("PROP_MODE", "SAT");
    std::string name = s.satelliteName;
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    if (!name.empty())
        out.emplace_back("SAT_NAME", platform::dos::Cp1252ToUtf8(name));
    if (const auto mhz = FrequencyValue(s.downlinkMHz)) {
        out.emplace_back("FREQ_RX", LogFrequency(s.downlinkMHz));
        if (const std::string band = AdifBand(*mhz); !band.empty())
            out.emplace_back("BAND_RX", band);
    }
    return out;
}

std::string MegahertzText(double hz)
{
    if (!(hz > 0))
        return {};
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.6f", hz / 1e6);
    std::string text = buffer;
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    return LogFrequency(text);
}

std::string LastHeardText(const EntryState& state)
{
    return state.lastHeard.empty() ? std::string() : " Last heard:  " + state.lastHeard;
}

std::string CountryLastHeardText(const EntryState& state)
{
    // Either value alone is enough for the line to be shown.
    if (state.countryLastDate.empty() && state.countryLastFrequency.empty())
        return {};
    return " Country last heard: " + state.countryLastDate + "    " + state.countryLastFrequency + " MHz";
}

} // namespace tarvik::logbook
