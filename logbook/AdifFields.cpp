#include "logbook/AdifFields.h"

#include <array>
#include <charconv>
#include <cstdio>

#include "platform/DosPaths.h"
#include "stream/Text.h"

namespace tarvik::logbook {

namespace {

bool Digits(std::string_view s)
{
    if (s.empty())
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

int Number(std::string_view digits)
{
    int value = 0;
    for (char c : digits)
        value = value * 10 + (c - '0');
    return value;
}

int DaysInMonth(int year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// ADIF 3.1.4, Band enumeration.
constexpr AdifBandInfo kBands[] = {
    {"2190m", 0.1357, 0.1378}, {"630m", 0.472, 0.479},   {"560m", 0.501, 0.504},     {"160m", 1.8, 2.0},
    {"80m", 3.5, 4.0},         {"60m", 5.06, 5.45},      {"40m", 7.0, 7.3},          {"30m", 10.1, 10.15},
    {"20m", 14.0, 14.35},      {"17m", 18.068, 18.168},  {"15m", 21.0, 21.45},       {"12m", 24.890, 24.99},
    {"10m", 28.0, 29.7},       {"8m", 40.0, 45.0},       {"6m", 50.0, 54.0},         {"5m", 54.000001, 69.9},
    {"4m", 70.0, 71.0},        {"2m", 144.0, 148.0},     {"1.25m", 222.0, 225.0},    {"70cm", 420.0, 450.0},
    {"33cm", 902.0, 928.0},    {"23cm", 1240.0, 1300.0}, {"13cm", 2300.0, 2450.0},   {"9cm", 3300.0, 3500.0},
    {"6cm", 5650.0, 5925.0},   {"3cm", 10000.0, 10500.0}, {"1.25cm", 24000.0, 24250.0}, {"6mm", 47000.0, 47200.0},
    {"4mm", 75500.0, 81000.0}, {"2.5mm", 119980.0, 123000.0}, {"2mm", 134000.0, 149000.0},
    {"1mm", 241000.0, 250000.0}, {"submm", 300000.0, 7500000.0},
};

// The ASCII letters of U+00C0 to U+017F.
constexpr std::array<const char*, 192> kLatinLetters = {
    "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E",
    "I", "I", "I", "I", "D", "N", "O", "O", "O", "O", "O", "x",
    "O", "U", "U", "U", "U", "Y", "TH", "ss", "a", "a", "a", "a",
    "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",
    "d", "n", "o", "o", "o", "o", "o", "/", "o", "u", "u", "u",
    "u", "y", "th", "y", "A", "a", "A", "a", "A", "a", "C", "c",
    "C", "c", "C", "c", "C", "c", "D", "d", "D", "d", "E", "e",
    "E", "e", "E", "e", "E", "e", "E", "e", "G", "g", "G", "g",
    "G", "g", "G", "g", "H", "h", "H", "h", "I", "i", "I", "i",
    "I", "i", "I", "i", "I", "i", "IJ", "ij", "J", "j", "K", "k",
    "k", "L", "l", "L", "l", "L", "l", "L", "l", "L", "l", "N",
    "n", "N", "n", "N", "n", "n", "N", "n", "O", "o", "O", "o",
    "O", "o", "OE", "oe", "R", "r", "R", "r", "R", "r", "S", "s",
    "S", "s", "S", "s", "S", "s", "T", "t", "T", "t", "T", "t",
    "U", "u", "U", "u", "U", "u", "U", "u", "U", "u", "U", "u",
    "W", "w", "Y", "y", "Y", "Z", "z", "Z", "z", "Z", "z", "s",
};

const char* AsciiOf(char32_t c)
{
    if (c >= 0xC0 && c < 0x180)
        return kLatinLetters[c - 0xC0];
    switch (c) {
    case 0xA0: return " ";
    case 0x218: return "S";
    case 0x219: return "s";
    case 0x21A: return "T";
    case 0x21B: return "t";
    case 0x2018: case 0x2019: case 0x201A: case 0xB4: return "'";
    case 0x201C: case 0x201D: case 0x201E: case 0xAB: case 0xBB: return "\"";
    case 0x2013: case 0x2014: return "-";
    case 0x2026: return "...";
    default: return "?";
    }
}

struct ModeMapping {
    const char* logbook;
    const char* mode;
    const char* submode;
};

// The logbook's mode texts and ADIF's names for them.
constexpr ModeMapping kModes[] = {
    {"LSB", "SSB", "LSB"}, {"USB", "SSB", "USB"}, {"SSB", "SSB", ""},   {"CW", "CW", ""},
    {"FM", "FM", ""},      {"AM", "AM", ""},      {"PCKT", "PKT", ""},  {"PKT", "PKT", ""},
    {"RTTY", "RTTY", ""},  {"AMTR", "TOR", "AMTORFEC"}, {"SSTV", "SSTV", ""}, {"FT8", "FT8", ""},
    {"FT4", "MFSK", "FT4"}, {"PSK", "PSK", ""},    {"JT65", "JT65", ""}, {"ATV", "ATV", ""},
};

} // namespace

std::span<const AdifBandInfo> AdifBands()
{
    return kBands;
}

std::string AdifBand(double mhz)
{
    for (const AdifBandInfo& b : kBands)
        if (mhz >= b.lowMHz - 1e-9 && mhz <= b.highMHz + 1e-9)
            return b.name;
    return {};
}

const AdifBandInfo* FindAdifBand(std::string_view name)
{
    const std::string wanted = stream::Upper(stream::Trim(name));
    for (const AdifBandInfo& b : kBands)
        if (stream::Upper(b.name) == wanted)
            return &b;
    return nullptr;
}

std::optional<double> FrequencyValue(std::string_view text)
{
    const std::string_view t = stream::Trim(text);
    int points = 0, digits = 0;
    for (char c : t) {
        if (c == '.')
            ++points;
        else if (c >= '0' && c <= '9')
            ++digits;
        else
            return std::nullopt;
    }
    if (digits == 0 || points > 1)
        return std::nullopt;
    double v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || end != t.data() + t.size() || !(v > 0))
        return std::nullopt;
    return v;
}

std::string LogFrequency(std::string_view adifFreq)
{
    constexpr std::size_t kWidth = 10;
    std::string t(stream::Trim(adifFreq));
    if (t.size() <= kWidth || !FrequencyValue(t))
        return t.substr(0, kWidth);
    if (t.find('.') != std::string::npos) {
        while (t.back() == '0')
            t.pop_back();
        if (t.back() == '.')
            t.pop_back();
    }
    if (t.size() <= kWidth)
        return t;
    const double v = *FrequencyValue(t);
    for (int decimals = 9; decimals >= 0; --decimals) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
        if (std::string_view(buffer).size() <= kWidth)
            return buffer;
    }
    return t.substr(0, kWidth);
}

std::optional<std::string> AdifDate(std::string_view logDate, orbit::DateFormat format)
{
    std::string_view parts[3];
    std::string_view rest = stream::Trim(logDate);
    for (int i = 0; i < 3; ++i) {
        const std::size_t sep = i < 2 ? rest.find_first_of("/.-") : std::string_view::npos;
        if (i < 2 && sep == std::string_view::npos)
            return std::nullopt;
        parts[i] = rest.substr(0, sep);
        rest = i < 2 ? rest.substr(sep + 1) : std::string_view();
    }
    const bool dayFirst = format == orbit::DateFormat::DayMonthYear;
    const std::string_view dayText = dayFirst ? parts[0] : parts[1];
    const std::string_view monthText = dayFirst ? parts[1] : parts[0];
    if (!Digits(dayText) || !Digits(monthText) || !Digits(parts[2]) || dayText.size() > 2 || monthText.size() > 2
        || (parts[2].size() != 2 && parts[2].size() != 4))
        return std::nullopt;
    const int day = Number(dayText), month = Number(monthText);
    int year = Number(parts[2]);
    if (parts[2].size() == 2)
        year += year >= 57 ? 1900 : 2000;
    if (year < 1930 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return std::nullopt;
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%04d%02d%02d", year, month, day);
    return std::string(buffer);
}

std::optional<std::string> LogDate(std::string_view adifDate, orbit::DateFormat format)
{
    const std::string_view d = stream::Trim(adifDate);
    if (d.size() != 8 || !Digits(d))
        return std::nullopt;
    const int year = Number(d.substr(0, 4)), month = Number(d.substr(4, 2)), day = Number(d.substr(6, 2));
    if (year < 1930 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return std::nullopt;
    const bool dayFirst = format == orbit::DateFormat::DayMonthYear;
    const bool twoDigits = year >= 1957 && year <= 2056;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, twoDigits ? "%d/%d/%02d" : "%d/%d/%04d", dayFirst ? day : month,
                  dayFirst ? month : day, twoDigits ? year % 100 : year);
    return std::string(buffer);
}

std::optional<std::string> AdifTime(std::string_view logTime)
{
    const std::string_view t = stream::Trim(logTime);
    if (t.size() != 5 || t[2] != ':' || !Digits(t.substr(0, 2)) || !Digits(t.substr(3, 2)))
        return std::nullopt;
    if (Number(t.substr(0, 2)) > 23 || Number(t.substr(3, 2)) > 59)
        return std::nullopt;
    return std::string(t.substr(0, 2)) + std::string(t.substr(3, 2));
}

std::optional<std::string> LogTime(std::string_view adifTime)
{
    const std::string_view t = stream::Trim(adifTime);
    if ((t.size() != 4 && t.size() != 6) || !Digits(t))
        return std::nullopt;
    if (Number(t.substr(0, 2)) > 23 || Number(t.substr(2, 2)) > 59 || (t.size() == 6 && Number(t.substr(4, 2)) > 59))
        return std::nullopt;
    return std::string(t.substr(0, 2)) + ":" + std::string(t.substr(2, 2));
}

namespace {

// "5 9", "5 9 9", "5 9+10": the digits of the report with blanks between them.
bool IsSpacedReport(std::string_view r)
{
    if (r.size() < 3 || r[0] < '1' || r[0] > '5' || r[1] != ' ' || r[2] < '1' || r[2] > '9')
        return false;
    std::size_t at = 3;
    if (r.size() >= 5 && r[3] == ' ' && r[4] >= '1' && r[4] <= '9')
        at = 5;
    const std::string_view extra = r.substr(at);
    return extra.empty() || (extra[0] == '+' && Digits(extra.substr(1)));
}

bool IsPlainReport(std::string_view r)
{
    if (r.size() < 2 || r[0] < '1' || r[0] > '5' || r[1] < '1' || r[1] > '9')
        return false;
    std::size_t at = 2;
    if (r.size() >= 3 && r[2] >= '1' && r[2] <= '9')
        at = 3;
    const std::string_view extra = r.substr(at);
    return extra.empty() || (extra[0] == '+' && Digits(extra.substr(1)));
}

} // namespace

std::string AdifReport(std::string_view logReport)
{
    const std::string_view r = stream::Trim(logReport);
    if (!IsSpacedReport(r))
        return std::string(r);
    std::string out;
    for (char c : r)
        if (c != ' ')
            out += c;
    return out;
}

std::string LogReport(std::string_view adifReport)
{
    const std::string_view r = stream::Trim(adifReport);
    if (!IsPlainReport(r))
        return std::string(r);
    std::string out(1, r[0]);
    std::size_t at = 1;
    for (; at < r.size() && r[at] != '+'; ++at) {
        out += ' ';
        out += r[at];
    }
    out += r.substr(at);
    return out;
}

bool IsAsciiText(std::string_view text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
            return false;
    return true;
}

std::string AsciiForm(std::string_view utf8)
{
    std::string out;
    for (std::size_t at = 0; at < utf8.size();) {
        const auto c = platform::dos::DecodeUtf8(utf8, at);
        if (c && *c >= 0x20 && *c < 0x7F)
            out += char(*c);
        else if (c && *c < 0x20)
            out += ' ';
        else
            out += c ? AsciiOf(*c) : "?";
    }
    return out;
}

std::optional<AdifMode> AdifModeOf(std::string_view logMode)
{
    const std::string m = stream::Upper(stream::Trim(logMode));
    for (const ModeMapping& mapping : kModes)
        if (m == mapping.logbook)
            return AdifMode{mapping.mode, mapping.submode};
    return std::nullopt;
}

std::string LogMode(std::string_view modeText, std::string_view submodeText)
{
    const std::string mode = stream::Upper(stream::Trim(modeText));
    const std::string submode = stream::Upper(stream::Trim(submodeText));
    if (mode == "SSB" && (submode == "USB" || submode == "LSB"))
        return submode;
    if (mode == "PKT")
        return "PCKT";
    if (mode == "TOR" && submode.rfind("AMTOR", 0) == 0)
        return "AMTR";
    return !submode.empty() && mode == "MFSK" ? submode : mode;
}

std::optional<AdifQsl> AdifQslOf(std::string_view letter, bool received)
{
    const std::string l = stream::Upper(stream::Trim(letter));
    if (l == "B" || l == "D")
        return AdifQsl{"Y", l};
    if (l == "Y" || l == "N" || l == "R" || l == "I" || (!received && l == "Q"))
        return AdifQsl{l, ""};
    return std::nullopt;
}

std::string LogQsl(std::string_view flagText, std::string_view viaText)
{
    const std::string flag = stream::Upper(stream::Trim(flagText));
    const std::string via = stream::Upper(stream::Trim(viaText));
    if (flag == "Y" && (via == "B" || via == "D"))
        return via;
    if (flag == "V")
        return "Y";
    return flag;
}

} // namespace tarvik::logbook
