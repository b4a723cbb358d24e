#include "orbit/ElementImportFrame.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <unordered_map>

#include "orbit/ActiveSatellite.h"
#include "orbit/AmsatReader.h"
#include "orbit/TwoLineReader.h"
#include "stream/Real48.h"
#include "stream/TextLines.h"

namespace tarvik::orbit {

namespace {

/// Equal to the precision of the stored epoch (Real48).
bool SameEpoch(double a, double b) { return std::fabs(a - b) < 1e-6; }

/// The record an imported set becomes. Its epoch is held as SATELLIT.DAT
/// will hold it (a 6-byte real), so that the same set read again compares
/// equal to its stored entry and does not count as newer.
SatelliteRecord ImportedRecord(const ElementSetReading& set)
{
    SatelliteRecord record = NewElementRecord(set.name, set.elements);
    if (const auto stored = stream::EncodeReal48(record.elements.epoch))
        record.elements.epoch = stream::DecodeReal48(*stored);
    record.sgp4 = set.sgp4;
    return record;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

} // namespace

bool IsMarkupText(std::string_view text)
{
    text = stream::SkipUtf8Bom(text);
    const auto first = std::find_if_not(text.begin(), text.end(), IsBlank);
    return first != text.end() && (*first == '<' || *first == '[' || *first == '{');
}

InsertOutcome StoreElementSet(SatelliteList& list, const ElementSetReading& set, ImportMode mode)
{
    SatelliteRecord record = ImportedRecord(set);
    if (const auto index = list.Find(set.name)) {
        // The same set again gives an entry stored without them its SGP4 terms.
        SatelliteRecord& entry = list[*index];
        if (set.sgp4 && !entry.sgp4 && SameEpoch(entry.elements.epoch, set.elements.epoch))
            entry.sgp4 = set.sgp4;
        if (mode == ImportMode::Update) {
            const SatelliteRecord& stored = list[*index];
            record.beaconMHz = stored.beaconMHz;
            record.attitudeLat = stored.attitudeLat;
            record.attitudeLon = stored.attitudeLon;
            record.modes = stored.modes;
        } else {
            list.RemoveAt(*index);
        }
    }
    return list.Insert(std::move(record));
}

std::optional<ElementFileText> ReadElementFile(const std::filesystem::path& path)
{
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    ElementFileText file;
    stream::LineLengthGuard guard;
    // Whether the line rule applies is known at the first character that is
    // no blank; until then the text is kept, and checked once it is known.
    enum class Kind { Unknown, Lines, Markup } kind = Kind::Unknown;
    std::vector<char> buffer(65536);
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        const std::string_view piece(buffer.data(), static_cast<std::size_t>(in.gcount()));
        if (file.text.size() + piece.size() > kMaxElementTextBytes) {
            file.tooLarge = true;
            file.text.clear();
            return file;
        }
        file.text.append(piece);
        std::string_view unchecked = piece;
        if (kind == Kind::Unknown) {
            const std::string_view fresh = file.text.size() == piece.size() ? stream::SkipUtf8Bom(piece) : piece;
            if (std::all_of(fresh.begin(), fresh.end(), IsBlank))
                continue;
            kind = IsMarkupText(file.text) ? Kind::Markup : Kind::Lines;
            unchecked = file.text;
        }
        if (kind == Kind::Lines && !guard.Feed(unchecked)) {
            file.overlongLine = guard.overlongLine();
            file.text.clear();
            return file;
        }
    }
    // Only blanks: the line rule still holds for them.
    if (kind == Kind::Unknown && !guard.Feed(file.text)) {
        file.overlongLine = guard.overlongLine();
        file.text.clear();
        return file;
    }
    file.complete = !in.bad();
    if (!file.complete && file.text.empty())
        return std::nullopt;
    return file;
}

std::vector<ElementSetReading> ReadElementSets(std::string_view text, ElementFileFormat format)
{
    return format == ElementFileFormat::Amsat ? ReadAmsatSets(text) : ReadTwoLineSets(text);
}

namespace {

std::function<void()>& LoadedHook()
{
    static std::function<void()> hook;
    return hook;
}

// Stores the sets of one file as StoreElementSet would one by one, without
// inserting into the middle of the sorted list for every new name: sets for
// names already in the list change their entry in place, sets for new names
// gather in a table of their own, which goes into the list in one merge.
class BatchStore {
public:
    BatchStore(SatelliteList& list, ImportMode mode) : m_list(list), m_mode(mode) {}

    void Store(const ElementSetReading& set, ImportSummary& summary)
    {
        SatelliteRecord* stored = nullptr;
        if (const auto index = m_list.Find(set.name)) {
            stored = &m_list[*index];
        } else if (const auto it = m_newIndex.find(set.name); it != m_newIndex.end()) {
            stored = &m_new[it->second];
        }
        SatelliteRecord record = ImportedRecord(set);
        if (!stored) {
            m_newIndex.emplace(record.name, m_new.size());
            m_new.push_back(std::move(record));
            ++summary.inserted;
            return;
        }
        // The same set again gives an entry stored without them its SGP4 terms.
        if (set.sgp4 && !stored->sgp4 && SameEpoch(stored->elements.epoch, set.elements.epoch))
            stored->sgp4 = set.sgp4;
        if (m_mode == ImportMode::Update) {
            if (stored->elements.epoch >= record.elements.epoch) {
                ++summary.discarded;
                return;
            }
            record.beaconMHz = stored->beaconMHz;
            record.attitudeLat = stored->attitudeLat;
            record.attitudeLon = stored->attitudeLon;
            record.modes = stored->modes;
        }
        *stored = std::move(record);
        ++summary.replaced;
    }

    void Finish() { m_list.InsertNewNames(std::move(m_new)); }

private:
    SatelliteList& m_list;
    ImportMode m_mode;
    std::vector<SatelliteRecord> m_new;
    std::unordered_map<std::string, std::size_t> m_newIndex;
};

} // namespace

namespace detail {
void SetImportLoadedHook(std::function<void()> hook) { LoadedHook() = std::move(hook); }
} // namespace detail

std::optional<ImportSummary> ImportElementFile(const std::filesystem::path& file, ElementFileFormat format,
                                               ImportMode mode, int currentYear,
                                               const InvalidSetReporter& reportInvalid,
                                               ActiveSatellite* active, const std::filesystem::path& folder,
                                               std::chrono::milliseconds lockWait)
{
    const auto contents = ReadElementFile(file);
    if (!contents)
        return std::nullopt;
    if (auto stop = StopOfUnreadFile(*contents))
        return stop;
    return ImportElementSets(ReadElementSets(contents->text, format), contents->complete, mode, currentYear,
                             reportInvalid, active, folder, lockWait);
}

ImportSummary ImportElementSets(const std::vector<ElementSetReading>& sets, bool fileComplete, ImportMode mode,
                                int currentYear, const InvalidSetReporter& reportInvalid, ActiveSatellite* active,
                                const std::filesystem::path& folder, std::chrono::milliseconds lockWait)
{
    ImportSummary summary;
    summary.fileComplete = fileComplete;
    // Sets the reader drops without a word (a two-line "set" whose line 1 is
    // no line 1) are not element sets.
    if (std::none_of(sets.begin(), sets.end(),
                     [](const ElementSetReading& set) { return set.valid || set.reportIfInvalid; })) {
        summary.stop = ImportStop::NoElementSets;
        return summary;
    }

    const DatabaseLock lock = AcquireDatabaseLock(folder, lockWait);
    if (!lock.lock) {
        summary.stop = lock.busy ? ImportStop::DatabaseBusy : ImportStop::DatabaseError;
        summary.stopDetail = lock.message;
        return summary;
    }
    SatelliteList list = LoadSatelliteList(currentYear, folder);
    if (list.origin() == ListOrigin::UnreadableFile) {
        summary.stop = ImportStop::DatabaseError;
        summary.stopDetail = list.loadError() + "; nothing has been changed";
        return summary;
    }
    if (const std::function<void()> hook = LoadedHook())
        hook();
    summary.backup = BackupSatelliteList(list, folder);
    if (!summary.backup.ok) {
        // Without the copy of the list as it was, the list is not written over.
        summary.stop = ImportStop::BackupFailed;
        return summary;
    }
    BatchStore store(list, mode);
    for (const ElementSetReading& set : sets) {
        ++summary.setsRead;
        if (!set.valid) {
            ++summary.rejected;
            if (set.reportIfInvalid && reportInvalid)
                reportInvalid(set.name);
            continue;
        }
        store.Store(set, summary);
    }
    store.Finish();
    summary.save = SaveSatelliteList(list, folder);
    if (active && !active->has() && !list.empty())
        SetActiveSatellite(*active, list[0]);
    return summary;
}

std::optional<ImportSummary> StopOfUnreadFile(const ElementFileText& contents)
{
    ImportSummary summary;
    if (contents.overlongLine) {
        summary.stop = ImportStop::LineTooLong;
        summary.stopDetail = std::to_string(*contents.overlongLine);
    } else if (contents.tooLarge) {
        summary.stop = ImportStop::TooLarge;
    } else {
        return std::nullopt;
    }
    return summary;
}

std::string ImportStopMessage(const ImportSummary& summary, const std::string& fileName)
{
    switch (summary.stop) {
    case ImportStop::None:
        return {};
    case ImportStop::NoElementSets:
        return "no element sets found in " + fileName;
    case ImportStop::LineTooLong:
        return "line " + summary.stopDetail + " of " + fileName + " is longer than " +
               std::to_string(stream::kMaxTextLineLength) +
               " characters: it is not an element file. Nothing has been imported.";
    case ImportStop::TooLarge:
        return fileName + " is larger than " + std::to_string(kMaxElementTextBytes / (1024 * 1024)) +
               " MB: it is not an element file. Nothing has been imported.";
    case ImportStop::DatabaseBusy:
    case ImportStop::DatabaseError:
        return summary.stopDetail;
    case ImportStop::BackupFailed:
        return "Could not write " + std::string(kSatelliteBackupFile) + ": " + summary.backup.error +
               ". " + kSatelliteFile + " has not been changed.";
    }
    return {};
}

std::string ImportCountsLine(const ImportSummary& summary, const std::string& fileName)
{
    const auto sets = [](int n) { return std::to_string(n) + (n == 1 ? " element set" : " element sets"); };
    return fileName + ": " + sets(summary.inserted) + " added, " + std::to_string(summary.replaced) +
           " updated, " + std::to_string(summary.skipped()) + " skipped";
}

} // namespace tarvik::orbit
