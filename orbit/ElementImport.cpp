#include "orbit/ElementImport.h"

#include <charconv>
#include <cmath>

namespace tarvik::orbit {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool InRange(double v, double low, double high) { return v >= low && v <= high; }

std::optional<int> ParseDialogInteger(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    text.remove_prefix(i);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

} // namespace

std::string InvalidElementCaption(const std::string& name) { return "Satellite: " + name; }

std::optional<double> ParseElementNumber(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    const std::size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t digits = 0;
    while (i < text.size() && IsDigit(text[i]))
        ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        std::size_t expDigits = 0;
        while (i < text.size() && IsDigit(text[i]))
            ++i, ++expDigits;
        if (expDigits == 0)
            return std::nullopt;
    }
    if (i != text.size())
        return std::nullopt;

    // from_chars does not take a leading '+'; it does take ".5" and "5.".
    std::string number(text.substr(start));
    if (number.front() == '+')
        number.erase(0, 1);
    double value = 0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (ec != std::errc() || end != number.data() + number.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string NormaliseSatelliteName(std::string_view raw)
{
    while (!raw.empty() && raw.back() == ' ')
        raw.remove_suffix(1);
    std::string name(raw.substr(0, SatelliteRecord::kNameCapacity));
    for (std::size_t i = 0; i < name.size(); ++i) {
        char& c = name[i];
        if (i == 0) {
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        } else if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return name;
}

bool ElementsInRange(const KeplerElements& e)
{
    return InRange(e.epoch, 0, 999999) && InRange(e.meanAnomaly, -361, 361)
        && InRange(e.inclination, -361, 361) && InRange(e.argPerigee, -361, 361)
        && InRange(e.raan, -361, 361) && InRange(e.eccentricity, 0, 0.9999)
        && InRange(e.meanMotion, 0, 100) && InRange(e.decayRate, -1, 1)
        && InRange(e.epochRev, 0, 99999);
}

SatelliteRecord NewElementRecord(const std::string& name, const KeplerElements& elements)
{
    SatelliteRecord record;
    record.name = name;
    record.elements = elements;
    record.beaconMHz = 0;
    record.attitudeLat = kNoAttitude;
    record.attitudeLon = kNoAttitude;
    record.modes = {};
    return record;
}

double DialogEpoch(int year, double day)
{
    const double yy = std::trunc((year / 100.0 - std::trunc(year / 100.0)) * 100.0 + 0.1);
    return yy * 1000.0 + day;
}

std::optional<SatelliteRecord> ElementsFromDialog(const ElementFieldTexts& f)
{
    const auto year = ParseDialogInteger(f.year);
    const auto day = ParseElementNumber(f.day);
    if (!year || *year < 0 || *year > 9999 || !day || !InRange(*day, 0, 366))
        return std::nullopt;
    KeplerElements e;
    e.epoch = DialogEpoch(*year, *day);
    const std::pair<const std::string*, double*> fields[] = {
        {&f.meanAnomaly, &e.meanAnomaly}, {&f.meanMotion, &e.meanMotion},
        {&f.inclination, &e.inclination}, {&f.eccentricity, &e.eccentricity},
        {&f.argPerigee, &e.argPerigee},   {&f.raan, &e.raan},
        {&f.epochRev, &e.epochRev},       {&f.decayRate, &e.decayRate},
    };
    for (const auto& [text, target] : fields) {
        const auto value = ParseElementNumber(*text);
        if (!value)
            return std::nullopt;
        *target = *value;
    }
    if (!ElementsInRange(e))
        return std::nullopt;
    return NewElementRecord(NormaliseSatelliteName(f.name), e);
}

} // namespace tarvik::orbit
