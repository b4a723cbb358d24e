/*
 * Converts text between the Windows character set and UTF-8, and writes text and numbers in a form
 * fit for a terminal or for JSON. One table serves both directions: Cp1252ToUtf8 looks a byte up
 * by index, Utf8ToCp1252 searches for the code point. The escaping functions expect UTF-8, so text
 * in the Windows set has to be converted first, as PrintableText does.
 */
#include "cli/CliText.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace tarvik::cli {

namespace {

// Code points of 0x80..0x9F; 0 where the character set leaves a gap (those
// bytes pass through as the C1 control of the same number).
constexpr char16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Writes one to three bytes and has no four-byte form, so cp must stay below 0x10000; the callers
// pass a byte or a 16-bit table entry. Example: 0x20AC gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

} // namespace

// Has no failing input, as each byte has a code point: 0x80 becomes U+20AC, 0xE9 stays U+00E9 (C3
// A9) and the gap 0x81 becomes U+0081.
std::string Cp1252ToUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (const char c : text) {
        const auto byte = static_cast<std::uint8_t>(c);
        if (byte >= 0x80 && byte < 0xA0 && kHighControls[byte - 0x80] != 0)
            AppendUtf8(out, kHighControls[byte - 0x80]);
        else
            AppendUtf8(out, byte);
    }
    return out;
}

// Decodes one character per round and maps it back to one byte. The first one that is malformed or
// has no byte ends the call with nothing, so no partial text is returned; empty input gives an
// empty string.
std::optional<std::string> Utf8ToCp1252(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b0 = static_cast<std::uint8_t>(utf8[i]);
        char32_t cp = 0;
        std::size_t length = 0;
        if (b0 < 0x80) {
            cp = b0;
            length = 1;
        } else if ((b0 & 0xE0) == 0xC0) {
            cp = b0 & 0x1F;
            length = 2;
        } else if ((b0 & 0xF0) == 0xE0) {
            cp = b0 & 0x0F;
            length = 3;
        } else if ((b0 & 0xF8) == 0xF0) {
            cp = b0 & 0x07;
            length = 4;
        } else {
            return std::nullopt;
        }
        // Has to precede the loop below, which reads the following length - 1 bytes.
        if (i + length > utf8.size())
            return std::nullopt;
        for (std::size_t k = 1; k < length; ++k) {
            const auto b = static_cast<std::uint8_t>(utf8[i + k]);
            if ((b & 0xC0) != 0x80)
                return std::nullopt;
            cp = (cp << 6) | (b & 0x3F);
        }
        // Lowest code point that needs each length, indexed by length. C1 81 decodes to 0x41,
        // which is below 0x80, and is refused.
        const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < smallest[length])
            return std::nullopt; // overlong form
        i += length;
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            out += static_cast<char>(cp);
            continue;
        }
        bool found = false;
        for (std::size_t k = 0; k < 32; ++k) {
            // The second test sends a gap back to its own byte, so U+0081 returns to 0x81. U+0080
            // is refused, because that slot holds U+20AC.
            if (kHighControls[k] == cp || (kHighControls[k] == 0 && cp == 0x80 + k)) {
                out += static_cast<char>(0x80 + k);
                found = true;
                break;
            }
        }
        if (!found)
            return std::nullopt;
    }
    return out;
}

// Line feeds and tabs are escaped as well (\x0a, \x09). Other bytes are copied without checking
// that they form valid UTF-8.
std::string EscapeControls(std::string_view utf8)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(utf8.size());
    const auto escape = [&out](unsigned value) {
        out += "\\x";
        out += kHex[(value >> 4) & 15];
        out += kHex[value & 15];
    };
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<std::uint8_t>(utf8[i]);
        if (byte < 0x20 || byte == 0x7F) {
            escape(byte);
        } else if (byte == 0xC2 && i + 1 < utf8.size() && static_cast<std::uint8_t>(utf8[i + 1]) >= 0x80
                   && static_cast<std::uint8_t>(utf8[i + 1]) < 0xA0) {
            // In UTF-8 these controls are C2 followed by a byte equal to the code point, so the
            // second byte alone gives the number: C2 85 becomes \x85. The ++i keeps that byte from
            // being handled again.
            escape(static_cast<std::uint8_t>(utf8[++i])); // U+0080..U+009F
        } else {
            out += static_cast<char>(byte);
        }
    }
    return out;
}

// Conversion has to come first: a lone 0x81 is recognised as a control only once it has become C2
// 81.
std::string PrintableText(std::string_view cp1252) { return EscapeControls(Cp1252ToUtf8(cp1252)); }

std::string JsonString(std::string_view utf8)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    const auto escape = [&out](unsigned value) {
        out += "\\u00";
        out += kHex[(value >> 4) & 15];
        out += kHex[value & 15];
    };
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        const auto byte = static_cast<std::uint8_t>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7F) {
            escape(byte);
        } else if (byte == 0xC2 && i + 1 < utf8.size() && static_cast<std::uint8_t>(utf8[i + 1]) >= 0x80
                   && static_cast<std::uint8_t>(utf8[i + 1]) < 0xA0) {
            escape(static_cast<std::uint8_t>(utf8[++i])); // C1 controls, U+0080..U+009F
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string JsonNumber(double value)
{
    if (!std::isfinite(value))
        return "null";
    char buffer[64];
    // to_chars ignores the locale, so the decimal separator is a dot as JSON requires. It writes
    // no terminator, hence the string is built from the range up to `end`.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc())
        return "null";
    return std::string(buffer, end);
}

} // namespace tarvik::cli

