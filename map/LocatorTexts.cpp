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

std::optional<DecimalPosition> PositionFromLocator(const std::string& locator)
{
    std::string text;
    for (char c : locator)
        if (c != ' ' && c != '\t')
            text.push_back(char(std::toupper(static_cast<unsigned char>(c))));
    if (!orbit::IsValidLocator(text))
        return std::nullopt;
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
