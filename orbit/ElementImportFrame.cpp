#include "orbit/ElementImportFrame.h"

#include <cmath>
#include <fstream>

#include "orbit/ActiveSatellite.h"
#include "orbit/AmsatReader.h"
#include "orbit/TwoLineReader.h"

namespace tarvik::orbit {

namespace {

/// Equal to the precision of the stored epoch (Real48).
bool SameEpoch(double a, double b) { return std::fabs(a - b) < 1e-6; }

} // namespace

InsertOutcome StoreElementSet(SatelliteList& list, const ElementSetReading& set, ImportMode mode)
{
    SatelliteRecord record = NewElementRecord(set.name, set.elements);
    record.sgp4 = set.sgp4;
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
    char buffer[65536];
    while (in) {
        in.read(buffer, sizeof buffer);
        file.text.append(buffer, static_cast<std::size_t>(in.gcount()));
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

std::optional<ImportSummary> ImportElementFile(const std::filesystem::path& file, ElementFileFormat format,
                                               ImportMode mode, int currentYear,
                                               const InvalidSetReporter& reportInvalid,
                                               ActiveSatellite* active, const std::filesystem::path& folder)
{
    const auto contents = ReadElementFile(file);
    if (!contents)
        return std::nullopt;
    return ImportElementSets(ReadElementSets(contents->text, format), contents->complete, mode, currentYear,
                             reportInvalid, active, folder);
}

ImportSummary ImportElementSets(const std::vector<ElementSetReading>& sets, bool fileComplete, ImportMode mode,
                                int currentYear, const InvalidSetReporter& reportInvalid, ActiveSatellite* active,
                                const std::filesystem::path& folder)
{
    ImportSummary summary;
    summary.fileComplete = fileComplete;
    SatelliteList list = LoadSatelliteList(currentYear, folder);
    summary.backup = BackupSatelliteList(list, folder);
    for (const ElementSetReading& set : sets) {
        ++summary.setsRead;
        if (!set.valid) {
            ++summary.rejected;
            if (set.reportIfInvalid && reportInvalid)
                reportInvalid(set.name);
            continue;
        }
        const bool known = list.Find(set.name).has_value();
        switch (StoreElementSet(list, set, mode)) {
        case InsertOutcome::Inserted:
            // In read-all mode the stored entry was removed first.
            ++(known ? summary.replaced : summary.inserted);
            break;
        case InsertOutcome::Replaced:
            ++summary.replaced;
            break;
        case InsertOutcome::Discarded:
            ++summary.discarded;
            break;
        }
    }
    summary.save = SaveSatelliteList(list, folder);
    if (active && !active->has() && !list.empty())
        SetActiveSatellite(*active, list[0]);
    return summary;
}

} // namespace tarvik::orbit
