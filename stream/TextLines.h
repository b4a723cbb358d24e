#pragma once

// Line splitting and the first checks on a text file read from disk, shared by
// every reader of the program's text files (element files, the settings file,
// prefix tables, logbooks). No Qt.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace tarvik::stream {

/// The longest line a text file of the program may hold, line end not counted.
/// A reader that meets a longer one stops: the file is not what it should be.
inline constexpr std::size_t kMaxTextLineLength = 1024;

/// Splits text into lines at CR LF, LF or a lone CR, whichever the file uses
/// (or a mix of them). A last line without an end is kept; nothing after a
/// final line end is not a line, so "a\r\n" is one line and "" none.
std::vector<std::string_view> SplitTextLines(std::string_view text);

/// The text without a leading UTF-8 byte-order mark (EF BB BF).
std::string_view SkipUtf8Bom(std::string_view text);

/// What a file's bytes are, as far as a reader of single-byte text can tell.
enum class TextKind {
    SingleByte, ///< text in the Windows character set (or plain ASCII)
    Utf16,      ///< UTF-16, by its byte-order mark or by the NUL in every other byte
    Binary,     ///< holds NUL bytes: not a text file
};

/// Looks at the bytes (after a UTF-8 byte-order mark) to tell a single-byte
/// text file from UTF-16 and from binary data.
TextKind ClassifyText(std::string_view text);

/// Incremental check of the line length while a file is read in pieces.
class LineLengthGuard {
public:
    explicit LineLengthGuard(std::size_t limit = kMaxTextLineLength) : m_limit(limit) {}

    /// Feeds the next piece of the file; false once a line has gone past the
    /// limit (and from then on).
    bool Feed(std::string_view piece);

    /// The line (counted from 1) that went past the limit, if any.
    std::optional<std::size_t> overlongLine() const { return m_overlong; }

private:
    std::size_t m_limit;
    std::size_t m_lineLength = 0;
    std::size_t m_line = 1;
    bool m_afterCr = false;
    std::optional<std::size_t> m_overlong;
};

} // namespace tarvik::stream
