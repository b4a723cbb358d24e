#pragma once

// The texts of the locator dialog and of the position readout of map
// windows: positions in decimal degrees as the dialog holds them, converted
// to degrees-and-minutes before they become a Maidenhead locator. No Qt.

#include <optional>
#include <string>

namespace tarvik::map {

struct DecimalPosition {
    double latitude = 0;  ///< degrees, north positive
    double longitude = 0; ///< degrees, east positive
    friend bool operator==(const DecimalPosition&, const DecimalPosition&) = default;
};

/// "--&>": the locator of the two edits (decimal degrees), or nothing when
/// either is not a number or is beyond 90 (latitude) or 180 (longitude).
std::optional<std::string> LocatorFromEdits(const std::string& latitude, const std::string& longitude);

/// What is wrong with the two edits for "--&>" (which one, and what it must
/// hold), or nothing when they give a locator.
std::optional<std::string> PositionProblem(const std::string& latitude, const std::string& longitude);

/// "&<--": the position (decimal degrees) of a locator as typed (blanks
/// around it ignored, any case): a point inside its sub-square; for the four
/// characters of a square (the grid of FT8, "JO51"), the square's centre.
/// Nothing when it is neither.
std::optional<DecimalPosition> PositionFromLocator(const std::string& locator);

/// What is wrong with a typed locator (its length, or which characters are
/// out of their range), or nothing when PositionFromLocator takes it.
std::optional<std::string> LocatorProblem(const std::string& locator);

/// The locator as typed, without blanks, in capitals.
std::string CleanLocator(const std::string& locator);

/// A position as the edits show it: two decimals.
std::string FormatDecimal(double degrees);

/// "&Show on Map": a latitude that is not a number or beyond 90 degrees in
/// magnitude is 0; a longitude not a number or beyond 180 is 0.
DecimalPosition ShowOnMapPosition(const std::string& latitude, const std::string& longitude);

/// The caption of the locator map: "Locator: " with the locator and the position.
std::string LocatorMapTitle(const std::string& locator, const DecimalPosition& at);

/// The values of the position readout (Windows characters).
struct ReadoutTexts {
    std::string latitude;  ///< "52.52N  "
    std::string longitude; ///< "13.40E      " or "13.40W    "
    std::string locator;   ///< "JO62QM     "
    std::string distance;  ///< "1234km    "
    std::string azimuth;   ///< "123°     "
};

/// The readout of a point seen from a station (all in decimal degrees).
ReadoutTexts MakeReadoutTexts(const DecimalPosition& point, const DecimalPosition& station);

} // namespace tarvik::map
