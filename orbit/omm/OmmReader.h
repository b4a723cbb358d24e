#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "orbit/ElementImport.h"
#include "orbit/ElementImportFrame.h"

namespace tarvik::orbit::omm {

/// The encodings of the CCSDS Orbit Mean-Elements Message that element
/// sources publish.
enum class OmmFormat {
    None, ///< not an OMM: a two-line or AMSAT file
    Csv,  ///< a header line of OMM keywords (OBJECT_NAME, EPOCH, ...) and one set per line
    Xml,  ///< the CCSDS OMM XML schema (ndm / omm / segment / metadata, data)
    Json, ///< an array of objects (or one object) keyed by the OMM keywords
};

/// The format by the text itself, not by a file name: XML starts with "<",
/// JSON with "[" or "{", CSV with a header line naming OBJECT_NAME or
/// NORAD_CAT_ID and EPOCH (a byte-order mark and blanks before are skipped).
OmmFormat DetectOmmFormat(std::string_view text);

/// What an OMM text held.
struct OmmReading {
    std::vector<ElementSetReading> sets;
    /// False when the text ended inside a set or was not well formed past
    /// some point; the sets before it are in `sets`.
    bool complete = true;
};

/// Reads every set. Each goes through the element import's checks: the
/// epoch (ISO date and time) becomes YYDDD.dddddddd, the numbers are taken
/// with the import's numeric syntax and ranges, MEAN_MOTION_DOT is the decay
/// rate as a two-line set prints it, and BSTAR, MEAN_MOTION_DDOT and
/// NORAD_CAT_ID (1..339999) become the set's SGP4 terms. REV_AT_EPOCH and
/// MEAN_MOTION_DDOT may be missing or empty (0, as a blank two-line field);
/// a set with another field missing, or any field bad, is invalid (reported
/// under its normalised name). Names are converted from UTF-8 to the Windows
/// character set.
OmmReading ReadOmmSets(std::string_view text, OmmFormat format);

/// The epoch of an OMM ("2026-05-30T12:25:40.104192", the time optional,
/// "Z" allowed) in the element form YYDDD.dddddddd.
std::optional<double> OmmEpoch(std::string_view text);

/// An element file into the database, the format chosen by its content: an
/// OMM in any of its encodings, otherwise `otherwise` (two-line or AMSAT).
/// Nothing when the file cannot be read.
std::optional<ImportSummary> ImportElementFileByContent(const std::filesystem::path& file,
                                                        ElementFileFormat otherwise, ImportMode mode,
                                                        int currentYear, const InvalidSetReporter& reportInvalid,
                                                        ActiveSatellite* active = nullptr,
                                                        const std::filesystem::path& folder = ".",
                                                        std::chrono::milliseconds lockWait = kDatabaseLockWait);

/// The same for a file already read (ReadElementFile): an overlong line or a
/// file too large stops it as ImportElementFile does.
ImportSummary ImportElementFileText(const ElementFileText& contents, ElementFileFormat otherwise, ImportMode mode,
                                    int currentYear, const InvalidSetReporter& reportInvalid,
                                    ActiveSatellite* active = nullptr, const std::filesystem::path& folder = ".",
                                    std::chrono::milliseconds lockWait = kDatabaseLockWait);

/// The same for text already in memory (a download): OMM by content,
/// otherwise two-line sets.
ImportSummary ImportElementTextByContent(std::string_view text, ImportMode mode, int currentYear,
                                         const InvalidSetReporter& reportInvalid, ActiveSatellite* active = nullptr,
                                         const std::filesystem::path& folder = ".",
                                         std::chrono::milliseconds lockWait = kDatabaseLockWait);

} // namespace tarvik::orbit::omm
