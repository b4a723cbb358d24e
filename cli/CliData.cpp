#include "cli/CliData.h"

#include <cerrno>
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

// Names on the command line are UTF-8; the stored names are in the Windows
// character set. A name as typed is tried first, then normalised.
const SatelliteRecord& FindByName(const SatelliteList& list, const std::string& name)
{
    const std::string stored = Utf8ToCp1252(name).value_or(name);
    auto index = list.Find(stored);
    if (!index)
        index = list.Find(NormaliseSatelliteName(stored));
    if (!index)
        index = list.Find(name);
    if (!index)
        throw CliFailure("no satellite named \"" + EscapeControls(name) + "\" in " + std::string(kSatelliteFile));
    return list[*index];
}

} // namespace tarvik::cli
