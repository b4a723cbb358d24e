#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <filesystem>
#include <string>
#include <vector>

#include "stream/Csv.h"
#include "stream/FileIO.h"
#include "stream/FileLock.h"
#include "stream/Text.h"
#include "stream/TextLines.h"
#include "tests/support/TestSupport.h"

using namespace tarvik::stream;
using tarvik::test::TempDir;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> Lines(std::string_view text)
{
    std::vector<std::string> out;
    for (const auto line : SplitTextLines(text))
        out.emplace_back(line);
    return out;
}

std::vector<std::string> FolderNames(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

/// Makes one step fail with an errno for the test's life.
class ScopedFault {
public:
    ScopedFault(FileStep step, int error, std::string fileName = {})
    {
        SetFileFaultHook([=](FileStep s, const fs::path& path) {
            return s == step && (fileName.empty() || path.filename() == fileName) ? error : 0;
        });
    }
    ~ScopedFault() { SetFileFaultHook({}); }
};

const std::vector<std::uint8_t> kBytes = {'n', 'e', 'w'};

} // namespace

TEST(TextLines, EveryLineEndAndMixesOfThem)
{
    using V = std::vector<std::string>;
    const std::pair<std::string, V> cases[] = {
        {"", V{}},
        {"a", V{"a"}},
        {"a\r\nb\r\n", V{"a", "b"}},
        {"a\nb\n", V{"a", "b"}},
        {"a\rb\r", V{"a", "b"}},             // CR only: old Macintosh files
        {"a\r\n\r\nb", V{"a", "", "b"}},     // an empty line between
        {"a\r\rb", V{"a", "", "b"}},
        {"a\n\rb", V{"a", "", "b"}},         // LF CR is two line ends
        {"a\r\nb\rc\nd", V{"a", "b", "c", "d"}},
        {"\n", V{""}},
        {"\r\n\r\n", V{"", ""}},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(Lines(text), expected) << '"' << text << '"';
}

TEST(TextLines, ByteOrderMarksAndWhatTheBytesAre)
{
    EXPECT_EQ(SkipUtf8Bom("\xEF\xBB\xBFSatellite"), "Satellite");
    EXPECT_EQ(SkipUtf8Bom("\xEF\xBBSatellite"), "\xEF\xBBSatellite");
    EXPECT_EQ(SkipUtf8Bom(""), "");

    using namespace std::string_literals;
    const std::pair<std::string, TextKind> cases[] = {
        {"[Tarvik for Windows]\r\nLat= 59.26\r\n", TextKind::SingleByte},
        {"\xEF\xBB\xBF[Tarvik]\r\n", TextKind::SingleByte},
        {"\xD8rsted \xE9\r\n", TextKind::SingleByte}, // Windows character set
        {"", TextKind::SingleByte},
        {"\xFF\xFE[\0T\0"s, TextKind::Utf16},
        {"\xFE\xFF\0[\0T"s, TextKind::Utf16},
        {"[\0T\0a\0r\0"s, TextKind::Utf16}, // no mark
        {"\0[\0T\0a\0r"s, TextKind::Utf16},
        {"Lat= 1\0\0\0\x01\x02"s, TextKind::Binary},
        {std::string(10, '\0'), TextKind::Binary},
        {std::string(5000, 'a') + '\0', TextKind::Binary}, // a NUL past the sample
    };
    for (const auto& [text, kind] : cases)
        EXPECT_EQ(ClassifyText(text), kind) << text.size();
}

TEST(TextLines, LineLengthGuardCountsLinesOfEveryEnding)
{
    struct Case {
        std::vector<std::string> pieces;
        std::optional<std::size_t> overlong;
    };
    const std::string full(1024, 'x');
    const Case cases[] = {
        {{full + "\r\n" + full}, std::nullopt},                // exactly the limit
        {{full + "x"}, 1},
        {{"a\r\nb\nc\r" + full + "x"}, 4},
        {{"a\r", "\n" + full + "x"}, 2},                        // a CR LF split between pieces
        {{full.substr(0, 600), full.substr(0, 600)}, 1},        // a line split between pieces
        {{"a\n", std::string(2000, '\0')}, 2},                  // /dev/zero
    };
    for (const auto& c : cases) {
        LineLengthGuard guard;
        bool ok = true;
        for (const auto& piece : c.pieces)
            ok = guard.Feed(piece) && ok;
        EXPECT_EQ(ok, !c.overlong);
        EXPECT_EQ(guard.overlongLine(), c.overlong);
    }
}

TEST(FileIO, EveryFailingStepLeavesTheOldFileAndNoTemporary)
{
    const std::pair<FileStep, int> cases[] = {
        {FileStep::Create, EACCES}, {FileStep::Write, ENOSPC}, {FileStep::Write, EIO},
        {FileStep::Sync, EIO},      {FileStep::Rename, EPERM},
    };
    for (const auto& [step, error] : cases) {
        SCOPED_TRACE(static_cast<int>(step));
        TempDir dir;
        const fs::path path = dir / "SATELLIT.BAK";
        tarvik::test::WriteBytes(path, {'o', 'l', 'd'});
        std::string message;
        {
            ScopedFault fault(step, error);
            EXPECT_FALSE(WriteFileAtomically(path, kBytes, &message));
        }
        EXPECT_NE(message.find(std::strerror(error)), std::string::npos) << message;
        EXPECT_EQ(tarvik::test::ReadBytes(path), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
        EXPECT_EQ(FolderNames(dir.path()), std::vector<std::string>{"SATELLIT.BAK"});
    }
}

TEST(FileIO, FolderIsFlushedAfterTheRename)
{
    TempDir dir;
    std::vector<FileStep> steps;
    SetFileFaultHook([&](FileStep step, const fs::path&) {
        steps.push_back(step);
        return 0;
    });
    EXPECT_TRUE(WriteFileAtomically(dir / "A.DAT", kBytes));
    SetFileFaultHook({});
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back(), FileStep::SyncFolder);
    EXPECT_EQ(steps[steps.size() - 2], FileStep::Rename);

    // A folder that cannot be flushed is a failed write: the caller must not
    // count on the new name.
    ScopedFault fault(FileStep::SyncFolder, EIO);
    std::string message;
    EXPECT_FALSE(WriteFileAtomically(dir / "A.DAT", kBytes, &message));
    EXPECT_NE(message.find("folder"), std::string::npos) << message;
}

TEST(FileIO, TemporariesLeftByAKilledWriterGoAtTheNextWrite)
{
    TempDir dir;
    for (const char* name : {".SATELLIT.BAK.a1B2c3", ".SATELLIT.BAK.zzzzzz"})
        tarvik::test::WriteText(dir / name, "half written");
    // Not ours: another file's temporary, a name of another form, a folder.
    for (const char* name : {".SATELLIT.DAT.a1B2c3", ".SATELLIT.BAK.a1B2c", "SATELLIT.BAK.a1B2c3"})
        tarvik::test::WriteText(dir / name, "keep");
    fs::create_directory(dir / ".SATELLIT.BAK.folder");
    ASSERT_TRUE(WriteFileAtomically(dir / "SATELLIT.BAK", kBytes));
    EXPECT_EQ(FolderNames(dir.path()),
              (std::vector<std::string>{".SATELLIT.BAK.a1B2c", ".SATELLIT.BAK.folder", ".SATELLIT.DAT.a1B2c3",
                                        "SATELLIT.BAK", "SATELLIT.BAK.a1B2c3"}));
}

TEST(FileIO, NewFileNeverReplacesOne)
{
    TempDir dir;
    EXPECT_TRUE(WriteNewFile(dir / "SATELLIT.BAD", kBytes));
    std::string message;
    errno = 0;
    EXPECT_FALSE(WriteNewFile(dir / "SATELLIT.BAD", {{'x'}}, &message));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(tarvik::test::ReadBytes(dir / "SATELLIT.BAD"), kBytes);
    EXPECT_EQ(FolderNames(dir.path()), std::vector<std::string>{"SATELLIT.BAD"});
}

TEST(FileLock, SecondHolderWaitsThenGivesUp)
{
    TempDir dir;
    const fs::path lockFile = dir / "SATELLIT.LCK";
    auto first = FileLock::Acquire(lockFile, std::chrono::milliseconds(0));
    ASSERT_TRUE(first);
    FileLock::Failure failure = FileLock::Failure::Error;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(FileLock::Acquire(lockFile, std::chrono::milliseconds(100), &failure));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
    EXPECT_EQ(failure, FileLock::Failure::Busy);
    first.reset();
    EXPECT_TRUE(FileLock::Acquire(lockFile, std::chrono::milliseconds(0)));

    std::string error;
    EXPECT_FALSE(FileLock::Acquire(dir / "no-such-folder" / "X.LCK", std::chrono::milliseconds(0), &failure, &error));
    EXPECT_EQ(failure, FileLock::Failure::Error);
    EXPECT_FALSE(error.empty());
}

TEST(FileIO, ALiveWritersTemporaryIsNeverTakenForALeftover)
{
    TempDir dir;
    // Two temporaries of A.DAT: one whose writer still holds its lock, one
    // left by a writer that was killed.
    const fs::path live = dir / ".A.DAT.Live01";
    const fs::path dead = dir / ".A.DAT.Dead01";
    tarvik::test::WriteText(live, "being written");
    tarvik::test::WriteText(dead, "half written");
    const int fd = ::open(live.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    ASSERT_TRUE(WriteFileAtomically(dir / "A.DAT", kBytes));
    ::close(fd);
    EXPECT_EQ(FolderNames(dir.path()), (std::vector<std::string>{".A.DAT.Live01", "A.DAT"}));
}

TEST(FileIO, AReplaceKeepsACompleteFileUnderTheNameAtEveryStep)
{
    struct Case {
        const char* what;
        int linkError;      ///< the hard link fails with this (0: it works)
        bool oldFile;       ///< the file is there before
        const char* backup; ///< its backup's name
    };
    const Case cases[] = {
        {"hard link", 0, true, "L.BAK"},
        {"no hard links here: a copy", EPERM, true, "L.BAK"},
        {"a new file: nothing to keep", 0, false, "L.BAK"},
        {"the backup is the file itself", 0, true, "L.LOG"},
    };
    const std::vector<std::uint8_t> oldBytes = {'o', 'l', 'd', '\r', '\n'};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const fs::path path = dir / "L.LOG";
        if (c.oldFile) {
            tarvik::test::WriteBytes(path, oldBytes);
            fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
        }
        tarvik::test::WriteText(dir / "L.BAK", "older");
        std::vector<FileStep> steps;
        SetFileFaultHook([&](FileStep step, const fs::path&) {
            // Before every step the name holds the whole old file (or, at the
            // end, the new one): there is no moment without it.
            steps.push_back(step);
            if (c.oldFile && step != FileStep::Read) {
                const auto now = tarvik::test::ReadBytes(path);
                EXPECT_TRUE(now == oldBytes || now == kBytes) << int(step);
            }
            return step == FileStep::Link ? c.linkError : 0;
        });
        std::string error;
        EXPECT_TRUE(ReplaceFileKeepingBackup(path, kBytes, dir / c.backup, &error)) << error;
        SetFileFaultHook({});
        EXPECT_EQ(tarvik::test::ReadBytes(path), kBytes);
        EXPECT_NE(std::find(steps.begin(), steps.end(), FileStep::Rename), steps.end());
        EXPECT_EQ(steps.back(), FileStep::SyncFolder);
        const bool kept = c.oldFile && std::string(c.backup) != "L.LOG";
        EXPECT_EQ(tarvik::test::ReadText(dir / "L.BAK"), kept ? "old\r\n" : "older");
        if (c.oldFile) {
            EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
        }
        EXPECT_EQ(FolderNames(dir.path()), (std::vector<std::string>{"L.BAK", "L.LOG"}));
    }
}

TEST(FileIO, EveryFailingStepOfAReplaceLeavesTheOldFileAndNoTemporary)
{
    const std::pair<FileStep, int> cases[] = {
        {FileStep::Create, EACCES}, {FileStep::Write, ENOSPC}, {FileStep::Sync, EIO},
        {FileStep::Link, EIO},      {FileStep::Rename, EPERM},
    };
    for (const auto& [step, error] : cases) {
        SCOPED_TRACE(static_cast<int>(step));
        TempDir dir;
        const fs::path path = dir / "L.LOG";
        tarvik::test::WriteText(path, "old");
        std::string message;
        {
            ScopedFault fault(step, error);
            EXPECT_FALSE(ReplaceFileKeepingBackup(path, kBytes, dir / "L.BAK", &message));
        }
        EXPECT_NE(message.find(std::strerror(error)), std::string::npos) << message;
        EXPECT_EQ(tarvik::test::ReadText(path), "old");
        const auto names = FolderNames(dir.path());
        EXPECT_TRUE(names == std::vector<std::string>{"L.LOG"} || names == (std::vector<std::string>{"L.BAK", "L.LOG"}))
            << names.size();
    }
}

// Comma-separated values as RFC 4180 writes them, and the line ends the
// program's text files use.
TEST(CsvRows, FieldsQuotesAndLineEnds)
{
    using Rows = std::vector<std::vector<std::string>>;
    struct Case {
        std::string_view text;
        Rows rows;
        bool unterminated;
    };
    const Case cases[] = {
        {"a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}, false},
        {"a,b\nc", {{"a", "b"}, {"c"}}, false},
        {"a\rb\r", {{"a"}, {"b"}}, false},
        {"\"x,y\",\"say \"\"hi\"\"\"\n", {{"x,y", "say \"hi\""}}, false},
        {"\"two\nlines\",z\n", {{"two\nlines", "z"}}, false},
        {"a,,\n\n\r\n,\n", {{"a", "", ""}, {"", ""}}, false},
        {" a \"b,c\" d ,e", {{" a b,c d ", "e"}}, false},
        {"\"\"", {{""}}, false},
        {"a,\"cut", {{"a", "cut"}}, true},
        {"", {}, false},
    };
    for (const Case& c : cases) {
        const tarvik::stream::CsvRows r = tarvik::stream::ReadCsvRows(c.text);
        EXPECT_EQ(r.rows, c.rows) << c.text;
        EXPECT_EQ(r.unterminatedQuote, c.unterminated) << c.text;
    }
    EXPECT_EQ(tarvik::stream::ReadCsvRows("a;b,c", ';').rows, (Rows{{"a", "b,c"}}));
}

// Trimming and ASCII upper case.
TEST(TextHelpers, TrimAndUpper)
{
    EXPECT_EQ(tarvik::stream::Trim(" \ta b\t "), "a b");
    EXPECT_EQ(tarvik::stream::Trim("\r\n a \r\n", tarvik::stream::kWhiteSpace), "a");
    EXPECT_EQ(tarvik::stream::Trim("\r a \r"), "\r a \r");
    EXPECT_EQ(tarvik::stream::TrimLeft("  a  "), "a  ");
    EXPECT_EQ(tarvik::stream::TrimRight("  a  "), "  a");
    EXPECT_EQ(tarvik::stream::Trim("   "), "");
    EXPECT_EQ(tarvik::stream::Upper("aZ9 \xe9\xff-z"), "AZ9 \xe9\xff-Z");
}
