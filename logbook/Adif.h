#pragma once

// ADIF 3.1 ADI files for the logbook: the export every logging program and
// QSL service reads, and the import of such a file's QSOs. Field lengths
// count bytes; texts are written as UTF-8 (the logbook's own texts are in
// the Windows character set and converted on the way). What a logbook line
// cannot hold of an imported record goes to the logbook's companion
// (logbook/LogCompanion.h), and the export writes it back.

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "logbook/AdifFields.h"
#include "logbook/LogCompanion.h"
#include "logbook/LogbookFile.h"
#include "orbit/ScheduleFormat.h"

namespace tarvik::logbook {

struct AdifExport {
    std::string text;      ///< the ADI file
    int written = 0;       ///< QSO records
    int skipped = 0;       ///< lines that are not QSO lines (hand-typed text)
    int fromCompanion = 0; ///< fields written from the companion
    std::vector<std::string> notes; ///< why lines were skipped, one per line ("line 7: not a QSO line")
};

/// Appends one ADI field, "<NAME:length>value ", to `out`.
void AppendAdifField(std::string& out, std::string_view name, std::string_view value);

/// The ADIF fields of one QSO line's columns, in the order they are written.
/// The date format tells day-first from month-first dates.
std::vector<AdifValue> AdifFieldsOf(const QsoFields& qso, orbit::DateFormat format);

/// The ADI file of a logbook's text, with the fields of the companion's
/// records for the lines they belong to. Two-digit years 57-99 are 19xx,
/// 00-56 20xx.
AdifExport ExportAdif(std::string_view logbookText, orbit::DateFormat format,
                      const LogCompanion* companion = nullptr);

/// Asked now and then during an import with the bytes read and the file's
/// size; false cancels the import.
using AdifProgress = std::function<bool(std::size_t done, std::size_t total)>;

struct AdifImport {
    std::string lines;      ///< the new QSO lines, numbered on, each ended by "\n" (cp1252)
    int added = 0;          ///< QSOs in `lines`
    int skipped = 0;        ///< records not added: without a call, or damaged
    int damaged = 0;        ///< of them, records the file does not hold whole
    std::vector<std::string> notes; ///< "record 7: no CALL", "record 9: the length of ...", one per skipped record
    /// For the new QSOs: what their lines cannot hold.
    std::vector<CompanionRecord> companion;
    /// The fields kept in the companion, by name: those without a column
    /// (moved), and those whose column holds them only in part (cut).
    std::map<std::string, int> moved, cut;
    bool cancelled = false; ///< the progress callback said stop: nothing is to be added
    bool readAsCp1252 = false; ///< the file was not UTF-8 and was read in the Windows character set

    /// The logbook text with the new QSOs after it.
    std::string AppendedTo(std::string_view logbookText) const;
};

/// The QSOs of an ADI file as logbook lines numbered from `firstNumber`
/// (NextQsoNumber of the logbook), dates written in the date format.
/// Linear in the size of the file.
AdifImport ImportAdif(std::string_view adi, orbit::DateFormat format, int firstNumber = 1,
                      const AdifProgress& progress = {});

/// The fields of the lines of an import (tests, and callers that want them).
std::vector<QsoFields> QsosOf(const AdifImport& imported);

/// "8 QSOs added. ..." with the skipped records and the fields kept in the
/// companion, for the message or the command line; `added` names where the
/// QSOs went.
std::vector<std::string> ImportSummary(const AdifImport& imported, const std::string& added,
                                       const std::string& companionName);

} // namespace tarvik::logbook
