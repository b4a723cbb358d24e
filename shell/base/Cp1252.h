#pragma once

// Text in files is Windows code page 1252; the windows show QString. These
// convert at the edge. Bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D, which the code
// page leaves undefined, map to the control characters of the same number and
// back, so any byte string survives a round trip.

#include <QString>
#include <string>
#include <string_view>

namespace tarvik::shell {

QString FromCp1252(std::string_view bytes);

/// Characters outside the code page become '?'.
std::string ToCp1252(const QString& text);

} // namespace tarvik::shell
