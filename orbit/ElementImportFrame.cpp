#include "orbit/ElementImportFrame.h"

#include <fstream>

#include "orbit/ActiveSatellite.h"
#include "orbit/AmsatReader.h"
#include "orbit/TwoLineReader.h"

namespace tarvik::orbit {

InsertOutcome StoreElementSet(SatelliteList& list, const ElementSetReading& set, ImportMode mode)
{
    SatelliteRecord record = NewElementRecord(set.name, set.elements);
    if (const auto index = list.Find(set.name)) {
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

    ImportSummary summary;
    summary.fileComplete = contents->complete;
    SatelliteList list = LoadSatelliteList(currentYear, folder);
    summary.backup = BackupSatelliteList(list, folder);
    for (const ElementSetReading& set : ReadElementSets(contents->text, format)) {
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
