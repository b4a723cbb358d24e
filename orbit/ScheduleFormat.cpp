#include "orbit/ScheduleFormat.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <vector>

namespace tarvik::orbit {

namespace {

std::string TwoDigits(int v)
{
    std::string s(2, '0');
    s[0] = static_cast<char>('0' + (v / 10) % 10);
    s[1] = static_cast<char>('0' + v % 10);
    return s;
}

/// The decimal digits of |x| with `fraction` digits after the point, rounded
/// at the last of them (the exact binary value, as printf gives it).
std::string ExactDigits(double magnitude, int fraction)
{
    std::vector<char> buffer(static_cast<std::size_t>(fraction) + 400);
    const auto [end, ec] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude, std::chars_format::fixed, fraction);
    if (ec != std::errc()) {
        std::snprintf(buffer.data(), buffer.size(), "%.*f", fraction, magnitude);
        return std::string(buffer.data());
    }
    return std::string(buffer.data(), end);
}

} // namespace

std::string Str(double x, int width, int decimals)
{
    if (!std::isfinite(x)) {
        std::string text = std::isnan(x) ? "NAN" : (x < 0 ? "-INF" : "INF");
        return text.size() < static_cast<std::size_t>(width)
            ? std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text
            : text;
    }
    if (decimals < 0)
        decimals = 0;
    const bool negative = std::signbit(x);
    const double magnitude = std::fabs(x);

    // Digits up to one place past the last shown one, not rounded: 60 places
    // are exact unless a long run of 9s follows, then take every digit.
    constexpr int kGuard = 60;
    std::string digits = ExactDigits(magnitude, decimals + kGuard);
    const std::size_t point = digits.find('.');
    const std::string_view tail = std::string_view(digits).substr(point + 1 + decimals + 1);
    if (tail.find_first_not_of('9') == std::string_view::npos)
        digits = ExactDigits(magnitude, decimals + 1100);
    const std::size_t dot = digits.find('.');
    const char roundDigit = digits[dot + 1 + static_cast<std::size_t>(decimals)];

    // Kept digits without the point, then rounded half away from zero.
    std::string kept = digits.substr(0, dot) + digits.substr(dot + 1, static_cast<std::size_t>(decimals));
    if (roundDigit >= '5') {
        std::size_t i = kept.size();
        while (i > 0) {
            --i;
            if (kept[i] == '9') {
                kept[i] = '0';
            } else {
                ++kept[i];
                break;
            }
            if (i == 0)
                kept.insert(kept.begin(), '1');
        }
    }
    std::string text = kept.substr(0, kept.size() - static_cast<std::size_t>(decimals));
    if (decimals > 0)
        text += '.' + kept.substr(kept.size() - static_cast<std::size_t>(decimals));
    if (negative)
        text.insert(text.begin(), '-');
    if (text.size() < static_cast<std::size_t>(width))
        text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    return text;
}

std::string FormatReportDate(const CalendarTime& t, DateFormat format)
{
    const std::string day = TwoDigits(t.day);
    const std::string month = TwoDigits(t.month);
    const std::string year = std::to_string(t.year);
    return format == DateFormat::DayMonthYear ? day + "/" + month + "/" + year
                                              : month + "/" + day + "/" + year;
}

std::string FormatReportTime(const CalendarTime& t) { return TwoDigits(t.hour) + ":" + TwoDigits(t.minute); }

std::string FormatAzimuth(double azimuth) { return Str(azimuth, 5, 1) + kDegreeSign; }

std::string FormatElevation(double elevation) { return Str(elevation, 4, 1) + kDegreeSign; }

std::string FormatDuration(int hours, int minutes)
{
    // A pass of a hundred hours or more (a satellite far out, or the sun near a
    // pole) keeps all its hours.
    const std::string h = hours >= 100 ? std::to_string(hours) : TwoDigits(hours);
    return h + ":" + TwoDigits(minutes);
}

} // namespace tarvik::orbit
