#pragma once

// The ADIF forms of the logbook's fields and back: the ADIF 3.1 band and QSL
// enumerations, dates, times, reports, frequencies, modes, and the ASCII form
// of a name for ADIF's String fields.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "orbit/ScheduleFormat.h"

namespace tarvik::logbook {

/// One band of the ADIF 3.1 Band enumeration: its name as ADIF writes it and
/// its edges in MHz.
struct AdifBandInfo {
    const char* name;
    double lowMHz, highMHz;
};

/// Every band of the enumeration, lowest first.
std::span<const AdifBandInfo> AdifBands();

/// The band of a frequency in MHz ("20m", "2m", ...); empty outside every band.
std::string AdifBand(double mhz);

/// The band of that name (letters in any case), or null.
const AdifBandInfo* FindAdifBand(std::string_view name);

/// The value of a frequency text: digits with at most one decimal point and
/// nothing else (blanks around it allowed), above 0; nothing otherwise.
std::optional<double> FrequencyValue(std::string_view text);

/// The logbook's FREQ column (10 characters) for an ADIF FREQ text: as written
/// when it fits, else without trailing zeros, else rounded to fit.
std::string LogFrequency(std::string_view adifFreq);

/// "21/1/18" (or "1/21/18", by the format) to "20180121": day and month of at
/// most 2 digits, the year of 2 (57-99 are 19xx, 00-56 20xx) or 4 digits
/// from 1930 on, a day that the month has. Nothing for anything else.
std::optional<std::string> AdifDate(std::string_view logDate, orbit::DateFormat format);

/// "20240315" to "15/3/24" (or "3/15/24"); a year outside 1957-2056 is written
/// with 4 digits ("1/1/1950") so that it reads back the same. Nothing for a
/// date that is not a valid ADIF date.
std::optional<std::string> LogDate(std::string_view adifDate, orbit::DateFormat format);

/// "12:34" to "1234"; nothing for a text that is not a valid time.
std::optional<std::string> AdifTime(std::string_view logTime);

/// "1345" or "134500" to "13:45"; nothing for a text that is not a valid time.
std::optional<std::string> LogTime(std::string_view adifTime);

/// A report as ADIF writes it: "5 9" to "59", "5 9+10" to "59+10"; any other
/// text trimmed.
std::string AdifReport(std::string_view logReport);

/// A report as the logbook writes it: "59" to "5 9", "599" to "5 9 9"; any
/// other text trimmed.
std::string LogReport(std::string_view adifReport);

/// True when every byte is printable ASCII (ADIF's String type).
bool IsAsciiText(std::string_view text);

/// The ASCII form of a UTF-8 text for ADIF's String fields: letters with
/// accents without them ("Jörg" to "Jorg", "Łukasz" to "Lukasz", "Jiří" to
/// "Jiri"), typographic quotes and dashes as their ASCII signs, anything else
/// not ASCII as "?".
std::string AsciiForm(std::string_view utf8);

/// The logbook's mode texts and ADIF's MODE and SUBMODE for them.
struct AdifMode {
    const char* mode;
    const char* submode;
};
/// The ADIF mode of a logbook mode text, or nothing when ADIF has none.
std::optional<AdifMode> AdifModeOf(std::string_view logMode);
/// The logbook mode text of an ADIF MODE and SUBMODE.
std::string LogMode(std::string_view mode, std::string_view submode);

/// The QSL flag and the route of a logbook QSL letter for QSL_RCVD
/// (`received`) or QSL_SENT: "Y" and "N" as they are, "B" and "D" as "Y" via
/// the bureau or direct, "R" and "I" and (sent only) "Q" as the ADIF 3.1
/// letters. Nothing for a letter ADIF does not have there (also "V", which
/// ADIF only reads).
struct AdifQsl {
    std::string flag, via;
};
std::optional<AdifQsl> AdifQslOf(std::string_view letter, bool received);
/// The logbook letter of an ADIF flag and route: "Y" via "B" or "D" as that
/// letter, the other ADIF letters as they are ("V" as "Y"), an empty flag empty.
std::string LogQsl(std::string_view flag, std::string_view via);

} // namespace tarvik::logbook
