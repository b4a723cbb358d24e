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
