#pragma once

// Letter case in the Windows character set (cp1252) that the callbook files
// hold: capitals A-Z, À-Þ (not ×), Š, Œ, Ž, Ÿ; small letters a-z, ß, à-ÿ
// (not ÷), š, œ, ž. ß has no capital in the set. No Qt.

#include <string>
#include <string_view>

namespace tarvik::callbook {

bool IsCapitalLetter(char c);
bool IsSmallLetter(char c);
/// The small letter of a capital; any other character as it is.
char ToSmallLetter(char c);
/// The capital of a small letter that has one; any other character as it is.
char ToCapitalLetter(char c);
/// The text with every small letter that has a capital in capitals.
std::string InCapitals(std::string_view text);

} // namespace tarvik::callbook
