// The shared line splitter and line-length guard on arbitrary bytes: no line
// holds a CR or LF, the lines and their ends add up to the input, and the
// guard finds the same overlong line however the input is cut into pieces.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "stream/TextLines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tarvik::stream;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto lines = SplitTextLines(text);
    std::size_t position = 0;
    for (const std::string_view line : lines) {
        if (line.find_first_of("\r\n") != std::string_view::npos)
            __builtin_trap();
        if (line.data() != text.data() + position)
            __builtin_trap();
        position += line.size();
        if (position == size)
            break;
        if (text[position] == '\r') {
            ++position;
            if (position < size && text[position] == '\n')
                ++position;
        } else if (text[position] == '\n') {
            ++position;
        } else {
            __builtin_trap();
        }
    }
    if (position != size)
        __builtin_trap();

    const std::size_t limit = size > 0 ? 1 + data[0] % 64 : 8;
    LineLengthGuard whole(limit);
    whole.Feed(text);
    LineLengthGuard pieces(limit);
    for (std::size_t start = 0, step = 1; start < size; start += step, step = step % 7 + 1)
        pieces.Feed(text.substr(start, step));
    if (whole.overlongLine() != pieces.overlongLine())
        __builtin_trap();
    // The guard's line number is the splitter's line (counted from 1).
    if (const auto overlong = whole.overlongLine()) {
        if (*overlong > lines.size() || lines[*overlong - 1].size() <= limit)
            __builtin_trap();
        for (std::size_t i = 0; i + 1 < *overlong; ++i)
            if (lines[i].size() > limit)
                __builtin_trap();
    } else {
        for (const std::string_view line : lines)
            if (line.size() > limit)
                __builtin_trap();
    }
    ClassifyText(text);
    return 0;
}
