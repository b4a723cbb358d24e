#pragma once

// The small text helpers every reader of the program's files uses: trimming
// and ASCII upper case. Only ASCII letters change case: the Windows
// character set's letters above 0x7F stay as they are (the files compare
// keys, calls and field names in ASCII). No Qt.

#include <string>
#include <string_view>

namespace tarvik::stream {

/// Blanks and tabs, what most fields are trimmed of.
inline constexpr std::string_view kBlanksAndTabs = " \t";
/// Blanks, tabs and line ends.
inline constexpr std::string_view kWhiteSpace = " \t\r\n";

/// text without the leading characters that are in chars.
std::string_view TrimLeft(std::string_view text, std::string_view chars = kBlanksAndTabs);
/// text without the trailing characters that are in chars.
std::string_view TrimRight(std::string_view text, std::string_view chars = kBlanksAndTabs);
/// text without the leading and trailing characters that are in chars.
std::string_view Trim(std::string_view text, std::string_view chars = kBlanksAndTabs);

/// c with a-z made A-Z; every other byte as it is.
constexpr char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
/// text with a-z made A-Z; every other byte as it is.
std::string Upper(std::string_view text);

} // namespace tarvik::stream
