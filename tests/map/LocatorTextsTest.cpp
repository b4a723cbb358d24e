// The conversions of the locator dialog and the readout texts.

#include <gtest/gtest.h>

#include "map/LocatorTexts.h"

namespace tarvik::map {
namespace {

TEST(LocatorTexts, EditsInDecimalDegreesGiveTheirLocator)
{
    struct Case {
        const char* lat;
        const char* lon;
        std::optional<std::string> locator;
    };
    // Worked for the first pair: 13.40 + 180 = 193.4 gives field J, then 6 whole two-degree
    // squares with 1.4 degrees over, and 1.4 * 12 = 16.8 selects sub-square Q. Out-of-range,
    // non-numeric and empty text gives no locator.
    const Case cases[] = {
        {"52.52", "13.40", "JO62QM"},   // Berlin: decimal degrees, not 52 deg 52 min
        {"-33.87", "151.21", "QF56OD"}, // Sydney
        {"40.75", "-73.99", "FN30AS"},  // New York
        {" 0 ", "0", "JJ00AA"},
        {"95", "10", std::nullopt},
        {"10", "-181", std::nullopt},
        {"x", "10", std::nullopt},
        {"", "10", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lat) + " " + c.lon);
        EXPECT_EQ(LocatorFromEdits(c.lat, c.lon), c.locator);
    }
}

TEST(LocatorTexts, LocatorGivesAPositionInsideItsSubSquare)
{
    const auto at = PositionFromLocator(" jo62qm ");
    ASSERT_TRUE(at);
    EXPECT_NEAR(at->latitude, 52.52, 0.05);
    EXPECT_NEAR(at->longitude, 13.40, 0.05);
    EXPECT_EQ(LocatorFromEdits(FormatDecimal(at->latitude), FormatDecimal(at->longitude)), "JO62QM");
    EXPECT_FALSE(PositionFromLocator("ZZ99ZZ"));
    EXPECT_FALSE(PositionFromLocator(""));
    // A square alone (the grid of FT8) is its centre.
    EXPECT_EQ(PositionFromLocator("jo62"), (DecimalPosition{52.5, 13.0}));
    EXPECT_EQ(PositionFromLocator("AA00"), (DecimalPosition{-89.5, -179.0}));
    EXPECT_EQ(PositionFromLocator("RR99"), (DecimalPosition{89.5, 179.0}));
}

TEST(LocatorTexts, BadInputIsToldWhatIsWrong)
{
    struct Case {
        const char* locator;
        std::optional<std::string> problem;
    };
    const Case cases[] = {
        {"JO62QM", std::nullopt},
        {" jo62 ", std::nullopt},
        {"ZZ99ZZ", "\"ZZ99ZZ\" is not a locator: its first two letters must lie between A and R."},
        {"JO62Q", "\"JO62Q\" is not a locator: a locator has 6 characters (such as JO62QM), or the 4 of its square (JO62)."},
        {"JOA2QM", "\"JOA2QM\" is not a locator: its third and fourth characters must be digits."},
        {"JO62QY", "\"JO62QY\" is not a locator: its last two letters must lie between A and X."},
        {"", "Enter a locator: 6 characters such as JO62QM, or the 4 of its square, JO62."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LocatorProblem(c.locator), c.problem) << c.locator;
    EXPECT_EQ(PositionProblem("52.52", "-13.40"), std::nullopt);
    EXPECT_EQ(PositionProblem("95", "10"),
              "Latitude \"95\" is not a number of degrees from -90 to 90 (south negative, north positive).");
    EXPECT_EQ(PositionProblem("10", "east"),
              "Longitude \"east\" is not a number of degrees from -180 to 180 (west negative, east positive).");
    EXPECT_EQ(PositionProblem(" ", "10"), "Enter the latitude.");
}

TEST(LocatorTexts, ShowOnMapTakesZeroForWhatIsNotAPosition)
{
    // Each coordinate falls back on its own: the latitude 95 becomes 0 while the valid longitude
    // 10.5 is kept.
    EXPECT_EQ(ShowOnMapPosition("95", "10.5"), (DecimalPosition{0, 10.5}));
    EXPECT_EQ(ShowOnMapPosition("-45", "200"), (DecimalPosition{-45, 0}));
    EXPECT_EQ(ShowOnMapPosition("abc", ""), (DecimalPosition{0, 0}));
    EXPECT_EQ(LocatorMapTitle("JO62QM", {52.52, -13.4}), "Locator: JO62QM  52.52N 13.40W");
}

TEST(LocatorTexts, ReadoutShowsThePointAndItsWayFromTheStation)
{
    const ReadoutTexts t = MakeReadoutTexts({-33.87, 151.21}, {52.52, 13.40});
    EXPECT_EQ(t.latitude, "33.87S  ");
    EXPECT_EQ(t.longitude, "151.21E      ");
    EXPECT_EQ(t.locator, "QF56OD     ");
    EXPECT_EQ(t.distance.substr(0, 3), "160"); // about 16,000 km
    EXPECT_EQ(t.distance.substr(t.distance.size() - 6), "km    ");
    EXPECT_EQ(t.azimuth.back(), ' ');
    EXPECT_NE(t.azimuth.find('\xB0'), std::string::npos);
    EXPECT_EQ(MakeReadoutTexts({10, -20}, {10, -20}).longitude, "20.00W    ");
    // Seen from the station, the point is just west of north at about 359.94 degrees, which rounds
    // to 360 and must read 0. The degree sign has to be the single byte B0 right after the digit,
    // with no UTF-8 lead byte.
    EXPECT_EQ(MakeReadoutTexts({10, -20.01}, {0, -20}).azimuth.substr(0, 2), "0\xB0"); // not 360
}

} // namespace
} // namespace tarvik::map
