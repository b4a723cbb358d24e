/*
 * Checks that script bytes become an InstallScript with the right fields, or a ScriptError with
 * the right code, offset and field name. Input comes from the hand-written version 2 stream or
 * from MakeScript, whose plans change a few fields at a time, and goes to ReadInstallScript; only
 * the missing-file test goes through LoadInstallScript. The result is a variant, so each test
 * checks which alternative it holds before taking the script or the error out of it.
 */
#include <gtest/gtest.h>

#include <variant>

#include "installer/core/InstallScript.h"
#include "tests/installer/ScriptBytes.h"
#include "tests/support/TestSupport.h"

using namespace tarvik::installer;
using tarvik::installer::test::MakeScript;
using tarvik::installer::test::ScriptBytes;
using tarvik::installer::test::ScriptPlan;

namespace {

// Sets only what the tests vary; disk, group, subdirectories and overwrite mode keep the usual
// values of the plan.
ScriptPlan::File PlanFile(const std::string& name, std::uint32_t size, std::uint16_t destBase = 310)
{
    ScriptPlan::File file;
    file.name = name;
    file.size = size;
    file.destBase = destBase;
    return file;
}

/// A version 2 script: one disk, one file, a group with one item whose base
/// codes use the old numbering, no INI list, final action 113.
std::vector<std::uint8_t> Version2Script()
{
    // Spelled out by hand so that the old codes and the shorter records stand as stored. The lists
    // for files, groups and items are numbered 104, 105 and 106 here but 105, 106 and 104 in
    // MakeScript. Both forms are expected to load, so a reader that ties one number to one kind of
    // content would fail these tests.
    ScriptBytes b;
    b.Word(100)                       // InstallScript
        .Word(2)                      // version
        .Long(0x1A2B3C4D)             // time stamp
        .Byte(7)                      // unused byte
        .List(103, 1)                 // disks: count 1
        .Word(101).Text("1").Text("Disk One") // DiskEntry, no long below version 3
        .EndList()
        .List(104, 1)                 // files
        .Word(102).Text("A.EX_").Text("").Text("1").Text("") // name, null description, disk, no subdirectory
        .Long(1234).Long(0).Word(210).Word(310).Text("BIN") // size, unused, group, base, subdirectory
        .EndList()
        .List(105, 1)                 // groups
        .Word(108).Text("Tools").Text("").Word(201).Word(210)
        .List(106, 1)                 // items
        .Word(109).Text("Tool").Text("").Text("A.EXE").Text("").Text("A.EXE")
        .Word(0).Word(0).Byte(0).Word(0).Byte(0)
        .Word(210)                    // program base code
        .Word(253)                    // argument base code, old form of 254
        .Text("")                     // null argument
        .Word(313)                    // working directory, old form of 314
        .Word(413)                    // icon, old form of 414
        .Word(710)
        .EndList()
        .EndList()
        .Word(0)                      // no INI list
        .Text("Banner").Text("").Text("Thing").Text("").Text("") // null subtitle and readme
        .Word(113)                    // final action
        .Text("A.EXE").Text("")
        .Word(116)                    // execute program base code, stored one lower below version 3
        .Word(126)
        .Byte(1).Text("C:\\THING").Text("").Long(5000)
        .Word(0).Long(0).Long(0).Long(0).Text("").Text("").Text("");
    return b.Bytes();
}

} // namespace

TEST(InstallScript, Version2GetsTheDefaultsAndTheCodeRemaps)
{
    const auto result = ReadInstallScript(Version2Script());
    // The text after << is evaluated only when the check fails. That matters here, because
    // std::get<ScriptError> throws if the variant holds a script.
    ASSERT_TRUE(std::holds_alternative<InstallScript>(result)) << std::get<ScriptError>(result).message;
    const auto& s = std::get<InstallScript>(result);
    EXPECT_EQ(s.version, 2);
    EXPECT_EQ(s.timeStamp, 0x1A2B3C4Du);
    ASSERT_EQ(s.disks.size(), 1u);
    EXPECT_EQ(s.disks[0].label, "Disk One");
    ASSERT_EQ(s.files.size(), 1u);
    EXPECT_EQ(s.files[0].description, "");
    // A version 2 file record ends with the subdirectory, so this value is a default and not read
    // from the stream.
    EXPECT_EQ(s.files[0].overwriteMode, 0);
    EXPECT_EQ(s.files[0].destinationSubdirectory, "BIN");
    ASSERT_EQ(s.groups.size(), 1u);
    ASSERT_EQ(s.groups[0].items.size(), 1u);
    const auto& item = s.groups[0].items[0];
    EXPECT_EQ(item.argumentBaseCode, 254);
    EXPECT_EQ(item.workingDirectoryBaseCode, 314);
    EXPECT_EQ(item.iconBaseCode, 414);
    EXPECT_EQ(s.executeProgramBaseCode, 117);
    EXPECT_TRUE(s.readme.empty());
    EXPECT_TRUE(s.bannerSubtitle.empty());
    // From here on nothing is in the stream, which ends after the three optional group names. The
    // target fields, language and extra list are stored from version 3, the colours, fonts and 3D
    // flag from version 4, so the reader has to supply them all.
    EXPECT_EQ(s.targetBaseCode, 200);
    EXPECT_EQ(s.fixedTarget, 0);
    EXPECT_EQ(s.languageCode, "enu");
    EXPECT_TRUE(s.auxEntries.empty());
    EXPECT_EQ(s.topColour, 0x00FF0000u);
    EXPECT_EQ(s.bottomColour, 0u);
    EXPECT_EQ(s.titleFont.height, -64);
    EXPECT_EQ(s.titleFont.faceName, "Times New Roman");
    EXPECT_EQ(s.titleFont.weight, 700);
    EXPECT_EQ(s.titleFont.italic, 1);
    EXPECT_EQ(s.titleFont.quality, 1);
    EXPECT_EQ(s.titleFont.pitchAndFamily, 16);
    EXPECT_EQ(s.titleFont.textColour, 0x00FFFFFFu);
    EXPECT_EQ(s.titleFont.shadowColour, 0u);
    EXPECT_EQ(s.subtitleFont.height, -24);
    EXPECT_EQ(s.subtitleFont.shadowColour, kShadowNone);
    EXPECT_EQ(s.use3dControls, 0);
}

TEST(InstallScript, Version4ReadsColoursFontsAndTheTargetFields)
{
    ScriptPlan plan;
    plan.files = {PlanFile("X.DA_", 10)};
    plan.targetBase = 203;
    const auto result = ReadInstallScript(MakeScript(plan));
    ASSERT_TRUE(std::holds_alternative<InstallScript>(result)) << std::get<ScriptError>(result).message;
    const auto& s = std::get<InstallScript>(result);
    // 203 differs from the default of 200, as Arial and -40 below differ from the default title
    // font, so these values can only have come from the stream.
    EXPECT_EQ(s.targetBaseCode, 203);
    EXPECT_EQ(s.topColour, 0x00FF0000u);
    EXPECT_EQ(s.titleFont.faceName, "Arial");
    EXPECT_EQ(s.titleFont.height, -40);
    EXPECT_EQ(s.subtitleFont.shadowColour, 1u);
    EXPECT_EQ(s.optionalGroupSpace[2], 3000u);
    EXPECT_EQ(s.optionalGroupNames[1], "Two");
}

TEST(InstallScript, DamagedScriptsFailWithTheirStreamCode)
{
    const auto good = MakeScript(ScriptPlan{});
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        int code;
    };
    // Returns a copy of the good script with one word replaced, low byte first: 107 at offset 9
    // becomes the bytes 107 and 0. An offset too near the end leaves the copy unchanged, so such a
    // case would then fail its check for an error.
    auto patched = [&](std::size_t offset, std::uint16_t value) {
        std::vector<std::uint8_t> bytes(good.begin(), good.end());
        if (bytes.size() >= offset + 2) {
            bytes.at(offset) = static_cast<std::uint8_t>(value);
            bytes.at(offset + 1) = static_cast<std::uint8_t>(value >> 8);
        }
        return bytes;
    };
    // The script has room for only three sizes and three names, so a count of 4 cannot be matched
    // by data.
    ScriptPlan manyGroups;
    manyGroups.optionalGroups = 4;
    ScriptPlan badBase;
    badBase.files = {PlanFile("A", 1, 305)};
    ScriptPlan badTarget;
    badTarget.targetBase = 198;
    // The codes tell three kinds of damage apart: a read error when the data ends too soon, a get
    // error for a type number that is not known, and a plain stream error for a known type in the
    // wrong place or a value out of range. Thus 107 and 101 at the same offset give different
    // codes. Cutting one byte removes the last flag of version 4, which shows that even the final
    // field is required.
    std::vector<Case> cases = {
        {"empty file", {}, kStreamReadError},
        {"cut in the middle", std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() / 2)),
         kStreamReadError},
        {"cut by one byte", std::vector<std::uint8_t>(good.begin(), good.end() - 1), kStreamReadError},
        {"unknown type number for the script", patched(0, 77), kStreamGetError},
        {"unknown type number for the disk list", patched(9, 107), kStreamGetError},
        {"a disk entry where a list belongs", patched(9, 101), kStreamError},
        {"version 0", patched(2, 0), kStreamError},
        {"version 5", patched(2, 5), kStreamError},
        {"four optional groups", MakeScript(manyGroups), kStreamError},
        {"unknown destination base kind", MakeScript(badBase), kStreamError},
        {"target base code below 200", MakeScript(badTarget), kStreamError},
    };
    for (const auto& c : cases) {
        const auto result = ReadInstallScript(c.bytes);
        ASSERT_TRUE(std::holds_alternative<ScriptError>(result)) << c.what;
        EXPECT_EQ(std::get<ScriptError>(result).code, c.code) << c.what;
    }
}

TEST(InstallScript, ListItemsOfTheWrongTypeAndHugeCountsAreRefused)
{
    // The stream ends right after the list head, at 17 bytes. The error has to point at the head,
    // offset 2 + 2 + 4 + 1 + 2 = 11, so the count is refused there and not when the first entry
    // turns out to be absent at offset 17.
    ScriptBytes b;
    b.Word(100).Word(4).Long(0).Byte(0).List(103, 30000); // a count far beyond the data
    const auto result = ReadInstallScript(b.Bytes());
    ASSERT_TRUE(std::holds_alternative<ScriptError>(result));
    EXPECT_EQ(std::get<ScriptError>(result).offset, 11u); // the list head after its type number
    EXPECT_EQ(std::get<ScriptError>(result).field, "disk list");
}

TEST(InstallScript, MissingFileIsAnOpenError)
{
    tarvik::test::TempDir dir;
    // A file that is not there has a code of its own, unlike empty content, which is a read error.
    const auto result = LoadInstallScript(dir / "INSTALL.INF");
    ASSERT_TRUE(std::holds_alternative<ScriptError>(result));
    EXPECT_EQ(std::get<ScriptError>(result).code, kStreamInitError);
}

TEST(InstallScript, IniTextsThatWouldWriteLinesOfTheirOwnAreADamagedScript)
{
    struct Case {
        const char* section;
        const char* key;
        const char* value;
        const char* field; ///< "" when the entry is good
    };
    // The rules differ by field. A value may hold =, ] and a tab, since the key has already ended
    // at the first =, but no line break, and a lone \n is enough to be refused. A section may not
    // be empty or hold ], which would close its header early. A key may not be empty, hold = or a
    // control character, or start like a header or a comment line.
    const Case cases[] = {
        {"TARVIK", "Directory", "C:\\TARVIK", ""},
        {"TARVIK", "Name", "a value with = and ] and\ttab", ""},
        {"TARVIK", "Run", "x\r\n[windows]\r\nrun=evil.exe", "INI value path"},
        {"TARVIK", "Run", "x\nload=evil", "INI value path"},
        {"windows]\r\nrun=evil.exe\r\n[x", "Key", "v", "INI section"},
        {"win]dows", "Key", "v", "INI section"},
        {"", "Key", "v", "INI section"},
        {"TARVIK", "run=evil.exe", "v", "INI key"},
        {"TARVIK", "", "v", "INI key"},
        {"TARVIK", "Key\r\n[windows]", "v", "INI key"},
        {"TARVIK", "[windows]", "v", "INI key"},
        {"TARVIK", ";hidden", "v", "INI key"},
        {"TARVIK", "Bell\a", "v", "INI key"},
    };
    for (const auto& c : cases) {
        ScriptPlan plan;
        ScriptPlan::Ini ini;
        ini.section = c.section;
        ini.key = c.key;
        ini.value = c.value;
        plan.inis = {ini};
        const auto result = ReadInstallScript(MakeScript(plan));
        if (std::string(c.field).empty()) {
            EXPECT_TRUE(std::holds_alternative<InstallScript>(result))
                << c.section << "|" << c.key << ": " << std::get<ScriptError>(result).field << " "
                << std::get<ScriptError>(result).message;
            // A good entry leaves no error to compare.
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<ScriptError>(result)) << c.section << "|" << c.key << "|" << c.value;
        const auto& error = std::get<ScriptError>(result);
        EXPECT_EQ(error.code, kStreamError);
        EXPECT_EQ(error.field, c.field) << error.message;
    }
    // The value with a NUL byte inside, which a C string cannot carry.
    ScriptPlan plan;
    ScriptPlan::Ini ini;
    // The length 3 is needed: without it the string would stop at the NUL and hold just x, a good
    // value that loads without error.
    ini.value = std::string("x\0y", 3);
    plan.inis = {ini};
    const auto result = ReadInstallScript(MakeScript(plan));
    ASSERT_TRUE(std::holds_alternative<ScriptError>(result));
    EXPECT_EQ(std::get<ScriptError>(result).field, "INI value path");
}
