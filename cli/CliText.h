#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarvik::cli {

/// Text of the program's files and reports (Windows character set) as UTF-8.
std::string Cp1252ToUtf8(std::string_view text);

/// UTF-8 text (a name typed on the command line) in the Windows character set;
/// nothing when it is not valid UTF-8 or holds a character that set lacks.
std::optional<std::string> Utf8ToCp1252(std::string_view utf8);

/// UTF-8 text with its control characters (C0, DEL and C1) written as \xNN,
/// so that text from a file cannot drive the terminal.
std::string EscapeControls(std::string_view utf8);

/// Text of the program's files as printable UTF-8: Cp1252ToUtf8, then EscapeControls.
std::string PrintableText(std::string_view cp1252);

/// A JSON string literal (quotes included) of UTF-8 text.
std::string JsonString(std::string_view utf8);

/// The shortest decimal form that reads back to the same double; JSON has no
/// infinities or NaN, so those are written as null.
std::string JsonNumber(double value);

} // namespace tarvik::cli

