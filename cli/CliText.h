#pragma once

#include <string>
#include <string_view>

namespace tarvik::cli {

/// Text of the program's files and reports (Windows character set) as UTF-8.
std::string Cp1252ToUtf8(std::string_view text);

/// A JSON string literal (quotes included) of UTF-8 text.
std::string JsonString(std::string_view utf8);

/// The shortest decimal form that reads back to the same double; JSON has no
/// infinities or NaN, so those are written as null.
std::string JsonNumber(double value);

} // namespace tarvik::cli

namespace tarvik::cli {

/// UTF-8 (command-line arguments) to the Windows character set of the files;
/// a character the set lacks becomes "?". Bytes that are not UTF-8 pass as they are.
std::string Utf8ToCp1252(std::string_view utf8);

} // namespace tarvik::cli
