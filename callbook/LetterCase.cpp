#include "callbook/LetterCase.h"

namespace tarvik::callbook {

namespace {

// The pairs outside the two blocks that differ by 0x20.
constexpr unsigned char kCapitalS = 0x8A, kSmallS = 0x9A;       // Š š
constexpr unsigned char kCapitalOe = 0x8C, kSmallOe = 0x9C;     // Œ œ
constexpr unsigned char kCapitalZ = 0x8E, kSmallZ = 0x9E;       // Ž ž
constexpr unsigned char kCapitalY = 0x9F, kSmallY = 0xFF;       // Ÿ ÿ
constexpr unsigned char kTimes = 0xD7, kDivide = 0xF7;          // × ÷
constexpr unsigned char kSharpS = 0xDF;                         // ß

unsigned char Byte(char c)
{
    return static_cast<unsigned char>(c);
}

} // namespace

bool IsCapitalLetter(char c)
{
    const unsigned char b = Byte(c);
    return (b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDE && b != kTimes) || b == kCapitalS || b == kCapitalOe
        || b == kCapitalZ || b == kCapitalY;
}

bool IsSmallLetter(char c)
{
    const unsigned char b = Byte(c);
    return (b >= 'a' && b <= 'z') || (b >= 0xDF && b != kDivide) || b == kSmallS || b == kSmallOe || b == kSmallZ;
}

char ToSmallLetter(char c)
{
    const unsigned char b = Byte(c);
    if (!IsCapitalLetter(c))
        return c;
    switch (b) {
    case kCapitalS: return char(kSmallS);
    case kCapitalOe: return char(kSmallOe);
    case kCapitalZ: return char(kSmallZ);
    case kCapitalY: return char(kSmallY);
    default: return char(b + 0x20);
    }
}

char ToCapitalLetter(char c)
{
    const unsigned char b = Byte(c);
    if (!IsSmallLetter(c) || b == kSharpS)
        return c;
    switch (b) {
    case kSmallS: return char(kCapitalS);
    case kSmallOe: return char(kCapitalOe);
    case kSmallZ: return char(kCapitalZ);
    case kSmallY: return char(kCapitalY);
    default: return char(b - 0x20);
    }
}

std::string InCapitals(std::string_view text)
{
    std::string s(text);
    for (char& c : s)
        c = ToCapitalLetter(c);
    return s;
}

} // namespace tarvik::callbook
