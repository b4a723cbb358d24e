#include "cli/CliData.h"

#include <cerrno>
#include <optional>
#include <vector>
#include <system_error>

#include "cli/CliText.h"
#include "orbit/ElementImport.h"
#include "orbit/Sgp4Companion.h"
#include "shell/core/SettingsFile.h"
#include "stream/FileIO.h"

namespace tarvik::cli {

namespace fs = std::filesystem;
using namespace tarvik::orbit;

SatelliteList ReadDatabase(const fs::path& dir)
{
    const fs::path path = dir / kSatelliteFile;
    const auto bytes = stream::ReadWholeFile(path);
    if (!bytes) {
        const int error = errno;
        std::error_code ec;
        if (fs::exists(fs::symlink_status(path, ec)))
            throw CliFailure("cannot read " + EscapeControls(path.string()) + ": "
                             + std::generic_category().message(error));
        throw CliFailure("cannot read " + EscapeControls(path.string())
                         + " (no satellite database; import an element file first)");
    }
    auto list = ReadSatelliteList(*bytes);
    if (!list)
        throw CliFailure(EscapeControls(path.string()) + " is damaged: " + list.error().what());
    SatelliteList result = std::move(list).value();
    LoadSgp4Companion(result, dir);
    return result;
}

StationInfo ReadStation(const fs::path& dir)
{
    const fs::path path = dir / std::string(shell::kSettingsFileName);
    const auto settings = shell::ReadStationSettings(path);
    if (!settings)
        throw CliFailure("cannot read " + path.string() + " (the station settings)");
    return settings->station;
}

namespace {

/// A catalogue number as typed: one to six digits.
std::optional<long> CatalogueNumber(const std::string& text)
{
    if (text.empty() || text.size() > 6)
        return std::nullopt;
    long n = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

} // namespace

// Names on the command line are UTF-8; the stored names are in the Windows
// character set. A name as typed is tried first, then normalised; a name of
// digits alone that names no satellite is a catalogue number, looked up in
// the SGP4 companion's entries of the list.
const SatelliteRecord& FindByName(const SatelliteList& list, const std::string& name)
{
    const std::string stored = Utf8ToCp1252(name).value_or(name);
    auto index = list.Find(stored);
    if (!index)
        index = list.Find(NormaliseSatelliteName(stored));
    if (!index)
        index = list.Find(name);
    if (index)
        return list[*index];
    if (const auto number = CatalogueNumber(name)) {
        std::vector<std::size_t> matches;
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i].sgp4 && list[i].sgp4->catalogueNumber == *number)
                matches.push_back(i);
        if (matches.size() == 1)
            return list[matches.front()];
        if (matches.size() > 1) {
            std::string names;
            for (std::size_t i : matches)
                names += (names.empty() ? "" : ", ") + PrintableText(list[i].name);
            throw CliFailure("catalogue number " + name + " belongs to " + std::to_string(matches.size())
                             + " satellites in " + kSgp4CompanionFile + ": " + names + " (name one of them)");
        }
        throw CliFailure("no satellite named \"" + name + "\" in " + std::string(kSatelliteFile)
                         + ", and no satellite with catalogue number " + std::to_string(*number) + " in "
                         + kSgp4CompanionFile);
    }
    throw CliFailure("no satellite named \"" + EscapeControls(name) + "\" in " + std::string(kSatelliteFile));
}

} // namespace tarvik::cli
