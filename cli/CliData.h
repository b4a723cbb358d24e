#pragma once

// The data-directory files every tarvik-cli command reads, and the one way a
// command gives up.

#include <filesystem>
#include <stdexcept>
#include <string>

#include "orbit/SatelliteList.h"
#include "orbit/StationInfo.h"

namespace tarvik::cli {

/// A command that cannot go on: its text is the one line written to stderr
/// (after "tarvik-cli: "), with the error exit code.
class CliFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// SATELLIT.DAT of `dir` with its SGP4 companion; a CliFailure when it is
/// missing, unreadable or damaged.
orbit::SatelliteList ReadDatabase(const std::filesystem::path& dir);

/// The station of TARVIK.INI in `dir`; a CliFailure when it cannot be read.
orbit::StationInfo ReadStation(const std::filesystem::path& dir);

/// The satellite named `name` (UTF-8, as typed: tried as it stands, in the
/// Windows character set and normalised), or, for a name of one to six digits
/// that names none, the one satellite with that catalogue number in the SGP4
/// companion; a CliFailure when there is none, or several with the number.
const orbit::SatelliteRecord& FindByName(const orbit::SatelliteList& list, const std::string& name);

} // namespace tarvik::cli
