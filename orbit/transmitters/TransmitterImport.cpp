#include "orbit/transmitters/TransmitterImport.h"

#include <map>
#include <set>

#include "orbit/Sgp4Companion.h"
#include "orbit/Transmitters.h"
#include "stream/FileIO.h"
#include "stream/TextLines.h"

namespace tarvik::orbit::transmitters {

namespace {

std::string Plural(int n, const char* one, const char* many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

} // namespace

TransmitterImportSummary ImportTransmitterEntries(const std::vector<SatnogsTransmitter>& entries,
                                                  const std::filesystem::path& folder,
                                                  std::chrono::milliseconds lockWait)
{
    TransmitterImportSummary summary;
    summary.entries = int(entries.size());
    const DatabaseLock lock = AcquireDatabaseLock(folder, lockWait);
    if (!lock.lock) {
        summary.stop = lock.busy ? TransmitterImportStop::DatabaseBusy : TransmitterImportStop::DatabaseError;
        summary.detail = lock.message;
        return summary;
    }
    const auto bytes = stream::ReadWholeFile(folder / kSatelliteFile);
    const auto list = bytes ? ReadSatelliteList(*bytes) : stream::Result<SatelliteList>(SatelliteList{});
    if (!bytes || !list) {
        summary.stop = TransmitterImportStop::NoDatabase;
        summary.detail = bytes ? std::string(kSatelliteFile) + " is damaged: " + list.error().what()
                               : std::string(kSatelliteFile) + " cannot be read";
        return summary;
    }
    // Catalogue number -> the names of the database that carry it.
    std::map<long, std::vector<std::string>> names;
    std::set<std::string, std::less<>> inDatabase;
    for (const SatelliteRecord& record : list.value())
        inDatabase.insert(record.name);
    for (const auto& [name, entry] : ReadSgp4CompanionFile(folder))
        if (entry.terms.catalogueNumber > 0 && inDatabase.count(name))
            names[entry.terms.catalogueNumber].push_back(name);
    if (names.empty()) {
        summary.stop = TransmitterImportStop::NoCatalogueNumbers;
        return summary;
    }

    std::map<long, std::vector<Transmitter>> active;
    std::set<long> named, unmatched;
    for (const SatnogsTransmitter& entry : entries) {
        if (entry.catalogueNumber == 0)
            continue;
        if (!names.count(entry.catalogueNumber)) {
            unmatched.insert(entry.catalogueNumber);
            continue;
        }
        named.insert(entry.catalogueNumber);
        if (entry.Active())
            active[entry.catalogueNumber].push_back(entry.transmitter);
    }
    summary.unmatched = int(unmatched.size());
    if (named.empty()) {
        summary.stop = TransmitterImportStop::NoneMatched;
        return summary;
    }

    // The satellites the list does not name keep their transmitters, so a
    // SATELLIT.TRX that is there but cannot be read as this program's (no
    // access, larger than any, another version's header) is kept as it is
    // rather than replaced by the list's satellites alone.
    const std::filesystem::path companionPath = folder / kTransmitterFile;
    std::error_code ec;
    TransmitterCompanion companion;
    if (std::filesystem::symlink_status(companionPath, ec).type() != std::filesystem::file_type::not_found) {
        bool tooLarge = false;
        const auto text = ReadBoundedTextFile(companionPath, kMaxTransmitterTextBytes, &tooLarge);
        if (!text || stream::SplitTextLines(*text).empty()
            || stream::SplitTextLines(*text).front() != kTransmitterHeader) {
            summary.stop = TransmitterImportStop::CompanionUnreadable;
            summary.detail = tooLarge ? "it is larger than " + std::to_string(kMaxTransmitterTextBytes >> 20) + " MB"
                : !text                ? std::string("it cannot be opened, or is no file")
                                       : "it does not begin with \"" + std::string(kTransmitterHeader) + "\"";
            return summary;
        }
        companion = ReadTransmitterCompanion(*text);
    }
    // Satellites no longer in the database go with this write.
    for (auto it = companion.begin(); it != companion.end();)
        it = inDatabase.count(it->first) ? std::next(it) : companion.erase(it);
    for (const long number : named) {
        for (const std::string& name : names[number]) {
            ++summary.satellites;
            const auto found = active.find(number);
            if (found == active.end() || found->second.empty()) {
                companion.erase(name);
                continue;
            }
            companion[name] = {number, found->second};
            summary.active += int(found->second.size());
        }
    }
    if (!SaveTransmitterFile(companion, folder, &summary.detail))
        summary.stop = TransmitterImportStop::SaveFailed;
    return summary;
}

TransmitterImportSummary ImportTransmitterText(std::string_view text, const std::filesystem::path& folder,
                                               std::chrono::milliseconds lockWait)
{
    TransmitterImportSummary summary;
    const auto entries = ReadSatnogsTransmitters(text, &summary.detail);
    if (!entries) {
        summary.stop = TransmitterImportStop::Damaged;
        return summary;
    }
    return ImportTransmitterEntries(*entries, folder, lockWait);
}

TransmitterImportSummary ImportTransmitterFile(const std::filesystem::path& file, const std::filesystem::path& folder,
                                               std::chrono::milliseconds lockWait)
{
    bool tooLarge = false;
    const auto text = ReadBoundedTextFile(file, kMaxTransmitterTextBytes, &tooLarge);
    if (!text) {
        TransmitterImportSummary summary;
        summary.stop = tooLarge ? TransmitterImportStop::TooLarge : TransmitterImportStop::Unreadable;
        return summary;
    }
    return ImportTransmitterText(*text, folder, lockWait);
}

std::string TransmitterImportMessage(const TransmitterImportSummary& s, const std::string& source)
{
    const std::string unchanged = " Nothing has been changed.";
    switch (s.stop) {
    case TransmitterImportStop::None:
        break;
    case TransmitterImportStop::Unreadable:
        return source + " cannot be read (it is missing, or is no file)." + unchanged;
    case TransmitterImportStop::TooLarge:
        return source + " is larger than any transmitter list (" + std::to_string(kMaxTransmitterTextBytes >> 20)
            + " MB): it was not read." + unchanged;
    case TransmitterImportStop::Damaged:
        return source + " is no SatNOGS transmitter list: " + s.detail + "." + unchanged;
    case TransmitterImportStop::NoDatabase:
        return "The transmitters cannot be matched to satellites: " + s.detail + "." + unchanged;
    case TransmitterImportStop::NoCatalogueNumbers:
        return "No satellite of the database has a catalogue number to match transmitters by. Update the elements "
               "with a NASA (two-line) or OMM file first: their catalogue numbers are kept in SATELLIT.SGP."
            + unchanged;
    case TransmitterImportStop::NoneMatched:
        return source + ": none of its " + Plural(s.entries, "transmitter", "transmitters")
            + " belongs to a satellite of the database (by catalogue number)." + unchanged;
    case TransmitterImportStop::DatabaseBusy:
    case TransmitterImportStop::DatabaseError:
        return s.detail;
    case TransmitterImportStop::SaveFailed:
        return std::string("Could not write ") + kTransmitterFile + ": " + s.detail + "." + unchanged;
    case TransmitterImportStop::CompanionUnreadable:
        return std::string("The transmitters kept in ") + kTransmitterFile + " cannot be read (" + s.detail
            + "), so they would be lost: move the file away to start anew." + unchanged;
    }
    std::string line = source + ": " + Plural(s.active, "active transmitter", "active transmitters") + " of "
        + Plural(s.satellites, "satellite", "satellites") + " taken over ("
        + Plural(s.entries, "transmitter", "transmitters") + " in the list";
    if (s.unmatched > 0)
        line += "; " + Plural(s.unmatched, "satellite", "satellites") + " not in the database";
    return line + ")";
}

} // namespace tarvik::orbit::transmitters
