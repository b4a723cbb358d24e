/*
 * Checks how TARVIK.INI is created, read and rewritten, without any dialogs. The text functions
 * take the whole file as a string and return the changed one, so most rules are tested as before
 * and after pairs. The file functions are run in temporary folders, where a new version goes
 * through TARVIK.NEW and a failed write must leave the old file alone. Values are also read back,
 * to keep the writer and the reader in agreement.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "shell/core/FirstTimeSetup.h"
#include "shell/core/SettingsFile.h"
#include "shell/core/SettingsWriter.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;
using namespace tarvik::shell;
using tarvik::test::ReadText;
using tarvik::test::TempDir;
using tarvik::test::WriteText;

namespace {

// Written out in full as a fixed reference, so that a change to the generated text cannot pass
// unnoticed. The blank after "Notes=" and the empty lines belong to the 28 lines.
const char* const kFirstTimeFile =
    "[Tarvik for Windows]\r\n"
    ";ex. 40.12N is written as  40.12\r\n"
    ";ex. 40.12S is written as -40.12\r\n"
    ";ex. 14.36E is written as  14.35\r\n"
    ";ex. 14.35W is written as -14.35\r\n"
    "Location= qth\r\n"
    "Lat= 0\r\n"
    "Long= 0\r\n"
    "Height= 0\r\n"
    "\r\n"
    ";time relative to GMT\r\n"
    "TimeZone= 0\r\n"
    "DayLiteSavings= FALSE\r\n"
    "\r\n"
    ";Log default values\r\n"
    "RSTin= 5 9\r\n"
    "RSTout= 5 9\r\n"
    "QSLin= N\r\n"
    "QSLout= N\r\n"
    "Notes= \r\n"
    "\r\n"
    "FileName1= LOGBOOK.LOG\r\n"
    "\r\n"
    "; If you want a FASTER response when adding a call to the log, DISABLE this option\r\n"
    "DXCountryInfo= TRUE\r\n"
    "\r\n"
    "WelcomePhrase= 1\r\n"
    "\r\n";

} // namespace

// Creating the file and reading it are separate paths that differ in one value: a first start
// returns dxCountryInfo as false for the setup dialog, while the file it writes says TRUE and
// reads back as true.
TEST(FirstTimeSetup, WritesTheTwentyEightLinesByteForByte)
{
    EXPECT_EQ(FirstTimeSettingsText(), kFirstTimeFile);
    EXPECT_EQ(SplitSettingsLines(FirstTimeSettingsText()).size(), 28u);

    TempDir dir;
    const auto ini = dir / "TARVIK.INI";
    const auto startup = LoadStartupSettings(ini);
    EXPECT_EQ(startup.outcome, StartupSettings::Outcome::Created);
    EXPECT_EQ(ReadText(ini), kFirstTimeFile);
    EXPECT_FALSE(fs::exists(dir / "TARVIK.NEW"));
    EXPECT_EQ(startup.settings.station.location, "qth");
    EXPECT_EQ(startup.settings.qso.rstIn, "5 9");
    EXPECT_FALSE(startup.settings.qso.dxCountryInfo); // the setup dialog's box starts unchecked

    // The first-time file reads back as the defaults it stands for.
    const auto read = StationSettingsFromText(kFirstTimeFile);
    EXPECT_EQ(read.station.location, "qth");
    EXPECT_EQ(read.qso.notes, "");
    EXPECT_EQ(read.qso.logbookFile, "LOGBOOK.LOG");
    EXPECT_TRUE(read.qso.dxCountryInfo);
}

// The outcome depends on whether something of that name exists, not on whether reading works, so a
// file the user already has is not replaced by defaults. The value 40.51 reads as 40 + 51/60 =
// 40.85 degrees.
TEST(FirstTimeSetup, RunsOnlyWhenTheFileDoesNotExist)
{
    TempDir dir;
    const auto ini = dir / "TARVIK.INI";
    WriteText(ini, "[Tarvik for Windows]\r\nLocation= Napoli\r\nLat= 40.51\r\n");
    auto startup = LoadStartupSettings(ini);
    EXPECT_EQ(startup.outcome, StartupSettings::Outcome::Read);
    EXPECT_EQ(startup.settings.station.location, "Napoli");
    EXPECT_NEAR(startup.settings.station.latitude, 40.85, 1e-9);

    // Something of that name that cannot be read is reported, never replaced.
    const auto blocked = dir / "blocked";
    fs::create_directories(blocked / "TARVIK.INI");
    startup = LoadStartupSettings(blocked / "TARVIK.INI");
    EXPECT_EQ(startup.outcome, StartupSettings::Outcome::Unreadable);
    EXPECT_FALSE(startup.error.empty());
    EXPECT_TRUE(fs::is_directory(blocked / "TARVIK.INI"));
    EXPECT_FALSE(fs::exists(blocked / "TARVIK.NEW"));
    EXPECT_EQ(startup.settings.station.location, "qth"); // runs on defaults
}

TEST(SettingsWriter, ReplacesTheKeyAndKeepsEveryOtherLine)
{
    struct Case {
        const char* what;
        const char* before;
        const char* key;
        const char* value;
        const char* after;
    };
    // Key names match in any case and are written back in the caller's spelling, while the section
    // header must match exactly. A new key goes to the end of the main section, before the next
    // header. An existing key is replaced on each line that holds it, even with a blank before the
    // equals sign. Every output line ends in CR LF, including a last line that had no ending.
    const Case cases[] = {
        {"key replaced in place, any case", "[Tarvik for Windows]\r\n;c\r\nlat= 1\r\nLong= 2\r\n", "Lat", "40.12",
         "[Tarvik for Windows]\r\n;c\r\nLat= 40.12\r\nLong= 2\r\n"},
        {"new TimeZone before the logbook section, that section unchanged",
         "[Tarvik for Windows]\r\nLat= 1\r\n\r\n[Logbook for Windows]\r\nDayLiteSavings:  TRUE\r\n; end\r\n",
         "TimeZone", "1.0",
         "[Tarvik for Windows]\r\nLat= 1\r\n\r\nTimeZone= 1.0\r\n[Logbook for Windows]\r\n"
         "DayLiteSavings:  TRUE\r\n; end\r\n"},
        {"a key after a leading blank is another key", "[Tarvik for Windows]\r\n TimeZone= 5\r\n", "TimeZone", "2.0",
         "[Tarvik for Windows]\r\n TimeZone= 5\r\nTimeZone= 2.0\r\n"},
        {"both lines of a doubled key", "[Tarvik for Windows]\r\nHeight= 1\r\nHeight = 2\r\n", "Height", "3",
         "[Tarvik for Windows]\r\nHeight= 3\r\nHeight= 3\r\n"},
        {"comments never match", "[Tarvik for Windows]\r\n;Lat= 5\r\n", "Lat", "6",
         "[Tarvik for Windows]\r\n;Lat= 5\r\nLat= 6\r\n"},
        {"lines before the section are kept", "; mine\r\n[Other]\r\nLat= 9\r\n[Tarvik for Windows]\r\n", "Lat", "1",
         "; mine\r\n[Other]\r\nLat= 9\r\n[Tarvik for Windows]\r\nLat= 1\r\n"},
        {"no header: header and key appended", "; hand made\r\nLat= 3\r\n", "Lat", "4",
         "; hand made\r\nLat= 3\r\n[Tarvik for Windows]\r\nLat= 4\r\n"},
        {"empty file", "", "Notes", "", "[Tarvik for Windows]\r\nNotes= \r\n"},
        {"header only with different case is no header", "[tarvik for windows]\r\n", "Lat", "1",
         "[tarvik for windows]\r\n[Tarvik for Windows]\r\nLat= 1\r\n"},
        {"LF-only lines come back as CR LF", "[Tarvik for Windows]\nLat= 1\nLong= 2", "Lat", "5",
         "[Tarvik for Windows]\r\nLat= 5\r\nLong= 2\r\n"},
    };
    for (const auto& c : cases) {
        // The doubled Height case shows why both lines change: the reader takes the last one, so
        // an old value left there would win over the new one.
        const std::string after = SetMainKey(c.before, c.key, c.value);
        EXPECT_EQ(after, c.after) << c.what;
        EXPECT_EQ(ReadSettingValue(after, c.key), c.value) << c.what; // what was written reads back
    }
}

// Builds odd values with the writer and checks how the reader takes them. The text 40.75 becomes
// 40 + 75/60 = 41.25 degrees.
TEST(SettingsWriter, ReaderEdgeCasesThroughTheWrittenFile)
{
    std::string text = FirstTimeSettingsText();
    text = SetMainKeys(text, {{"Lat", "40.75"}, {"DayLiteSavings", "on"}, {"DXCountryInfo", "yes"}});
    text += "[Logbook for Windows]\r\n";
    // The logbook section now stands at the end, and the key must still be changed in the main
    // section before it.
    text = SetMainKey(text, "Lat", "40.75 \t"); // trailing blanks ignored for numbers
    const auto s = StationSettingsFromText(text);
    EXPECT_NEAR(s.station.latitude, 41.25, 1e-12); // no check that minutes are below 60
    EXPECT_TRUE(s.station.daylightSaving);           // "on" is true
    EXPECT_FALSE(s.qso.dxCountryInfo);               // "yes" is false

    // The last matching line wins, and the line with a leading blank is passed over. Where only
    // such a line exists, the reader returns "nil", its sign for a missing key.
    const std::string doubled = "[Tarvik for Windows]\r\nLocation= first\r\n Location= blank\r\nLocation= second\r\n";
    EXPECT_EQ(ReadSettingValue(doubled, "Location"), "second");
    EXPECT_EQ(ReadSettingValue("[Tarvik for Windows]\r\n Location= x\r\n", "Location"), "nil");
}

// This section uses a colon and two blanks where the main one uses an equals sign and one blank.
// It is appended if missing, otherwise the key is replaced in place, in any case, and its
// neighbours stay.
TEST(SettingsWriter, LogbookKeyHasTwoBlanksAfterTheColon)
{
    const std::string main = "[Tarvik for Windows]\r\nLat= 1\r\n";
    EXPECT_EQ(SetLogbookKey(main, "DayLiteSavings", "TRUE"),
              main + "[Logbook for Windows]\r\nDayLiteSavings:  TRUE\r\n");
    const std::string both = main + "[Logbook for Windows]\r\ndaylitesavings:  TRUE\r\nOther: 1\r\n";
    EXPECT_EQ(SetLogbookKey(both, "DayLiteSavings", "FALSE"),
              main + "[Logbook for Windows]\r\nDayLiteSavings:  FALSE\r\nOther: 1\r\n");
    // The main section reader never sees it.
    EXPECT_EQ(ReadSettingValue(SetLogbookKey(main, "DayLiteSavings", "TRUE"), "DayLiteSavings"), "nil");
}

TEST(SettingsWriter, FileIsReplacedThroughTarvikNew)
{
    TempDir dir;
    const auto ini = dir / "TARVIK.INI";
    WriteText(ini, FirstTimeSettingsText());
    const auto result = WriteSettingsKeys(ini, {{"Location", "Napoli"}, {"TimeZone", "1.0"}});
    ASSERT_TRUE(result.ok) << result.error;
    const std::string text = ReadText(ini);
    EXPECT_NE(text.find("Location= Napoli\r\n"), std::string::npos);
    // Finding the key straight after its comment proves that it was replaced in place and not
    // added at the end.
    EXPECT_NE(text.find(";time relative to GMT\r\nTimeZone= 1.0\r\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "TARVIK.NEW"));

    const auto logbook = WriteLogbookKey(ini, "DayLiteSavings", "TRUE");
    ASSERT_TRUE(logbook.ok);
    EXPECT_NE(ReadText(ini).find("[Logbook for Windows]\r\nDayLiteSavings:  TRUE\r\n"), std::string::npos);
}

// Makes writing fail in three ways and checks that the old text survives or that nothing is
// created.
TEST(SettingsWriter, FailedWriteLeavesTheOldFileIntact)
{
    TempDir dir;
    const auto ini = dir / "TARVIK.INI";
    const std::string old = "[Tarvik for Windows]\r\n; my notes\r\nLat= 40.51\r\n";
    WriteText(ini, old);

    // TARVIK.NEW cannot be created (something else is in its place).
    fs::create_directory(dir / "TARVIK.NEW");
    // The error text has to name the file that could not be made, since it is what the caller can
    // show.
    auto result = WriteSettingsKey(ini, "Lat", "1.00");
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("TARVIK.NEW"), std::string::npos);
    EXPECT_EQ(ReadText(ini), old);
    fs::remove(dir / "TARVIK.NEW");

    // A file that cannot be read is never written over.
    EXPECT_FALSE(WriteSettingsKey(dir / "missing" / "TARVIK.INI", "Lat", "1").ok);
    EXPECT_FALSE(fs::exists(dir / "missing"));

    // A write-protected folder (only meaningful when not running as root).
    if (::geteuid() != 0) {
        // Without write permission no new file can be made in the folder. Root is not held back by
        // this, hence the check above.
        fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
        result = WriteSettingsKey(ini, "Lat", "1.00");
        // Restored before the checks, so that the folder can be cleaned up even when one of them
        // fails.
        fs::permissions(dir.path(), fs::perms::owner_all);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(ReadText(ini), old);
        EXPECT_FALSE(fs::exists(dir / "TARVIK.NEW"));
    }
}

TEST(SettingsWriter, ValueForms)
{
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    // Numbers are rounded to the given decimals: 120.4 with none gives 120. A value that rounds to
    // zero loses its minus sign, so -0.001 gives 0.00. The last product overflows to infinity,
    // which is written as zero because the file has no form for it.
    const Case cases[] = {
        {40.12, 2, "40.12"}, {-14.35, 2, "-14.35"}, {0, 2, "0.00"},   {-0.001, 2, "0.00"},
        {120.4, 0, "120"},   {-5, 1, "-5.0"},       {5.75, 1, "5.8"}, {1e300 * 1e300, 1, "0.0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatSettingNumber(c.value, c.decimals), c.text) << c.value;
    EXPECT_EQ(FormatSettingBool(true), "TRUE");
    EXPECT_EQ(FormatSettingBool(false), "FALSE");
}

TEST(WelcomePhrase, ReadFromTheSettingsFileDefaultOn)
{
    TempDir dir;
    const auto ini = dir / "TARVIK.INI";
    EXPECT_TRUE(WelcomePhraseOn(ini)); // no file yet
    struct Case {
        const char* file;
        bool on;
    };
    // A missing key means on, but a value that is there and is not a number, such as "no", means
    // off. Other numbers than zero count as on, and neither the case of the key nor blanks around
    // the value matter.
    const Case cases[] = {
        {"[Tarvik for Windows]\r\nWelcomePhrase= 0\r\n", false},
        {"[Tarvik for Windows]\r\nWelcomePhrase= 1 \r\n", true},
        {"[Tarvik for Windows]\r\nwelcomephrase=2\r\n", true},
        {"[Tarvik for Windows]\r\nWelcomePhrase= no\r\n", false},
        {"[Tarvik for Windows]\r\nLat= 0\r\n", true},
        {kFirstTimeFile, true},
    };
    for (const auto& c : cases) {
        // Each case overwrites the same file, so the answer must come from a fresh read every
        // time.
        WriteText(ini, c.file);
        EXPECT_EQ(WelcomePhraseOn(ini), c.on) << c.file;
    }
}
