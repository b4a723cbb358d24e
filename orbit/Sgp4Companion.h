#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "orbit/SatelliteRecord.h"
#include "orbit/Sgp4TermsData.h"

namespace tarvik::orbit {

class SatelliteList;

/// The companion of SATELLIT.DAT: what SGP4 needs beyond the stored records
/// (B*, the two-line derivatives, the catalogue number), one line per
/// satellite, so that SATELLIT.DAT keeps its format byte for byte.
inline constexpr const char* kSgp4CompanionFile = "SATELLIT.SGP";

/// The first line of the file.
inline constexpr std::string_view kSgp4CompanionHeader = "TARVIK SGP4 terms 1";

/// One entry: the terms and the epoch of the set they belong to.
struct Sgp4CompanionEntry {
    double epoch = 0; ///< YYDDD.dddddddd, as in the record
    Sgp4Terms terms;
};

/// By satellite name (the record's name, Windows character set).
using Sgp4Companion = std::map<std::string, Sgp4CompanionEntry, std::less<>>;

/// The text of the file: the header, then for each entry the catalogue
/// number, the epoch, B*, the two derivatives and the name, separated by tabs,
/// CR LF after each line.
std::string WriteSgp4Companion(const Sgp4Companion& companion);

/// Reads the text. A file without the header gives nothing; a damaged line is
/// left out (its satellite falls back to the J2 model), never guessed.
Sgp4Companion ReadSgp4Companion(std::string_view text);

/// The companion entries of a list's records that carry terms.
Sgp4Companion CompanionOf(const SatelliteList& list);

/// Gives each record of the list the terms of its companion entry, when there
/// is one for its name with the same epoch (a set typed in later, or restored
/// from SATELLIT.BAK, has a different epoch and keeps none).
void AttachSgp4Terms(SatelliteList& list, const Sgp4Companion& companion);

/// SATELLIT.SGP of the folder (empty when missing or damaged).
Sgp4Companion ReadSgp4CompanionFile(const std::filesystem::path& folder);

/// The record with the companion's terms for its name and epoch, when it has
/// none of its own (a copy restored from the desktop file has none).
SatelliteRecord WithSgp4Terms(const SatelliteRecord& record, const Sgp4Companion& companion);

/// The names of the list's satellites that carry no SGP4 terms, in list
/// order: under SGP4/SDP4 the J2 model computes them. The sun entry is the
/// program's own and not counted.
std::vector<std::string> NamesWithoutSgp4Terms(const SatelliteList& list);

/// Reads SATELLIT.SGP from the folder and attaches it (a missing or damaged
/// file attaches nothing).
void LoadSgp4Companion(SatelliteList& list, const std::filesystem::path& folder);

/// Writes SATELLIT.SGP for the list through a temporary file renamed over
/// it. When no record carries terms and there is no file, none is made.
/// Returns false, with the reason, when it cannot be written.
bool SaveSgp4Companion(const SatelliteList& list, const std::filesystem::path& folder, std::string* error = nullptr);

} // namespace tarvik::orbit
