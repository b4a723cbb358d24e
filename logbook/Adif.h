#pragma once

// ADIF 3.1 ADI files for the logbook: the export every logging program and
// QSL service reads, and the import of such a file's QSOs. Field lengths
// count bytes; texts are written as UTF-8 (the logbook's own texts are in
// the Windows character set and converted on the way).

#include <string>
#include <string_view>
#include <vector>

#include "logbook/LogbookFile.h"
#include "orbit/ScheduleFormat.h"

namespace tarvik::logbook {

struct AdifExport {
    std::string text;      ///< the ADI file
    int written = 0;       ///< QSO records
    int skipped = 0;       ///< lines that are not QSO lines (hand-typed text)
    std::vector<std::string> notes; ///< why lines were skipped, one per line ("line 7: not a QSO line")
};

/// The ADI file of a logbook's text. The date format tells day-first from
/// month-first dates; two-digit years 57-99 are 19xx, 00-56 20xx.
AdifExport ExportAdif(std::string_view logbookText, orbit::DateFormat format);

struct AdifImport {
    std::vector<QsoFields> qsos; ///< cut to the logbook's limits, texts in the Windows character set
    int skipped = 0;             ///< records without a call
    std::vector<std::string> notes;
};

/// The QSOs of an ADI file, with dates written in the date format.
AdifImport ImportAdif(std::string_view adi, orbit::DateFormat format);

/// The ADIF band of a frequency in MHz ("20m", "2m", ...); empty outside every band.
std::string AdifBand(double mhz);

/// The logbook text with the QSOs appended one by one (numbered on).
std::string AppendQsos(std::string_view logbookText, const std::vector<QsoFields>& qsos);

} // namespace tarvik::logbook
