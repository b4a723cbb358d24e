#include <gtest/gtest.h>

#include <cmath>

#include "shell/core/FirstTimeSetup.h"
#include "shell/core/SettingsFile.h"
#include "tests/support/TestSupport.h"

using namespace tarvik::shell;

TEST(SettingsRead, SectionKeyMatchingAndLastLineWins)
{
    const std::string text =
        "; before any section\r\n"
        "Lat= 1\r\n"
        "[Tarvik for Windows]\r\n"
        ";Lat= 2\r\n"
        "\r\n"
        "lat=3\r\n"
        "Location= Tallinn  harbour \r\n"
        " TimeZone= 5\r\n"
        "Height = 12\r\n"
        "Notes==  x = y\r\n"
        "LAT= 4\r\n"
        "RSTin= 5 9\r\n"
        "[Logbook for Windows]\r\n"
        "DayLiteSavings:  TRUE\r\n"
        "Lat= 9\r\n";
    struct Case {
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"Lat", "4"},                          // the last line of the section wins; case ignored
        {"LOCATION", "Tallinn  harbour "},     // the rest of the line unchanged
        {"TimeZone", "nil"},                   // a blank before the key: no match
        {"Height", "12"},                      // blanks and "=" after the key skipped
        {"Notes", "x = y"},
        {"RSTin", "5 9"},
        {"DayLiteSavings", "nil"},             // only the station section is read
        {"Missing", "nil"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadSettingValue(text, c.key), c.value) << c.key;
    EXPECT_EQ(ReadSettingValue(text, "DayLiteSavings", kLogbookSection, kLogbookKeyEnd), "TRUE");

    // The header must be the whole line, exactly.
    EXPECT_EQ(ReadSettingValue("[Tarvik for Windows] \nLat= 1\n", "Lat"), "nil");
    EXPECT_EQ(ReadSettingValue("[tarvik for windows]\nLat= 1\n", "Lat"), "nil");
    EXPECT_EQ(ReadSettingValue("[Tarvik for Windows]\nLat= 1", "Lat"), "1");
    EXPECT_EQ(ReadSettingValue("", "Lat"), "nil");
}

TEST(SettingsRead, LineLevelPiecesForTheWriter)
{
    EXPECT_EQ(LineKey("Lat= 40.12"), "LAT");
    EXPECT_EQ(LineKey("Lat 40.12"), "LAT");
    EXPECT_EQ(LineKey(" Lat= 1"), " LAT");
    EXPECT_EQ(LineKey("=x"), "=X");
    EXPECT_EQ(LineKey("DayLiteSavings:  TRUE", kLogbookKeyEnd), "DAYLITESAVINGS");
    EXPECT_EQ(LineValue("DayLiteSavings:  TRUE", kLogbookKeyEnd), "TRUE");
    EXPECT_EQ(LineValue("Notes= "), "");
    EXPECT_TRUE(IsSectionStart("[Logbook for Windows]"));
    EXPECT_FALSE(IsSectionStart(" [x]"));
    EXPECT_TRUE(IsCommentOrEmpty(""));
    EXPECT_TRUE(IsCommentOrEmpty(";ex. 40.12N"));
    EXPECT_FALSE(IsCommentOrEmpty(" ;"));
    EXPECT_EQ(SplitSettingsLines("a\r\nb\n\nc"), (std::vector<std::string>{"a", "b", "", "c"}));
}

TEST(SettingsRead, NumbersBooleansAndDegreesMinutes)
{
    struct NumberCase {
        const char* text;
        double value;
    };
    const NumberCase numbers[] = {
        {"45.28", 45.28}, {"45.28 ", 45.28}, {"45.28 \t ", 45.28}, {"  -3.5", -3.5}, {".5", 0.5},
        {"12abc", 0}, {"nil", 0}, {"", 0}, {"1e2", 100}, {"5 9", 0},
    };
    for (const auto& c : numbers)
        EXPECT_DOUBLE_EQ(SettingNumber(c.text), c.value) << '"' << c.text << '"';

    for (const char* yes : {"1", "TRUE", "true", "True ", "on", "ON\t"})
        EXPECT_TRUE(SettingBool(yes)) << yes;
    for (const char* no : {"0", "FALSE", "yes", "nil", "", " TRUE", "onn"})
        EXPECT_FALSE(SettingBool(no)) << no;

    EXPECT_NEAR(DegreesMinutesToDegrees(40.12), 40.2, 1e-12);
    EXPECT_NEAR(DegreesMinutesToDegrees(-40.12), -40.2, 1e-12);
    EXPECT_NEAR(DegreesMinutesToDegrees(40.75), 41.25, 1e-12); // minutes above 59 are not checked
    EXPECT_NEAR(DegreesMinutesToDegrees(-0.30), -0.5, 1e-12);
    EXPECT_NEAR(DegreesToDegreesMinutes(40.2), 40.12, 1e-12);
    EXPECT_NEAR(DegreesToDegreesMinutes(-14.5833333333), -14.35, 1e-9);
}

TEST(SettingsRead, StationSettingsOfTheSampleFile)
{
    const auto settings = ReadStationSettings(tarvik::test::DataFile("TARVIK.INI"));
    ASSERT_TRUE(settings);
    const auto& st = settings->station;
    EXPECT_EQ(st.location, "Tallinn");
    EXPECT_NEAR(st.latitude, 59.0 + 26.0 / 60.0, 1e-12);
    EXPECT_NEAR(st.longitude, 24.75, 1e-12);
    EXPECT_NEAR(st.sinLat, std::sin(st.latitude * 0.0174532925199), 1e-12);
    EXPECT_EQ(st.heightM, 30);
    EXPECT_EQ(st.timeZoneHours, 2.0);
    EXPECT_FALSE(st.daylightSaving);
    EXPECT_EQ(settings->qso.rstIn, "5 9");
    EXPECT_EQ(settings->qso.qslOut, "N");
    EXPECT_EQ(settings->qso.notes, "");
    EXPECT_EQ(settings->qso.logbookFile, "LOGBOOK.LOG");
    EXPECT_TRUE(settings->qso.dxCountryInfo);

    // Missing keys read as "nil": text "nil", numbers 0, booleans false.
    const auto bare = StationSettingsFromText("[Tarvik for Windows]\r\nLat= -40.12\r\n");
    EXPECT_EQ(bare.station.location, "nil");
    EXPECT_NEAR(bare.station.latitude, -40.2, 1e-12);
    EXPECT_EQ(bare.station.timeZoneHours, 0);
    EXPECT_EQ(bare.qso.rstIn, "nil");
    EXPECT_FALSE(bare.qso.dxCountryInfo);
    // Long texts are cut to what memory holds.
    const auto longLocation = StationSettingsFromText("[Tarvik for Windows]\nLocation= " + std::string(200, 'x') + "\n");
    EXPECT_EQ(longLocation.station.location.size(), kLocationCapacity);

    tarvik::test::TempDir dir;
    EXPECT_FALSE(ReadStationSettings(dir / "TARVIK.INI"));
}

TEST(SettingsRead, EveryLineEndAndAByteOrderMarkReadTheStation)
{
    const std::string crlf = tarvik::test::ReadText(tarvik::test::DataFile("TARVIK.INI"));
    for (const std::string end : {"\r\n", "\n", "\r"}) {
        for (const std::string mark : {"", "\xEF\xBB\xBF"}) {
            std::string text = mark;
            for (std::size_t i = 0; i < crlf.size(); ++i) {
                if (crlf.compare(i, 2, "\r\n") == 0) {
                    text += end;
                    ++i;
                } else {
                    text += crlf[i];
                }
            }
            tarvik::test::TempDir dir;
            tarvik::test::WriteText(dir / "TARVIK.INI", text);
            const auto settings = ReadStationSettings(dir / "TARVIK.INI");
            ASSERT_TRUE(settings);
            EXPECT_EQ(settings->station.location, "Tallinn") << end.size() << mark.size();
            EXPECT_NEAR(settings->station.latitude, 59.0 + 26.0 / 60.0, 1e-12);
            EXPECT_EQ(settings->station.timeZoneHours, 2.0);
        }
    }
}

TEST(SettingsRead, FileThatIsNotSingleByteTextIsReportedAndLeftAlone)
{
    using namespace std::string_literals;
    const std::string ini = "[Tarvik for Windows]\r\nLocation= Tallinn\r\nLat= 59.26\r\n";
    std::string utf16le = "\xFF\xFE", utf16be = "\xFE\xFF", bare16;
    for (const char c : ini) {
        utf16le += c, utf16le += '\0';
        utf16be += '\0', utf16be += c;
        bare16 += c, bare16 += '\0';
    }
    const std::pair<std::string, const char*> cases[] = {
        {utf16le, "it is UTF-16 text, not text in the Windows character set"},
        {utf16be, "it is UTF-16 text, not text in the Windows character set"},
        {bare16, "it is UTF-16 text, not text in the Windows character set"},
        {ini + "\0\0\x01"s, "it holds NUL bytes and is not a text file"},
    };
    for (const auto& [content, reason] : cases) {
        tarvik::test::TempDir dir;
        const auto path = dir / "TARVIK.INI";
        tarvik::test::WriteText(path, content);
        EXPECT_FALSE(ReadStationSettings(path));
        EXPECT_EQ(SettingsTextProblem(content), reason);
        const StartupSettings startup = LoadStartupSettings(path);
        EXPECT_EQ(startup.outcome, StartupSettings::Outcome::Unreadable);
        EXPECT_EQ(startup.error, reason);
        EXPECT_EQ(tarvik::test::ReadText(path), content); // never replaced by the first-time file
    }
}
