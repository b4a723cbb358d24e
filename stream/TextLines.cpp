/*
 * Splits text held in memory into lines, tells single-byte text from UTF-16 and binary data, and
 * watches line length while a file arrives in pieces. The lines and the text without its mark are
 * views into the caller's buffer, which must outlive them. LineLengthGuard alone keeps state
 * between calls, and it counts CR LF, LF and a lone CR as line ends just as the splitter does.
 */
#include "stream/TextLines.h"

namespace tarvik::stream {

std::vector<std::string_view> SplitTextLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            ++i;
            continue;
        }
        lines.push_back(text.substr(start, i - start));
        // CR LF is taken as one end: in "a\r\nb" the CR at index 1 moves i to 3, so no empty line
        // appears between a and b.
        i += (c == '\r' && i + 1 < size && text[i + 1] == '\n') ? 2 : 1;
        start = i;
    }
    if (start < size)
        lines.push_back(text.substr(start));
    return lines;
}

std::string_view SkipUtf8Bom(std::string_view text)
{
    if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF
        && static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF)
        text.remove_prefix(3);
    return text;
}

TextKind ClassifyText(std::string_view text)
{
    text = SkipUtf8Bom(text);
    if (text.size() >= 2) {
        const auto b0 = static_cast<unsigned char>(text[0]);
        const auto b1 = static_cast<unsigned char>(text[1]);
        if ((b0 == 0xFF && b1 == 0xFE) || (b0 == 0xFE && b1 == 0xFF))
            return TextKind::Utf16;
    }
    // Without a mark, UTF-16 text of the Latin alphabet has a NUL in every
    // other byte; any other NUL makes the file binary.
    std::size_t nulEven = 0, nulOdd = 0;
    const std::size_t sample = text.size() < 4096 ? text.size() : 4096;
    for (std::size_t i = 0; i < sample; ++i)
        if (text[i] == '\0')
            ++(i % 2 == 0 ? nulEven : nulOdd);
    if (sample >= 2) {
        // Rounding down admits an odd sample: "a\0b\0c" has 5 bytes, half is 2, and its 2 NULs at
        // odd offsets suffice.
        const std::size_t half = sample / 2;
        if ((nulEven >= half && nulOdd == 0) || (nulOdd >= half && nulEven == 0))
            return TextKind::Utf16;
    }
    if (nulEven + nulOdd > 0 || text.find('\0', sample) != std::string_view::npos)
        return TextKind::Binary;
    return TextKind::SingleByte;
}

bool LineLengthGuard::Feed(std::string_view piece)
{
    if (m_overlong)
        return false;
    for (const char c : piece) {
        if (c == '\n') {
            // After a CR this LF is the second half of one line end, already counted, even if the
            // CR closed the previous piece.
            if (!m_afterCr)
                ++m_line;
            m_lineLength = 0;
            m_afterCr = false;
        } else if (c == '\r') {
            ++m_line;
            m_lineLength = 0;
            m_afterCr = true;
        } else {
            m_afterCr = false;
            if (++m_lineLength > m_limit) {
                m_overlong = m_line;
                return false;
            }
        }
    }
    return true;
}

} // namespace tarvik::stream
