#pragma once

#include <string_view>
#include <vector>

#include "orbit/ElementImport.h"

namespace tarvik::orbit {

/// Reads every set of a two-line element file with name lines (text as bytes,
/// lines ending in CR LF, LF or CR; a UTF-8 byte-order mark is skipped). Lines
/// before the name line of the first set are skipped (the first set is where a line beginning "1 <digit>" is directly followed by one
/// beginning "2 <digit>"). Each set is a name (the next non-empty line), line 1
/// and line 2. Line 1 gives the epoch (the token at column 19) and the decay
/// rate (the next token, the first derivative of the mean motion as printed);
/// line 2 the tokens from column 9 (inclination, RAAN, eccentricity with its
/// implied decimal point, argument of perigee, mean anomaly), the mean motion
/// from columns 53 to 63 and the revolution number without its check digit
/// from the token at column 64. Check digits are not verified. A set whose
/// line 1 does not begin with "1" is invalid and not to be reported.
/// `endsInsideASet`, when given, tells whether the text ends inside its last
/// set (a name without both element lines after it, or a last line 2 cut
/// short of its 69 columns), as a download cut there does.
std::vector<ElementSetReading> ReadTwoLineSets(std::string_view text, bool* endsInsideASet = nullptr);

} // namespace tarvik::orbit
