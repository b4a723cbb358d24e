#include "orbit/AmsatReader.h"

#include "stream/TextLines.h"

namespace tarvik::orbit {

namespace {

constexpr std::string_view kSetStart = "Satellite";
constexpr std::size_t kLinesPerSet = 11;
// Lines of a set, counted from 0 after the "Satellite" line; these two are read
// past but not converted.
constexpr std::size_t kCatalogNumber = 0;
constexpr std::size_t kElementSetNumber = 2;

bool IsNumberChar(char c)
{
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'E' || c == 'e';
}

} // namespace

namespace detail {

std::optional<std::string> AmsatLineValue(std::string_view line)
{
    std::size_t i = line.find(':');
    if (i == std::string_view::npos)
        return std::nullopt;
    ++i;
    while (i < line.size() && line[i] == ' ')
        ++i;
    const std::string_view rest = line.substr(i);
    if (rest.empty())
        return std::string();
    const char first = rest.front();
    const char upper = (first >= 'a' && first <= 'z') ? static_cast<char>(first - 'a' + 'A') : first;
    if (upper >= 'A' && upper <= 'Z')
        return std::string(rest);
    std::size_t end = 1;
    while (end < rest.size() && IsNumberChar(rest[end]))
        ++end;
    return std::string(rest.substr(0, end));
}

} // namespace detail

std::vector<ElementSetReading> ReadAmsatSets(std::string_view text)
{
    const auto lines = stream::SplitTextLines(stream::SkipUtf8Bom(text));
    std::vector<ElementSetReading> sets;
    std::size_t next = 0;
    const auto readLine = [&]() -> std::string_view {
        return next < lines.size() ? lines[next++] : std::string_view();
    };
    while (next < lines.size()) {
        const std::string_view line = lines[next++];
        if (line.substr(0, kSetStart.size()) != kSetStart)
            continue;
        ElementSetReading set;
        set.name = NormaliseSatelliteName(detail::AmsatLineValue(line).value_or(""));
        bool valid = true;
        double values[kLinesPerSet] = {};
        for (std::size_t k = 0; k < kLinesPerSet; ++k) {
            const auto value = detail::AmsatLineValue(readLine());
            if (k == kCatalogNumber || k == kElementSetNumber)
                continue;
            const auto number = value ? ParseElementNumber(*value) : std::nullopt;
            if (!number)
                valid = false;
            else
                values[k] = *number;
        }
        KeplerElements& e = set.elements;
        e.epoch = values[1];
        e.inclination = values[3];
        e.raan = values[4];
        e.eccentricity = values[5];
        e.argPerigee = values[6];
        e.meanAnomaly = values[7];
        e.meanMotion = values[8];
        e.decayRate = values[9];
        e.epochRev = values[10];
        set.valid = valid && ElementsInRange(e);
        sets.push_back(std::move(set));
    }
    return sets;
}

} // namespace tarvik::orbit
