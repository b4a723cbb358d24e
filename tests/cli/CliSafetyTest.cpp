// tarvik-cli with element files that hold nothing, hostile names, a database
// in use and a file-size limit.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "cli/CliCommands.h"
#include "cli/CliText.h"
#include "orbit/SatelliteList.h"
#include "tests/cli/CliRun.h"
#include "tests/support/TestSupport.h"

using namespace tarvik;
using tarvik::test::DataFile;
using tarvik::test::ReadBytes;
using tarvik::test::ReadText;
using tarvik::test::TempDir;
using tarvik::test::WriteText;
namespace fs = std::filesystem;

namespace {

using test::Cli;
using test::CliRun;

struct DataCopy {
    TempDir dir;
    DataCopy()
    {
        for (const char* name : {"SATELLIT.DAT", "TARVIK.INI", "amateur.tle", "amateur.txt"})
            fs::copy_file(DataFile(name), dir / name);
    }
    std::string path() const { return dir.path().string(); }
};

/// A two-line set of an orbit that imports, under any name.
std::string SetNamed(const std::string& name)
{
    return name + "\r\n" + "1 07530U 74089B   18020.92882759 -.00000031  00000-0  83259-4 0  9990\r\n" +
           "2 07530 101.6660 350.5859 0011799 260.7489 115.8236 12.53630761975916\r\n";
}

} // namespace

TEST(CliImportOutcome, NoSetsIsAnErrorAndTheCountsGoToStdout)
{
    DataCopy data;
    const auto before = ReadBytes(data.dir / "SATELLIT.DAT");
    WriteText(data.dir / "empty.tle", "");
    const struct {
        std::vector<std::string> args;
        std::string err;
    } refused[] = {
        {{"import", "tle", (data.dir / "empty.tle").string()},
         "tarvik-cli: no element sets found in " + (data.dir / "empty.tle").string() + "\n"},
        {{"import", "amsat", (data.dir / "amateur.tle").string()},
         "tarvik-cli: no element sets found in " + (data.dir / "amateur.tle").string() + "\n"},
        {{"import", "tle", "/dev/null"}, "tarvik-cli: no element sets found in /dev/null\n"},
        {{"import", "tle", "/dev/zero"},
         "tarvik-cli: line 1 of /dev/zero is longer than 1024 characters: it is not an element file. Nothing has "
         "been imported.\n"},
    };
    for (const auto& c : refused) {
        std::vector<std::string> args = {"--dir", data.path()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliRun r = Cli(args);
        EXPECT_EQ(r.code, cli::kExitError);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(ReadBytes(data.dir / "SATELLIT.DAT"), before);
    EXPECT_FALSE(fs::exists(data.dir / "SATELLIT.BAK"));

    // The shipped file over the shipped list, which was made from it: nothing
    // is newer, and the list stays as it was.
    const CliRun update = Cli({"--dir", data.path(), "import", "tle", (data.dir / "amateur.tle").string()});
    EXPECT_EQ(update.code, cli::kExitOk);
    EXPECT_EQ(update.err, "");
    EXPECT_EQ(update.out, (data.dir / "amateur.tle").string() + ": 0 element sets added, 0 updated, 114 skipped\n");
    EXPECT_EQ(ReadBytes(data.dir / "SATELLIT.DAT"), before);
    const CliRun readAll =
        Cli({"--dir", data.path(), "import", "amsat", (data.dir / "amateur.txt").string(), "--read-all"});
    EXPECT_EQ(readAll.out, (data.dir / "amateur.txt").string() + ": 1 element set added, 113 updated, 0 skipped\n");
}

TEST(CliText, ControlCharactersAreEscapedAndUtf8NamesMatch)
{
    EXPECT_EQ(cli::EscapeControls("Ao-7\x1b[2J\x07\b\x7f"), "Ao-7\\x1b[2J\\x07\\x08\\x7f");
    EXPECT_EQ(cli::EscapeControls("\xC2\x9B" "31m \xC3\x98rsted"), "\\x9b31m \xC3\x98rsted"); // C1 CSI
    EXPECT_EQ(cli::JsonString("a\x1b\x7f\xC2\x9B"), "\"a\\u001b\\u007f\\u009b\"");
    EXPECT_EQ(cli::Utf8ToCp1252("\xC3\x98rsted-l1"), "\xD8rsted-l1");
    EXPECT_EQ(cli::Utf8ToCp1252("\xE2\x82\xAC \xC5\xA0"), "\x80 \x8A"); // euro sign, S with caron
    EXPECT_EQ(cli::Utf8ToCp1252("plain"), "plain");
    EXPECT_FALSE(cli::Utf8ToCp1252("\xE4\xB8\xAD"));   // not in the character set
    EXPECT_FALSE(cli::Utf8ToCp1252("\xC3"));           // cut
    EXPECT_FALSE(cli::Utf8ToCp1252("\xC0\xAF"));       // overlong
    EXPECT_FALSE(cli::Utf8ToCp1252("\xD8rsted"));      // cp1252, not UTF-8
}

TEST(CliText, HostileNamesReachTheTerminalEscaped)
{
    DataCopy data;
    WriteText(data.dir / "evil.tle", SetNamed("EVIL\x1b]0;owned\x07\x1b[2J") + SetNamed("\xD8RSTED-L1"));
    const CliRun import = Cli({"--dir", data.path(), "import", "tle", (data.dir / "evil.tle").string()});
    ASSERT_EQ(import.code, cli::kExitOk) << import.err;
    const CliRun list = Cli({"--dir", data.path(), "list"});
    EXPECT_EQ(list.out.find('\x1b'), std::string::npos);
    EXPECT_EQ(list.out.find('\x07'), std::string::npos);
    EXPECT_NE(list.out.find("Evil\\x1b]0;owned\\x07\\x1b[2j\n"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("\xC3\x98rsted-l1\n"), std::string::npos);

    // The name as list prints it (UTF-8) finds the stored cp1252 name.
    const CliRun state = Cli({"--dir", data.path(), "state", "\xC3\x98rsted-l1", "--at", "2018-01-21T00:00:00"});
    EXPECT_EQ(state.code, cli::kExitOk) << state.err;
    const CliRun schedule = Cli({"--dir", data.path(), "schedule", "\xC3\x98RSTED-L1", "--from", "2018-01-21T00:00",
                                 "--days", "1"});
    EXPECT_EQ(schedule.code, cli::kExitOk) << schedule.err;
    EXPECT_NE(schedule.out.find("\xC3\x98rsted-l1"), std::string::npos);
    const CliRun unknown = Cli({"--dir", data.path(), "state", "X\x1b[2J", "--at", "2018-01-21T00:00:00"});
    EXPECT_EQ(unknown.code, cli::kExitError);
    EXPECT_EQ(unknown.err, "tarvik-cli: no satellite named \"X\\x1b[2J\" in SATELLIT.DAT\n");
}

TEST(CliProgramSafety, SecondWriterIsToldTheDatabaseIsInUse)
{
    DataCopy data;
    const auto before = ReadBytes(data.dir / "SATELLIT.DAT");
    std::string error;
    auto held = orbit::LockSatelliteDatabase(data.dir.path(), &error, std::chrono::milliseconds(0));
    ASSERT_TRUE(held) << error;
    const std::string err = (data.dir / "err.txt").string();
    const std::string command = "'" + std::string(TARVIK_CLI_PROGRAM) + "' --dir '" + data.path() +
                                "' import tle '" + (data.dir / "amateur.tle").string() + "' --read-all 2> '" + err +
                                "'";
    const int status = std::system(command.c_str());
    EXPECT_EQ(WEXITSTATUS(status), cli::kExitError);
    EXPECT_EQ(ReadText(err), "tarvik-cli: " + std::string(orbit::kDatabaseInUseMessage) + "\n");
    EXPECT_EQ(ReadBytes(data.dir / "SATELLIT.DAT"), before);
    EXPECT_FALSE(fs::exists(data.dir / "SATELLIT.BAK"));
}

TEST(CliProgramSafety, FileSizeLimitGivesAMessageNotASignal)
{
    DataCopy data;
    const auto before = ReadBytes(data.dir / "SATELLIT.DAT");
    const std::string err = (data.dir / "err.txt").string();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Far below the size of the list: the backup's write goes past it.
        const rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        freopen(err.c_str(), "w", stderr);
        const std::string file = (data.dir / "amateur.tle").string();
        execl(TARVIK_CLI_PROGRAM, "tarvik-cli", "--dir", data.path().c_str(), "import", "tle", file.c_str(),
              "--read-all", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_FALSE(WIFSIGNALED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), cli::kExitError);
    EXPECT_NE(ReadText(err).find("File too large"), std::string::npos) << ReadText(err);
    EXPECT_EQ(ReadBytes(data.dir / "SATELLIT.DAT"), before);
    for (const auto& entry : fs::directory_iterator(data.dir.path()))
        EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path(); // no temporary left
}

TEST(CliImportOutcome, UnreadableDatabaseIsReportedAsSuchAndLeftAlone)
{
    TempDir dir;
    fs::copy_file(DataFile("TARVIK.INI"), dir / "TARVIK.INI");
    fs::create_directory(dir / "SATELLIT.DAT");
    const CliRun list = Cli({"--dir", dir.path().string(), "list"});
    EXPECT_EQ(list.code, cli::kExitError);
    EXPECT_EQ(list.err, "tarvik-cli: cannot read " + (dir / "SATELLIT.DAT").string() + ": Is a directory\n");
    const CliRun import = Cli({"--dir", dir.path().string(), "import", "tle", DataFile("amateur.tle").string()});
    EXPECT_EQ(import.code, cli::kExitError);
    EXPECT_EQ(import.err, "tarvik-cli: SATELLIT.DAT cannot be read (Is a directory); nothing has been changed\n");
    EXPECT_TRUE(fs::is_directory(dir / "SATELLIT.DAT"));
    EXPECT_FALSE(fs::exists(dir / "SATELLIT.BAD"));
    EXPECT_FALSE(fs::exists(dir / "SATELLIT.BAK"));
}
