// A logbook on disk: QSO numbers past 99,999, the lock of every writer, the
// refusal to start an empty logbook over its backup, the save that keeps the
// old file as the backup and the companion beside it, and the companion's
// records finding their lines again.

#include <gtest/gtest.h>

#include <filesystem>

#include "logbook/LogCompanion.h"
#include "logbook/LogbookFile.h"
#include "logbook/LogbookStore.h"
#include "tests/support/TestSupport.h"

namespace tarvik::logbook {
namespace {

namespace fs = std::filesystem;

QsoFields Qso(const char* call)
{
    return {call, "Hans", "Berlin", "14", "CW", "5 9", "5 7", "21/1/18", "12:34", "N", "Y", ""};
}

const std::string kHeader = std::string(kHeaderLine) + "\n";

TEST(LogbookFile, NumbersPast99999CountOn)
{
    struct Case {
        std::string lastLine;
        int next;
    };
    const Case cases[] = {
        {"99999\tA", 100000},          {"100000\tA", 100001},       {" 123456\tA", 123457},
        {"    41\tA", 42},             {"Contest weekend", 1},      {"2147483647999\tA", kMaxQsoNumber},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastLine);
        const std::string text = kHeader + c.lastLine + "\n";
        EXPECT_EQ(NextQsoNumber(text), c.next);
        const auto lines = LogbookLines(AppendQsos(text, {Qso("DL1ABC"), Qso("G4XYZ")}));
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(LineNumber(lines[2]), c.next);
        EXPECT_EQ(LineNumber(lines[3]), std::min(c.next + 1, kMaxQsoNumber));
    }
    // Renumbering past 99,999 writes the whole number.
    std::string text = kHeader;
    std::vector<QsoFields> many(100002, Qso("W1AW"));
    text = AppendQsos(text, many);
    const auto lines = LogbookLines(RenumberLogbook(text));
    EXPECT_EQ(lines[100000].substr(0, 6), "100000");
    EXPECT_EQ(lines[100002].substr(0, 7), "100002\t");
}

class LogbookStore : public ::testing::Test {
protected:
    test::TempDir dir;
    std::string log = (dir / "C.LOG").string();
};

TEST_F(LogbookStore, ASecondWriterWaitsThenSaysTheLogbookIsInUse)
{
    EXPECT_EQ(LogbookLockName(log), (dir / "C.LCK").string());
    EXPECT_EQ(LogbookLockName((dir / "X.LCK").string()), (dir / "X.LCK.LCK").string());
    std::string error;
    auto first = LockLogbook(log, &error, std::chrono::milliseconds(0));
    ASSERT_TRUE(first) << error;
    const auto start = std::chrono::steady_clock::now();
    stream::FileLock::Failure failure = stream::FileLock::Failure::Error;
    EXPECT_FALSE(LockLogbook(log, &error, std::chrono::milliseconds(200), &failure));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
    EXPECT_EQ(failure, stream::FileLock::Failure::Busy);
    EXPECT_EQ(error, "The logbook C.LOG is in use by another program. Nothing has been changed; try again when the "
                     "other program has finished.");
    first.reset();
    EXPECT_TRUE(LockLogbook(log, &error, std::chrono::milliseconds(0)));
}

TEST_F(LogbookStore, AMissingLogbookIsNeverStartedAfreshOverWhatMayHoldIt)
{
    struct Case {
        const char* left;      ///< a file beside the missing C.LOG
        const char* mentioned; ///< what the message must name
    };
    const Case cases[] = {
        {"C.BAK", "C.BAK is the logbook as it was before its last save"},
        {".C.LOG.Ab12Cd", ".C.LOG.Ab12Cd"},
        {".C.LOG.new", ".C.LOG.new"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        test::TempDir here;
        const std::string path = (here / "C.LOG").string();
        test::WriteText(here / c.left, kHeader + "    1\tDL1ABC\r\n");
        std::string error;
        EXPECT_FALSE(LoadLogbook(path, &error));
        EXPECT_NE(error.find("The logbook C.LOG does not exist, but"), std::string::npos) << error;
        EXPECT_NE(error.find(c.mentioned), std::string::npos) << error;
        EXPECT_NE(error.find("Nothing has been changed"), std::string::npos) << error;
        EXPECT_FALSE(fs::exists(path));
    }
    // Nothing beside it: a new, empty logbook.
    std::string error;
    const auto fresh = LoadLogbook(log, &error);
    ASSERT_TRUE(fresh) << error;
    EXPECT_FALSE(fresh->exists);
    EXPECT_TRUE(fresh->text.empty());
    // A file that is not text is not a logbook.
    test::WriteBytes(dir / "C.LOG", {'L', 0, 0, 0, 1, 2});
    EXPECT_FALSE(LoadLogbook(log, &error));
    EXPECT_NE(error.find("not a text file"), std::string::npos) << error;
}

TEST_F(LogbookStore, SavingKeepsTheOldLogbookAsBackupAndTheCompanionBeside)
{
    const std::string one = AppendQso("", Qso("DL1ABC"));
    LogCompanion companion;
    std::string error;
    ASSERT_TRUE(SaveLogbook(log, one, &companion, &error)) << error;
    EXPECT_EQ(test::ReadText(dir / "C.LOG"), LogbookFileBytes(one));
    EXPECT_FALSE(fs::exists(dir / "C.BAK"));
    EXPECT_FALSE(fs::exists(dir / "C.LGX")) << "no companion without records";

    const std::string two = AppendQso(one, Qso("G4XYZ"));
    const auto lines = TextLines(two);
    companion.Add({2, std::string(LineFields(lines[2])), {{"SAT_NAME", "AO-7"}, {"TIME_ON", "123456"}}});
    ASSERT_TRUE(SaveLogbook(log, two, &companion, &error)) << error;
    EXPECT_EQ(test::ReadText(dir / "C.LOG"), LogbookFileBytes(two));
    EXPECT_EQ(test::ReadText(dir / "C.BAK"), LogbookFileBytes(one));
    const auto loaded = LoadLogbook(log, &error);
    ASSERT_TRUE(loaded) << error;
    EXPECT_EQ(loaded->text, two);
    EXPECT_EQ(loaded->companion.Records(), companion.Records());
    EXPECT_EQ(test::ReadText(dir / "C.LGX").rfind(std::string(kCompanionHeader), 0), 0u);

    // The time of the second QSO edited by hand: its seconds no longer count;
    // the satellite stays.
    std::string edited = two;
    edited.replace(edited.rfind("12:34"), 5, "12:35");
    ASSERT_TRUE(SaveLogbook(log, edited, &companion, &error)) << error;
    const auto again = LoadLogbook(log, &error);
    ASSERT_TRUE(again);
    ASSERT_EQ(again->companion.Records().size(), 1u);
    EXPECT_EQ(again->companion.Records()[0].fields, (std::vector<AdifValue>{{"SAT_NAME", "AO-7"}}));

    // A damaged companion is kept as a copy before anything writes over it.
    test::WriteText(dir / "C.LGX", std::string(kCompanionHeader) + "\r\n<EOH><APP_TARVIK_QSO:1>1<SAT_NAME:99>x");
    const auto damaged = LoadLogbook(log, &error);
    ASSERT_TRUE(damaged);
    ASSERT_FALSE(damaged->companionDamage.empty());
    EXPECT_NE(damaged->companionDamage[0].find("kept as C.LGX.BAD"), std::string::npos) << damaged->companionDamage[0];
    EXPECT_TRUE(fs::exists(dir / "C.LGX.BAD"));
}

TEST(LogCompanion, ARecordFindsItsLineAfterRenumberingMovesAndEdits)
{
    const std::string text = kHeader + "    7\tDL1ABC\tHans\t\t14\tCW\t\t\t1/1/24\t10:00\t\t\t\n" +
                             "    8\tG4XYZ\tJohn\t\t7\tCW\t\t\t2/1/24\t11:00\t\t\t\n";
    LogCompanion companion;
    for (std::string_view line : TextLines(text))
        if (IsQsoLine(line))
            companion.Add({LineNumber(line), std::string(LineFields(line)), {{"SAT_NAME", "AO-7"}}});
    struct Case {
        const char* what;
        std::string text;
        std::vector<int> bound;
    };
    const Case cases[] = {
        {"as saved", text, {-1, 0, 1}},
        {"renumbered", RenumberLogbook(text), {-1, 0, 1}},
        {"moved and renumbered by hand",
         kHeader + "    1\tG4XYZ\tJohn\t\t7\tCW\t\t\t2/1/24\t11:00\t\t\t\n" + "    2\tDL1ABC\tHans\t\t14\tCW\t\t\t1/1/24\t10:00\t\t\t\n",
         {-1, 1, 0}},
        {"its name edited, number kept", kHeader + "    7\tDL1ABC\tHanna\t\t14\tCW\t\t\t1/1/24\t10:00\t\t\t\n", {-1, 0}},
        {"call and date edited: no longer its line", kHeader + "    7\tDL1ABD\tHans\t\t14\tCW\t\t\t3/1/24\t10:00\t\t\t\n",
         {-1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(companion.Bind(TextLines(c.text)), c.bound);
    }
    EXPECT_EQ(CompanionName("/x/LOGBOOK.LOG"), "/x/LOGBOOK.LGX");
    EXPECT_EQ(CompanionName("A.LGX"), "A.LGX.LGX");
}

} // namespace
} // namespace tarvik::logbook
