// tarvik-cli's logbook commands as real processes: two writers at once over
// one logbook, a writer killed between its renames, a damaged ADIF file, a
// missing logbook with its backup, and another logger's file imported and
// exported again, compared by an ADIF reader of its own in Python.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "cli/CliCommands.h"
#include "logbook/LogbookFile.h"
#include "logbook/LogbookStore.h"
#include "tests/cli/CliRun.h"
#include "tests/support/TestSupport.h"

namespace tarvik {
namespace {

namespace fs = std::filesystem;
using test::Cli;
using test::ReadText;
using test::TempDir;
using test::WriteText;

constexpr int kQsos = 1000;

std::string AdiOfOne(const std::string& call)
{
    return "<CALL:" + std::to_string(call.size()) + ">" + call + "<QSO_DATE:8>20240315<TIME_ON:4>1200<FREQ:3>144<EOR>\n";
}

/// A logbook of 1,000 QSOs.
void WriteLogbook(const fs::path& path)
{
    std::vector<logbook::QsoFields> qsos;
    for (int i = 0; i < kQsos; ++i)
        qsos.push_back({"DL" + std::to_string(i), "Hans", "Berlin", "14", "CW", "5 9", "5 7", "21/1/18", "12:34", "N",
                        "Y", ""});
    WriteText(path, logbook::LogbookFileBytes(logbook::AppendQsos("", qsos)));
}

/// The QSO lines of a logbook file, and whether a call is among them.
int QsoCount(const fs::path& path)
{
    int count = 0;
    for (const std::string& line : logbook::LogbookLines(ReadText(path)))
        count += logbook::IsQsoLine(line) ? 1 : 0;
    return count;
}

bool HasCall(const fs::path& path, const std::string& call)
{
    return ReadText(path).find("\t" + call + "\t") != std::string::npos;
}

/// Starts a program with its output to files; gives its pid.
pid_t Start(const std::vector<std::string>& args, const fs::path& out, const fs::path& err)
{
    const pid_t child = fork();
    if (child == 0) {
        std::freopen(out.c_str(), "w", stdout);
        std::freopen(err.c_str(), "w", stderr);
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return child;
}

int Wait(pid_t child)
{
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(CliLogbookProcesses, TwoWritersAtOnceNeverLoseTheLogbookOrAnImport)
{
    TempDir dir;
    const fs::path log = dir / "C.LOG";
    WriteLogbook(log);
    const int trials = 12;
    for (int trial = 0; trial < trials; ++trial) {
        SCOPED_TRACE(trial);
        const std::string a = "A" + std::to_string(trial), b = "B" + std::to_string(trial);
        WriteText(dir / "a.adi", AdiOfOne(a));
        WriteText(dir / "b.adi", AdiOfOne(b));
        const pid_t first = Start({TARVIK_CLI_PROGRAM, "logbook", "import-adif", (dir / "a.adi").string(), log.string()},
                                  dir / "a.out", dir / "a.err");
        const pid_t second = Start({TARVIK_CLI_PROGRAM, "logbook", "import-adif", (dir / "b.adi").string(), log.string()},
                                   dir / "b.out", dir / "b.err");
        EXPECT_EQ(Wait(first), cli::kExitOk) << ReadText(dir / "a.err");
        EXPECT_EQ(Wait(second), cli::kExitOk) << ReadText(dir / "b.err");
        ASSERT_TRUE(fs::exists(log));
        EXPECT_EQ(QsoCount(log), kQsos + 2 * (trial + 1));
        EXPECT_TRUE(HasCall(log, a));
        EXPECT_TRUE(HasCall(log, b));
        EXPECT_EQ(ReadText(dir / "a.out"), "1 QSOs added to " + log.string() + ", 0 records skipped\n");
    }
    // Nothing left behind but the logbook, its backup and the lock file.
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
    // A writer that finds the lock taken waits, then changes nothing.
    std::string error;
    const auto held = logbook::LockLogbook(log.string(), &error, std::chrono::milliseconds(0));
    ASSERT_TRUE(held) << error;
    const auto before = ReadText(log);
    const auto busy = Cli({"logbook", "import-adif", (dir / "a.adi").string(), log.string()});
    EXPECT_EQ(busy.code, cli::kExitError);
    EXPECT_EQ(busy.err, "tarvik-cli: The logbook C.LOG is in use by another program. Nothing has been changed; try "
                        "again when the other program has finished.\n");
    EXPECT_EQ(ReadText(log), before);
}

/// The pid of a process's first child (the program strace runs), or 0.
pid_t ChildOf(pid_t parent)
{
    std::ifstream in("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) + "/children");
    pid_t child = 0;
    in >> child;
    return child;
}

bool AnyTemporary(const fs::path& folder, const std::string& prefix)
{
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind(prefix, 0) == 0)
            return true;
    return false;
}

TEST(CliLogbookProcesses, AWriterKilledBetweenItsRenamesLeavesTheLogbookWhole)
{
    const std::string strace = test::OutsideProgram("strace");
    struct Case {
        const char* when;
        /// True once the writer is held in the rename named.
        std::function<bool(const fs::path&)> reached;
    };
    const Case cases[] = {
        // The old file has its second name; the rename that makes it the backup waits.
        {"keeping the backup", [](const fs::path& dir) { return AnyTemporary(dir, ".C.BAK."); }},
        // The backup is in place; the rename of the new file over the name waits.
        {"renaming the new file over the name",
         [](const fs::path& dir) {
             return fs::exists(dir / "C.BAK") && !AnyTemporary(dir, ".C.BAK.") && AnyTemporary(dir, ".C.LOG.");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        TempDir dir;
        const fs::path log = dir / "C.LOG";
        WriteLogbook(log);
        const std::string before = ReadText(log);
        WriteText(dir / "k.adi", AdiOfOne("KILLED"));
        // Every rename waits 3 s before it is carried out: time to kill the writer there.
        const pid_t tracer = Start({strace, "-f", "-qq", "-o", "/dev/null", "-e", "trace=rename,renameat,renameat2",
                                    "-e", "inject=rename,renameat,renameat2:delay_enter=3000000", TARVIK_CLI_PROGRAM,
                                    "logbook", "import-adif", (dir / "k.adi").string(), log.string()},
                                   dir / "k.out", dir / "k.err");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!c.reached(dir.path()) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(c.reached(dir.path())) << ReadText(dir / "k.err");
        const pid_t writer = ChildOf(tracer);
        ASSERT_GT(writer, 0);
        kill(writer, SIGKILL);
        Wait(tracer);
        // The name still has the whole old logbook behind it.
        ASSERT_TRUE(fs::exists(log));
        EXPECT_EQ(ReadText(log), before);
        // Two ordinary imports afterwards add to it; nothing is lost.
        for (const char* call : {"AFTER1", "AFTER2"}) {
            WriteText(dir / "n.adi", AdiOfOne(call));
            const auto run = Cli({"logbook", "import-adif", (dir / "n.adi").string(), log.string()});
            EXPECT_EQ(run.code, cli::kExitOk) << run.err;
        }
        EXPECT_EQ(QsoCount(log), kQsos + 2);
        EXPECT_FALSE(HasCall(log, "KILLED"));
        EXPECT_TRUE(HasCall(log, "AFTER2"));
        EXPECT_EQ(QsoCount(dir / "C.BAK"), kQsos + 1);
    }
}

TEST(CliLogbook, AMissingLogbookIsNotStartedOverItsBackup)
{
    TempDir dir;
    WriteLogbook(dir / "C.BAK");
    WriteText(dir / "n.adi", AdiOfOne("NEW"));
    const auto run = Cli({"logbook", "import-adif", (dir / "n.adi").string(), (dir / "C.LOG").string()});
    EXPECT_EQ(run.code, cli::kExitError);
    EXPECT_NE(run.err.find("The logbook C.LOG does not exist, but C.BAK is there"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(dir / "C.LOG"));
    EXPECT_EQ(QsoCount(dir / "C.BAK"), kQsos);
}

TEST(CliLogbook, ADamagedFileAddsItsSoundRecordsAndIsNoCleanSuccess)
{
    TempDir dir;
    std::string adi = "<CALL:4>DL1A<COMMENT:9999999>x<EOR>\n";
    for (int i = 2; i <= 1000; ++i)
        adi += AdiOfOne("G" + std::to_string(i));
    WriteText(dir / "d.adi", adi);
    const auto run = Cli({"logbook", "import-adif", (dir / "d.adi").string(), (dir / "C.LOG").string()});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out, "999 QSOs added to " + (dir / "C.LOG").string() + ", 1 records skipped\n");
    EXPECT_NE(run.err.find("The file is damaged: 1 record is not whole in it"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("record 1: the length of COMMENT (9999999) runs past the end of the file"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(QsoCount(dir / "C.LOG"), 999);
}

TEST(CliLogbook, AnotherLoggersFileComesBackWithTheSameFields)
{
    TempDir dir;
    const fs::path original = test::Fixture("logbook/other-logger.adi");
    const auto import = Cli({"logbook", "import-adif", original.string(), (dir / "C.LOG").string()});
    ASSERT_EQ(import.code, cli::kExitOk) << import.err;
    EXPECT_NE(import.err.find("kept in C.LGX"), std::string::npos) << import.err;
    const auto exported = Cli({"logbook", "export-adif", (dir / "C.LOG").string()});
    ASSERT_EQ(exported.code, cli::kExitOk) << exported.err;
    WriteText(dir / "out.adi", exported.out);
    // The logbook keeps its layout: 13 fields a line.
    for (const std::string& line : logbook::LogbookLines(ReadText(dir / "C.LOG")))
        if (logbook::IsQsoLine(line)) {
            EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 12) << line;
        }
    const std::string command = test::OutsideProgram("python3") + " '" +
                                test::Fixture("logbook/compare_adif.py").string() + "' '" + original.string() + "' '" +
                                (dir / "out.adi").string() + "' > '" + (dir / "diff.txt").string() + "' 2>&1";
    EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 0) << ReadText(dir / "diff.txt");
}

} // namespace
} // namespace tarvik
