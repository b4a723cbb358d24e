#pragma once

#include <string_view>
#include <vector>

#include "orbit/ElementImport.h"

namespace tarvik::orbit {

/// Reads every element set of an AMSAT bulletin file (text as bytes; lines end
/// in CR LF, LF or CR; a UTF-8 byte-order mark is skipped). A set starts at a line whose first nine characters are "Satellite"
/// and takes the next eleven lines by position, whatever their labels: catalog
/// number (ignored), epoch, element set (ignored), inclination, RAAN,
/// eccentricity, argument of perigee, mean anomaly, mean motion, decay rate,
/// epoch revolution. A set cut by the end of the file reads its missing lines
/// as empty and is invalid.
std::vector<ElementSetReading> ReadAmsatSets(std::string_view text);

namespace detail {
/// The value of one bulletin line: after the first colon and the blanks behind
/// it, the rest of the line when it starts with a letter, else the first
/// character and every following one of "+-.0123456789Ee" ("26.5 deg" gives
/// "26.5"). A line without a colon has no value.
std::optional<std::string> AmsatLineValue(std::string_view line);
} // namespace detail

} // namespace tarvik::orbit
