// The user's pass command: run directly (no shell) with its variables, its
// streams on the null device, stopped with everything it started at its time
// limit, and its failures told once.

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <map>
#include <string>

#include "platform/desktop/PassCommandRunner.h"

namespace tarvik::platform {
namespace {

constexpr int kDeadlineMs = 10000;

/// An executable shell script in the folder (the command runs it through its
/// "#!" line, as the system runs any program).
QString Script(const QTemporaryDir& dir, const QString& name, const QString& body)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(("#!/bin/sh\n" + body).toUtf8());
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

std::map<std::string, std::vector<std::string>> ReadRecord(const QString& path)
{
    std::map<std::string, std::vector<std::string>> record;
    std::ifstream in(path.toStdString());
    std::string line;
    while (std::getline(in, line)) {
        const auto eq = line.find('=');
        if (eq != std::string::npos)
            record[line.substr(0, eq)].push_back(line.substr(eq + 1));
    }
    return record;
}

/// Gone, or a zombie that only waits for its parent to collect it.
bool ProcessEnded(long pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text))
        return true;
    const auto close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z';
}

long ReadPid(const QString& path)
{
    std::ifstream in(path.toStdString());
    long pid = 0;
    in >> pid;
    return pid;
}

// The recorder writes its arguments, the TARVIK_ variables, where its three
// streams go and its working folder to the file named by its first argument.
const QString kRecorder = QStringLiteral(R"sh(out="$1"; shift
exec 3>"$out.tmp"
for a in "$@"; do printf 'ARG=%s\n' "$a" >&3; done
env | grep '^TARVIK_' | sort >&3
printf 'STDIN=%s\nSTDOUT=%s\nSTDERR=%s\nPWD=%s\n' "$(readlink /proc/$$/fd/0)" "$(readlink /proc/$$/fd/1)" "$(readlink /proc/$$/fd/2)" "$PWD" >&3
exec 3>&-
mv "$out.tmp" "$out"
echo "output that goes nowhere"
echo "errors that go nowhere" >&2
)sh");

TEST(PassCommandRunner, RunsTheProgramDirectlyWithItsArgumentsAndVariables)
{
    QTemporaryDir dir;
    const QString recorder = Script(dir, QStringLiteral("record.sh"), kRecorder);
    const QString work = dir.filePath(QStringLiteral("work"));
    QDir().mkpath(work);
    const QString out = dir.filePath(QStringLiteral("env.txt"));
    PassCommandRunner runner;
    runner.SetWorkingDirectory(work);
    QSignalSpy failures(&runner, &PassCommandRunner::failure);
    // Words a shell would take apart, expand or redirect arrive as they were
    // typed; only blanks and double quotes (three for a literal one) split.
    const QString command = QStringLiteral("\"%1\" \"%2\" \"two words\" ; $(touch pwned) > caught `id` \"\"\"q\"\"\"")
                                .arg(recorder, out);
    ASSERT_TRUE(runner.Run(command, {{QStringLiteral("TARVIK_EVENT"), QStringLiteral("AOS")},
                                     {QStringLiteral("TARVIK_SATELLITE"), QStringLiteral("Ao-7 \u00E9")},
                                     {QStringLiteral("TARVIK_MAX_ELEVATION"), QStringLiteral("45.2")}}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(out); }, kDeadlineMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return runner.Running() == 0; }, kDeadlineMs));
    const auto record = ReadRecord(out);
    const std::vector<std::string> expectedArgs = {"two words", ";", "$(touch", "pwned)", ">", "caught", "`id`",
                                                   "\"q\""};
    EXPECT_EQ(record.at("ARG"), expectedArgs);
    EXPECT_EQ(record.at("TARVIK_EVENT"), std::vector<std::string>{"AOS"});
    EXPECT_EQ(record.at("TARVIK_SATELLITE"), std::vector<std::string>{"Ao-7 \xC3\xA9"});
    EXPECT_EQ(record.at("TARVIK_MAX_ELEVATION"), std::vector<std::string>{"45.2"});
    for (const char* stream : {"STDIN", "STDOUT", "STDERR"})
        EXPECT_EQ(record.at(stream), std::vector<std::string>{"/dev/null"}) << stream;
    EXPECT_EQ(record.at("PWD"), std::vector<std::string>{work.toStdString()});
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("work/pwned"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("work/caught"))));
    EXPECT_EQ(failures.count(), 0);
}

TEST(PassCommandRunner, ReturnsBeforeTheCommandHasDoneAnything)
{
    QTemporaryDir dir;
    // It waits for a file that the test makes only after Run has returned.
    const QString waiter =
        Script(dir, QStringLiteral("wait.sh"),
               QStringLiteral("while [ ! -e \"$1.go\" ]; do sleep 0.05; done\necho done > \"$1\"\n"));
    const QString out = dir.filePath(QStringLiteral("done.txt"));
    PassCommandRunner runner;
    runner.SetTimeLimit(5000);
    ASSERT_TRUE(runner.Run(QStringLiteral("\"%1\" \"%2\"").arg(waiter, out), {}));
    EXPECT_EQ(runner.Running(), 1);
    QFile(out + QStringLiteral(".go")).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(out) && runner.Running() == 0; }, kDeadlineMs));
    EXPECT_EQ(runner.Failures(), 0);
}

TEST(PassCommandRunner, StopsAHangingCommandAndWhatItStartedAtTheLimitAndTellsItOnce)
{
    QTemporaryDir dir;
    const QString hang = Script(dir, QStringLiteral("hang.sh"), QStringLiteral(R"sh(echo $$ > "$1.pid.tmp"; mv "$1.pid.tmp" "$1.pid"
sleep 600 &
echo $! > "$1.child.tmp"; mv "$1.child.tmp" "$1.child"
wait
)sh"));
    PassCommandRunner runner;
    runner.SetTimeLimit(500);
    QSignalSpy failures(&runner, &PassCommandRunner::failure);
    QSignalSpy told(&runner, &PassCommandRunner::failureToReport);
    const QString first = dir.filePath(QStringLiteral("first")), second = dir.filePath(QStringLiteral("second"));
    ASSERT_TRUE(runner.Run(QStringLiteral("\"%1\" \"%2\"").arg(hang, first), {}));
    ASSERT_TRUE(runner.Run(QStringLiteral("\"%1\" \"%2\"").arg(hang, second), {}));
    EXPECT_EQ(runner.Running(), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return failures.count() == 2; }, kDeadlineMs));
    EXPECT_EQ(runner.Running(), 0);
    ASSERT_EQ(told.count(), 1);
    EXPECT_TRUE(told.at(0).at(0).toString().contains(QStringLiteral("still running after 0.5 seconds")))
        << told.at(0).at(0).toString().toStdString();
    for (const QString& base : {first, second}) {
        for (const QString& suffix : {QStringLiteral(".pid"), QStringLiteral(".child")}) {
            const long pid = ReadPid(base + suffix);
            ASSERT_GT(pid, 0) << (base + suffix).toStdString();
            EXPECT_TRUE(QTest::qWaitFor([&] { return ProcessEnded(pid); }, kDeadlineMs)) << pid;
        }
    }
}

TEST(PassCommandRunner, FailuresAreToldOnceUntilTheCommandChanges)
{
    struct Case {
        const char* command;
        const char* message;
    };
    const Case cases[] = {
        {"/nonexistent/tarvik-pass-hook --now", "could not be started"},
        {"/bin/false", "ended with exit code 1"},
        {"/bin/sh -c \"kill -9 $$\"", "ended abnormally"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        PassCommandRunner runner;
        QSignalSpy failures(&runner, &PassCommandRunner::failure);
        QSignalSpy told(&runner, &PassCommandRunner::failureToReport);
        for (int run = 0; run < 3; ++run)
            runner.Run(QString::fromLatin1(c.command), {});
        ASSERT_TRUE(QTest::qWaitFor([&] { return failures.count() == 3; }, kDeadlineMs));
        ASSERT_EQ(told.count(), 1);
        EXPECT_TRUE(told.at(0).at(0).toString().contains(QString::fromLatin1(c.message)))
            << told.at(0).at(0).toString().toStdString();
        EXPECT_EQ(runner.Running(), 0);
        runner.ResetFailureReport();
        runner.Run(QString::fromLatin1(c.command), {});
        ASSERT_TRUE(QTest::qWaitFor([&] { return told.count() == 2; }, kDeadlineMs));
    }
}

TEST(PassCommandRunner, RefusesACommandWithoutAProgramAndOneTooManyAtOnce)
{
    QTemporaryDir dir;
    const QString hang = Script(dir, QStringLiteral("hang.sh"), QStringLiteral("exec sleep 600\n"));
    PassCommandRunner runner;
    runner.SetTimeLimit(60000);
    QSignalSpy failures(&runner, &PassCommandRunner::failure);
    EXPECT_FALSE(runner.Run(QStringLiteral("   "), {}));
    EXPECT_FALSE(runner.Run(QString(), {}));
    EXPECT_EQ(failures.count(), 0);
    for (int i = 0; i < PassCommandRunner::kMaxRunning; ++i)
        ASSERT_TRUE(runner.Run(hang, {}));
    EXPECT_EQ(runner.Running(), PassCommandRunner::kMaxRunning);
    EXPECT_FALSE(runner.Run(hang, {}));
    ASSERT_EQ(failures.count(), 1);
    EXPECT_TRUE(failures.at(0).at(0).toString().contains(QStringLiteral("still running")));
}

} // namespace
} // namespace tarvik::platform
