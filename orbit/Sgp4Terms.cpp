#include "orbit/Sgp4Terms.h"

#include <cmath>

#include "orbit/ElementImport.h"
#include "orbit/TimeUtil.h"
#include "stream/Text.h"

namespace tarvik::orbit {

namespace {

// Line 1 columns, counted from 1.
constexpr std::size_t kCatalogueColumn = 3, kCatalogueLength = 5;
constexpr std::size_t kDotColumn = 34, kDotLength = 10;
constexpr std::size_t kDdotColumn = 45, kDdotLength = 8;
constexpr std::size_t kBstarColumn = 54, kBstarLength = 8;

constexpr std::string_view kAlphaLetters = "ABCDEFGHJKLMNPQRSTUVWXYZ"; // 10 .. 33

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view Columns(std::string_view line, std::size_t column, std::size_t length)
{
    if (column - 1 >= line.size())
        return {};
    return line.substr(column - 1, length);
}

} // namespace

std::optional<long> ParseCatalogueNumber(std::string_view field)
{
    field = stream::Trim(field, " ");
    if (field.empty() || field.size() > 5)
        return std::nullopt;
    long value = 0;
    std::size_t i = 0;
    if (!IsDigit(field[0])) {
        if (field.size() != 5)
            return std::nullopt;
        const std::size_t letter = kAlphaLetters.find(field[0]);
        if (letter == std::string_view::npos)
            return std::nullopt;
        value = static_cast<long>(letter) + 10;
        i = 1;
    }
    for (; i < field.size(); ++i) {
        if (!IsDigit(field[i]))
            return std::nullopt;
        value = value * 10 + (field[i] - '0');
    }
    return value;
}

std::optional<std::string> FormatCatalogueNumber(long number)
{
    if (number < 0 || number > kMaxCatalogueNumber)
        return std::nullopt;
    std::string digits = std::to_string(number % 10000);
    digits.insert(0, 4 - digits.size(), '0');
    const long high = number / 10000;
    if (high < 10)
        return static_cast<char>('0' + high) + digits;
    return kAlphaLetters[static_cast<std::size_t>(high - 10)] + digits;
}

std::optional<double> ParseImpliedExponent(std::string_view field)
{
    field = stream::Trim(field, " ");
    if (field.empty())
        return 0.0;
    double sign = 1.0;
    if (field.front() == '-' || field.front() == '+') {
        sign = field.front() == '-' ? -1.0 : 1.0;
        field.remove_prefix(1);
    }
    // Mantissa digits (a written decimal point is taken too), then a signed
    // exponent digit.
    const std::size_t exponentSign = field.find_last_of("+-");
    std::string_view mantissa = field.substr(0, exponentSign);
    std::string_view exponent = exponentSign == std::string_view::npos ? "" : field.substr(exponentSign);
    if (!mantissa.empty() && mantissa.front() == '.')
        mantissa.remove_prefix(1);
    if (mantissa.empty())
        return std::nullopt;
    double value = 0;
    double scale = 1.0;
    for (char c : mantissa) {
        if (!IsDigit(c))
            return std::nullopt;
        scale *= 0.1;
        value += (c - '0') * scale;
    }
    int power = 0;
    if (!exponent.empty()) {
        const auto e = ParseElementNumber(exponent);
        if (!e || *e != std::trunc(*e) || std::fabs(*e) > 99)
            return std::nullopt;
        power = static_cast<int>(*e);
    }
    return sign * value * std::pow(10.0, power);
}

std::optional<Sgp4Terms> ReadTwoLineSgp4Terms(std::string_view line1)
{
    Sgp4Terms terms;
    const auto number = ParseCatalogueNumber(Columns(line1, kCatalogueColumn, kCatalogueLength));
    const std::string_view dotText = stream::Trim(Columns(line1, kDotColumn, kDotLength), " ");
    const auto dot = dotText.empty() ? std::optional<double>(0.0) : ParseElementNumber(dotText);
    const auto ddot = ParseImpliedExponent(Columns(line1, kDdotColumn, kDdotLength));
    const auto bstar = ParseImpliedExponent(Columns(line1, kBstarColumn, kBstarLength));
    if (!number || !dot || !ddot || !bstar)
        return std::nullopt;
    terms.catalogueNumber = *number;
    terms.meanMotionDot = *dot;
    terms.meanMotionDdot = *ddot;
    terms.bstar = *bstar;
    return terms;
}

Sgp4MeanElements MakeSgp4Elements(const KeplerElements& e, const Sgp4Terms& terms)
{
    const YearAndDay epoch = SplitEpoch(e.epoch);
    Sgp4MeanElements m;
    m.epochYear = EpochFullYear(epoch.year);
    m.epochDay = epoch.day;
    m.bstar = terms.bstar;
    m.meanMotionDot = terms.meanMotionDot;
    m.meanMotionDdot = terms.meanMotionDdot;
    m.inclinationDeg = e.inclination;
    m.raanDeg = e.raan;
    m.eccentricity = e.eccentricity;
    m.argPerigeeDeg = e.argPerigee;
    m.meanAnomalyDeg = e.meanAnomaly;
    m.meanMotion = e.meanMotion;
    return m;
}

} // namespace tarvik::orbit
