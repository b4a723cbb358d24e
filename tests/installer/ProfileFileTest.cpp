/*
 * Checks how INI-style text is looked up, edited and saved, and which profile paths are accepted.
 * Parsed text is edited in memory first, then values go through a file in a temporary directory.
 * Expected texts are compared whole, so line order, blank lines and CRLF endings count too.
 */
#include <gtest/gtest.h>

#include "platform/DosPaths.h"
#include "platform/ProfileFile.h"
#include "tests/support/TestSupport.h"

using tarvik::platform::ProfileFile;

TEST(ProfileFile, SectionsAndKeysMatchWithoutCaseAndOthersStay)
{
    auto profile = ProfileFile::Parse("; first line\r\n[Intl]\r\nsLanguage=deu\r\niCountry = 49\r\n\r\n[Other]\r\nA=1\r\n");
    EXPECT_EQ(profile.Get("INTL", "SLANGUAGE"), "deu");
    EXPECT_EQ(profile.Get("intl", "icountry"), "49");
    EXPECT_FALSE(profile.Get("intl", "missing"));
    EXPECT_FALSE(profile.Get("nosuch", "A"));

    profile.Set("INTL", "ICOUNTRY", "1");   // replaced where it stands, key written as given
    profile.Set("intl", "sTime", ":");     // appended at the end of its section
    profile.Set("New Section", "Key", "Value with blanks");
    // sTime lands before the blank line that ends [Intl], not after it, and the new section gets a
    // blank line of its own in front.
    EXPECT_EQ(profile.Text(), "; first line\r\n[Intl]\r\nsLanguage=deu\r\nICOUNTRY=1\r\nsTime=:\r\n\r\n[Other]\r\nA=1\r\n"
                              "\r\n[New Section]\r\nKey=Value with blanks\r\n");
}

TEST(ProfileFile, WritesCreateTheFileAndKeepBytes)
{
    tarvik::test::TempDir dir;
    const auto path = dir / "WIN.INI";
    ASSERT_TRUE(tarvik::platform::WriteProfileValue(path, "TARVIK", "Directory", "C:\\TARVIK\\"));
    ASSERT_TRUE(tarvik::platform::WriteProfileValue(path, "tarvik", "Name", "Gr\xFC\xDF"));
    // Matches the first key apart from case, so it must replace that line in place: the key takes
    // the latest spelling, while the header keeps its first one.
    ASSERT_TRUE(tarvik::platform::WriteProfileValue(path, "TARVIK", "directory", "D:\\X"));
    EXPECT_EQ(tarvik::test::ReadText(path), "[TARVIK]\r\ndirectory=D:\\X\r\nName=Gr\xFC\xDF\r\n");
    EXPECT_EQ(tarvik::platform::ReadProfileValue(path, "Tarvik", "NAME", "nil"), "Gr\xFC\xDF");
    EXPECT_EQ(tarvik::platform::ReadProfileValue(dir / "none.ini", "a", "b", "nil"), "nil");
}

TEST(ProfileFile, TextsThatWouldMakeLinesOfTheirOwnAreNotWritten)
{
    tarvik::test::TempDir dir;
    const auto path = dir / "WIN.INI";
    tarvik::test::WriteText(path, "[windows]\r\nrun=\r\n");
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    // Written as they stand, such texts would change the structure: the first value would open a
    // second [windows] section, and the key run=evil would read back as run with the value evil.
    const Case cases[] = {
        {"TARVIK", "Run", "x\r\n[windows]\r\nrun=evil"},
        {"windows]\r\n[x", "Key", "v"},
        {"", "Key", "v"},
        {"TARVIK", "run=evil", "v"},
        {"TARVIK", "[windows]", "v"},
        {"TARVIK", "   ", "v"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(tarvik::platform::WriteProfileValue(path, c.section, c.key, c.value, &error)) << c.key;
        EXPECT_FALSE(error.empty());
    }
    EXPECT_EQ(tarvik::test::ReadText(path), "[windows]\r\nrun=\r\n");
}

TEST(DriveMap, AProfilePathOnANetworkShareIsRefused)
{
    tarvik::test::TempDir dir;
    tarvik::platform::DriveMap drives(dir.path());
    // Two leading separators mark a share whichever slashes are used, even mixed; a single one
    // does not.
    for (const char* path : {"\\\\srv\\x\\WIN.INI", "//srv/x/WIN.INI", "\\/srv\\WIN.INI"}) {
        const auto mapped = drives.ResolveProfile(path);
        EXPECT_FALSE(mapped.ok()) << path << " -> " << mapped.path;
        EXPECT_NE(mapped.error.find("network share"), std::string::npos) << mapped.error;
    }
    EXPECT_TRUE(drives.ResolveProfile("\\WINDOWS\\WIN.INI").ok()); // the root of the Windows drive
}
