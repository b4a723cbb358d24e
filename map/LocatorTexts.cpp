#include "map/LocatorTexts.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "map/StationEditor.h"
#include "orbit/Geodesy.h"

namespace tarvik::map {

namespace {

std::optional<double> InRange(const std::string& text, double limit)
{
    const auto value = ParseNumber(text);
    if (!value || std::fabs(*value) > limit)
        return std::nullopt;
    return value;
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Fixed(double value, int decimals)
{
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

} // namespace

std::optional<std::string> LocatorFromEdits(const std::string& latitude, const std::string& longitude)
{
    const auto lat = InRange(latitude, 90);
    const auto lon = InRange(longitude, 180);
    if (!lat || !lon)
        return std::nullopt;
    // The edits hold decimal degrees; the locator is made from D.MM.
    return orbit::LocatorOfDegrees(*lat, *lon);
}

std::optional<std::string> PositionProblem(const std::string& latitude, const std::string& longitude)
{
    const auto problem = [](const std::string& text, double limit, const char* what, const char* sides) {
        const auto value = ParseNumber(text);
        std::string typed = text;
        while (!typed.empty() && typed.front() == ' ')
            typed.erase(typed.begin());
        while (!typed.empty() && typed.back() == ' ')
            typed.pop_back();
        if (typed.empty())
            return std::optional<std::string>("Enter the " + Lower(what) + ".");
        if (!value || std::fabs(*value) > limit)
            return std::optional<std::string>(std::string(what) + " \"" + typed + "\" is not a number of degrees from -"
                                              + Fixed(limit, 0) + " to " + Fixed(limit, 0) + " (" + sides + ").");
        return std::optional<std::string>();
    };
    if (auto p = problem(latitude, 90, "Latitude", "south negative, north positive"))
        return p;
    return problem(longitude, 180, "Longitude", "west negative, east positive");
}

std::string CleanLocator(const std::string& locator)
{
    std::string text;
    for (char c : locator)
        if (c != ' ' && c != '\t')
            text.push_back(char(std::toupper(static_cast<unsigned char>(c))));
    return text;
}

std::optional<std::string> LocatorProblem(const std::string& locator)
{
    const std::string text = CleanLocator(locator);
    if (text.empty())
        return "Enter a locator: 6 characters such as JO62QM, or the 4 of its square, JO62.";
    const std::string quoted = "\"" + text + "\" is not a locator: ";
    if (text.size() != 6 && text.size() != 4)
        return quoted + "a locator has 6 characters (such as JO62QM), or the 4 of its square (JO62).";
    const auto between = [&](std::size_t at, char first, char last) {
        return text[at] >= first && text[at] <= last && text[at + 1] >= first && text[at + 1] <= last;
    };
    if (!between(0, 'A', 'R'))
        return quoted + "its first two letters must lie between A and R.";
    if (!between(2, '0', '9'))
        return quoted + "its third and fourth characters must be digits.";
    if (text.size() == 6 && !between(4, 'A', 'X'))
        return quoted + "its last two letters must lie between A and X.";
    return std::nullopt;
}

std::optional<DecimalPosition> PositionFromLocator(const std::string& locator)
{
    if (LocatorProblem(locator))
        return std::nullopt;
    const std::string text = CleanLocator(locator);
    if (text.size() == 4) {
        // The centre of the square: 1 degree east and half a degree north of its corner.
        return DecimalPosition{-90.0 + (text[1] - 'A') * 10 + (text[3] - '0') + 0.5,
                               -180.0 + (text[0] - 'A') * 20 + (text[2] - '0') * 2 + 1.0};
    }
    const orbit::LocatorPosition at = orbit::LocatorToLatLon(text);
    return DecimalPosition{orbit::DegreesMinutesToDegrees(at.latitudeDmm),
                           orbit::DegreesMinutesToDegrees(at.longitudeDmm)};
}

std::string FormatDecimal(double degrees)
{
    return Fixed(degrees, 2);
}

DecimalPosition ShowOnMapPosition(const std::string& latitude, const std::string& longitude)
{
    return {InRange(latitude, 90).value_or(0.0), InRange(longitude, 180).value_or(0.0)};
}

std::string LocatorMapTitle(const std::string& locator, const DecimalPosition& at)
{
    return "Locator: " + locator + "  " + Fixed(std::fabs(at.latitude), 2) + (at.latitude < 0 ? "S " : "N ")
        + Fixed(std::fabs(at.longitude), 2) + (at.longitude < 0 ? "W" : "E");
}

ReadoutTexts MakeReadoutTexts(const DecimalPosition& point, const DecimalPosition& station)
{
    ReadoutTexts t;
    t.latitude = Fixed(std::fabs(point.latitude), 2) + (point.latitude < 0 ? "S  " : "N  ");
    t.longitude = Fixed(std::fabs(point.longitude), 2) + (point.longitude < 0 ? "W    " : "E      ");
    t.locator = orbit::LocatorOfDegrees(point.latitude, point.longitude) + "     ";
    const orbit::GreatCircleResult gc =
        orbit::GreatCircle(station.latitude, station.longitude, point.latitude, point.longitude);
    t.distance = Fixed(gc.distanceKm, 0) + "km    ";
    // A bearing just west of north rounds to 0, not 360.
    const double azimuth = std::round(gc.bearingDeg) >= 360 ? 0.0 : gc.bearingDeg;
    t.azimuth = Fixed(azimuth, 0) + "\xB0     ";
    return t;
}

} // namespace tarvik::map
