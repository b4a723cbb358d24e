// The dialogs and the abort paths of the installation on small scripts.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPainter>
#include <QRadioButton>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <variant>

#include "installer/core/InstallScript.h"
#include "installer/ui/Background.h"
#include "installer/ui/InstallDialogs.h"
#include "installer/ui/InstallFlow.h"
#include "tests/installer/Robot.h"
#include "tests/installer/ScriptBytes.h"
#include "tests/support/TestSupport.h"

using namespace tarvik::installer;
using tarvik::installer::test::MakeScript;
using tarvik::installer::test::Robot;
using tarvik::installer::test::ScriptPlan;
namespace fs = std::filesystem;
namespace platform = tarvik::platform;

namespace {

// The disk, the base directory and the overwrite mode stay at the defaults of ScriptPlan; tests
// change them on plan.files afterwards.
ScriptPlan::File PlanFile(const std::string& name, std::uint32_t size)
{
    ScriptPlan::File file;
    file.name = name;
    file.size = size;
    return file;
}

/// A disk folder as drive A:, a drive C: and a home, all temporary.
struct Bench {
    // Must stay the first member, since the paths and the drive map below are built from it.
    tarvik::test::TempDir dir;
    platform::DriveMap drives{dir / "drives"};
    fs::path disk = dir / "DISK1";
    fs::path target = dir / "drives" / "drive_c" / "APP";
    std::vector<std::string> log;
    int launches = 0;
    QStringList launchArguments;

    Bench()
    {
        fs::create_directories(disk);
        drives.MapDrive('A', disk);
    }

    // The callbacks hold a pointer to this Bench, so the flow must not outlive it; Run keeps the
    // flow as a local for that reason. Nothing is really started: launch only counts the call,
    // keeps the arguments and reports success.
    FlowServices Services(std::unique_ptr<ShellPartner> partner = nullptr, int timeoutMs = 10000)
    {
        FlowServices services;
        services.menus = {dir / "home/applications", dir / "home/directories", dir / "home/menus"};
        services.log = [this](const std::string& line) { log.push_back(line); };
        services.launch = [this](const fs::path&, const QStringList& arguments, const fs::path&) {
            ++launches;
            launchArguments = arguments;
            return true;
        };
        services.partner = std::move(partner);
        services.shellTimeoutMs = timeoutMs;
        return services;
    }

    // Turns the plan into the bytes of a script and reads them back, so each run also passes
    // through the script reader. The result is true for a finished installation and false for an
    // aborted one. Calling it again on the same Bench works on the folders left by the call
    // before.
    bool Run(const ScriptPlan& plan, std::unique_ptr<ShellPartner> partner = nullptr, int timeoutMs = 10000)
    {
        auto read = ReadInstallScript(MakeScript(plan));
        EXPECT_TRUE(std::holds_alternative<InstallScript>(read));
        InstallFlow flow(std::get<InstallScript>(read), drives, "A:\\", Services(std::move(partner), timeoutMs));
        return flow.Run();
    }
};

// Accepts the directory that TARGET proposes, which is C:\APP and so bench.target.
void AnswerTarget(Robot& robot)
{
    robot.On("TARGET", Robot::Press(1));
}

/// Takes every command and never acknowledges one.
class SilentPartner : public ShellPartner {
public:
    // The list belongs to the test, because the partner itself is handed over to the flow and is
    // gone when Run returns.
    explicit SilentPartner(std::vector<std::string>& received) : m_received(received) {}
    bool Connect() override { return true; }
    // The acknowledgement is dropped, so the flow can leave its wait only through the timeout.
    void Execute(const std::string& command, Acknowledge) override { m_received.push_back(command); }

private:
    std::vector<std::string>& m_received;
};

class AbsentPartner : public ShellPartner {
public:
    bool Connect() override { return false; }
    // Reaching this is an error in itself: after a failed Connect a command may be logged and
    // reported but not sent.
    void Execute(const std::string&, Acknowledge) override { ADD_FAILURE() << "nothing is sent without a partner"; }
};

// The title and text of the last message box of an aborted run, joined as the robot records them.
const std::string kAbort = "Installing App | Installation NOT Completed";

} // namespace

TEST(InstallDialogs, OptsHeightIsCutByTheGroupCountAndShowsTheTotal)
{
    for (std::uint16_t count : {1, 2, 3}) {
        // The plan's groups take 1000, 2000 and 3000 bytes. With the minimum of 500 the totals are
        // 1500, 3500 and 6500 for one, two and three groups.
        ScriptPlan plan;
        plan.optionalGroups = count;
        plan.minimumSpace = 500;
        const auto script = std::get<InstallScript>(ReadInstallScript(MakeScript(plan)));
        // All three flags are set even when the script has fewer groups. The total must follow the
        // script's count, not the flags alone.
        OptsDialog opts("Installing App", script, {true, true, true}, nullptr);
        EXPECT_EQ(opts.objectName(), "OPTS");
        // The dialog is laid out for three groups and cut just above the first control of the
        // first unused one, so the unused rows fall outside the window.
        if (count == 1)
            EXPECT_EQ(opts.height(), opts.Control(201)->geometry().top());
        else if (count == 2)
            EXPECT_EQ(opts.height(), opts.Control(301)->geometry().top());
        else
            EXPECT_GT(opts.height(), opts.Control(321)->geometry().bottom());
        auto* total = static_cast<QLabel*>(opts.Control(60));
        const int all = 500 + 1000 + (count > 1 ? 2000 : 0) + (count > 2 ? 3000 : 0);
        EXPECT_EQ(total->text(), QString("Total disk space required is:\n\n%1 bytes.").arg(all));
        // Refusing the first group must update the total at once: with two groups it drops from
        // 3500 to 2500.
        static_cast<QRadioButton*>(opts.Control(122))->setChecked(true);
        EXPECT_EQ(total->text(), QString("Total disk space required is:\n\n%1 bytes.").arg(all - 1000));
        EXPECT_EQ(opts.chosen()[0], false);
        EXPECT_EQ(static_cast<QLabel*>(opts.Control(101))->text(), "1000 bytes");
    }
}

// A refused directory does not end the dialog. The message appears, TARGET comes back with the
// text still in it, and the next answer is checked anew.
TEST(InstallDialogs, TargetChecksTheTextWithoutOptionalGroupsAndBack)
{
    Bench bench;
    tarvik::test::WriteText(bench.disk / "A.DAT", "a");
    ScriptPlan plan;
    plan.files = {PlanFile("A.DAT", 1)};
    plan.minimumSpace = 1;
    Robot robot;
    robot.On("TARGET", [](QWidget* d) {
        // Back leads to the optional groups. This script has none, so there is nothing to go back
        // to.
        EXPECT_TRUE(Robot::Control(d, 102)->isHidden());
        EXPECT_EQ(static_cast<QLabel*>(Robot::Control(d, 103))->text(), "(Minimum disk space required is 1 bytes)");
        // Drive A: holds the installation disk, and installing there would write onto the source.
        Robot::Type(d, 101, "A:\\");
        Robot::Click(d, 1);
    });
    robot.On("TARGET", [](QWidget* d) {
        auto* edit = static_cast<QLineEdit*>(Robot::Control(d, 101));
        EXPECT_EQ(edit->selectedText(), "A:\\"); // the refused text is selected
        // Would resolve to C:\APP, which is accepted a moment later. It is the ".." in the text
        // that is refused, not the place it leads to.
        Robot::Type(d, 101, "C:\\A\\..\\APP");
        Robot::Click(d, 1);
    });
    robot.On("TARGET", [](QWidget* d) {
        Robot::Type(d, 101, "C:\\APP");
        Robot::Click(d, 1);
    });
    // The robot takes the answers for one dialog in the order they were added, so the three TARGET
    // answers above serve its three appearances.
    robot.On("QUIT", Robot::Press(1));
    EXPECT_TRUE(bench.Run(plan));
    EXPECT_EQ(robot.seen, (std::vector<std::string>{"TARGET", "MessageBox: Installing App | Cannot install in source location.",
                                                    "TARGET", "MessageBox: Installing App | Specified directory is invalid.",
                                                    "TARGET", "QUIT"}));
    EXPECT_EQ(tarvik::test::ReadText(bench.target / "A.DAT"), "a");
}

TEST(InstallDialogs, EveryCancelAsksFirstAndAbortsWithTextSix)
{
    {
        Bench bench;
        ScriptPlan plan;
        plan.readme = "Read me\r\nsecond line";
        Robot robot;
        robot.On("README", [](QWidget* d) {
            // The script stores CR LF line ends, while the edit control gives its text back with
            // LF alone.
            EXPECT_EQ(static_cast<QPlainTextEdit*>(Robot::Control(d, 101))->toPlainText(), "Read me\nsecond line");
            Robot::Click(d, 2);
        });
        EXPECT_FALSE(bench.Run(plan));
        EXPECT_EQ(robot.messages, std::vector<std::string>{kAbort});
    }
    {
        Bench bench;
        ScriptPlan plan;
        plan.optionalGroups = 2;
        Robot robot;
        robot.On("OPTS", Robot::Press(2));
        // The question about cancelling is itself answered with No first. The flow must return to
        // OPTS without losing its place, and only the second question, answered with 6, aborts.
        robot.On("CANCEL", Robot::Press(7)); // "&No": OPTS stays
        robot.On("CANCEL", Robot::Press(6));
        EXPECT_FALSE(bench.Run(plan));
        // OPTS has one queued answer but appears twice: the last answer for a dialog keeps
        // serving, so Cancel is pressed both times.
        EXPECT_EQ(robot.seen, (std::vector<std::string>{"OPTS", "CANCEL", "OPTS", "CANCEL", "MessageBox: " + kAbort}));
    }
    {
        Bench bench;
        ScriptPlan plan;
        plan.optionalGroups = 1;
        Robot robot;
        robot.On("OPTS", Robot::Press(1));
        robot.On("OPTS", Robot::Press(2));
        robot.On("TARGET", Robot::Press(102)); // "<< &Back" opens OPTS again; its Cancel ends TARGET
        robot.On("CANCEL", Robot::Press(6));
        EXPECT_FALSE(bench.Run(plan));
        EXPECT_EQ(robot.seen, (std::vector<std::string>{"OPTS", "TARGET", "OPTS", "CANCEL", "MessageBox: " + kAbort}));
    }
}

// Two separate rules: a required total of 0 skips the copy even though the script lists a file,
// and Cancel in GROUP gives up only the menu entries, not the installation.
TEST(InstallDialogs, ZeroTotalSkipsTheCopyAndCancelledGroupStillInstalls)
{
    Bench bench;
    tarvik::test::WriteText(bench.disk / "A.DAT", "a");
    ScriptPlan plan;
    plan.files = {PlanFile("A.DAT", 1)};
    plan.withGroup = true;
    plan.createGroups = 1;
    Robot robot;
    AnswerTarget(robot);
    robot.On("GROUP", Robot::Press(2));
    robot.On("QUIT", Robot::Press(1));
    EXPECT_TRUE(bench.Run(plan)); // minimum space 0: nothing is copied
    EXPECT_FALSE(fs::exists(bench.target / "A.DAT"));
    EXPECT_TRUE(bench.log.empty());

    plan.minimumSpace = 1;
    // The second run uses the same robot, whose answers serve again. Only the minimum space has
    // changed, so the file that now appears is due to the total alone.
    EXPECT_TRUE(bench.Run(plan));
    EXPECT_TRUE(fs::exists(bench.target / "A.DAT"));
    EXPECT_TRUE(bench.log.empty()); // "Cancel- do not add to ANY group!"
    EXPECT_FALSE(fs::exists(bench.dir / "home/applications/quellor-app-group"));
}

// The code passes from the copy to the message box unchanged, and the abort text follows it. The
// file finished before the error is not removed again.
TEST(InstallDialogs, CutCompressedFileShowsTextEightThenSix)
{
    Bench bench;
    fs::copy_file(tarvik::test::Fixture("installer/HELLO.TX_"), bench.disk / "HELLO.TX_");
    fs::copy_file(tarvik::test::Fixture("installer/CUT.TX_"), bench.disk / "CUT.TX_");
    ScriptPlan plan;
    plan.files = {PlanFile("HELLO.TX_", 9994), PlanFile("CUT.TX_", 9994)};
    plan.minimumSpace = 2 * 9994;
    Robot robot;
    AnswerTarget(robot);
    EXPECT_FALSE(bench.Run(plan));
    EXPECT_EQ(robot.messages, (std::vector<std::string>{"Installing App | Disk Error Code = 65533", kAbort}));
    EXPECT_EQ(tarvik::test::ReadBytes(bench.target / "HELLO.TXT"),
              tarvik::test::ReadBytes(tarvik::test::Fixture("installer/HELLO.TXT")));
    EXPECT_FALSE(fs::exists(bench.target / "CUT.TXT"));
}

TEST(InstallDialogs, DamagedHeaderIsADamagedDiskNotAPlainFile)
{
    Bench damaged;
    ScriptPlan plan;
    plan.minimumSpace = 2 * 9994;
    auto bytes = tarvik::test::ReadBytes(tarvik::test::Fixture("installer/HELLO.TX_"));
    // The rest of the file is intact, so only the check of the header can stop it.
    bytes[8] = 'B'; // the mode byte
    tarvik::test::WriteBytes(damaged.disk / "CITY.DA_", bytes);
    fs::copy_file(tarvik::test::Fixture("installer/HELLO.TX_"), damaged.disk / "HELLO.TX_");
    plan.files = {PlanFile("HELLO.TX_", 9994), PlanFile("CITY.DA_", 9994)};
    Robot second;
    AnswerTarget(second);
    EXPECT_FALSE(damaged.Run(plan));
    EXPECT_EQ(second.messages, (std::vector<std::string>{"Installing App | Disk Error Code = 65528", kAbort}));
    EXPECT_TRUE(fs::exists(damaged.target / "HELLO.TXT"));
    // Both names are checked: the first would mean that the file was copied as it is, the second
    // that it was expanded in spite of the header.
    EXPECT_FALSE(fs::exists(damaged.target / "CITY.DA_"));
    EXPECT_FALSE(fs::exists(damaged.target / "CITY.DAT"));
}

TEST(InstallDialogs, DiskPromptRefusesAFolderItCannotUseAndBrowseStartsAtThePreviousDisk)
{
    Bench bench;
    const fs::path disk2 = bench.dir / "DISK2";
    fs::create_directories(disk2);
    tarvik::test::WriteText(bench.disk / "A.DAT", "a");
    tarvik::test::WriteText(disk2 / "B.DAT", "b");
    ScriptPlan plan;
    plan.disks = {"1", "2"};
    plan.files = {PlanFile("A.DAT", 1), PlanFile("B.DAT", 1)};
    // The second file lies on disk 2, which is what brings up NEWDSK after A.DAT.
    plan.files[1].disk = "2";
    plan.minimumSpace = 2;
    Robot robot;
    AnswerTarget(robot);
    robot.On("NEWDSK", [](QWidget* d) {
        Robot::Type(d, 101, "tmp/x/DISK2");
        Robot::Click(d, 1);
    });
    // Button 104 opens the folder dialog. That dialog is rejected below, after which NEWDSK must
    // come back and still accept a typed folder.
    robot.On("NEWDSK", Robot::Press(104));
    QString browsedFrom;
    robot.On("BROWSE", [&](QWidget* d) {
        browsedFrom = static_cast<QFileDialog*>(d)->directory().absolutePath();
        // Rejecting is put off to the next turn of the event loop, after this handler has
        // returned. The inner lambda copies d, since the handler's own variables no longer exist
        // by then.
        QTimer::singleShot(0, d, [d] { static_cast<QDialog*>(d)->reject(); });
    });
    robot.On("NEWDSK", [&](QWidget* d) {
        // A full path of the host system is accepted as well as one with a drive letter; the
        // relative one typed first is not.
        Robot::Type(d, 101, QString::fromStdString(disk2.string()));
        Robot::Click(d, 1);
    });
    robot.On("QUIT", Robot::Press(1));
    EXPECT_TRUE(bench.Run(plan));
    // The seven are TARGET, NEWDSK, the message, NEWDSK, BROWSE, NEWDSK and QUIT. The size is
    // asserted first because the lines below index into the list.
    ASSERT_EQ(robot.seen.size(), 7u);
    EXPECT_EQ(robot.seen[1], "NEWDSK");
    EXPECT_EQ(robot.seen[2].rfind("MessageBox: Installing App | The folder \"tmp/x/DISK2\" is not a full path.", 0), 0u)
        << robot.seen[2];
    EXPECT_EQ((std::vector<std::string>(robot.seen.begin() + 3, robot.seen.end())),
              (std::vector<std::string>{"NEWDSK", "BROWSE", "NEWDSK", "QUIT"}));
    // The refused text must not become the starting folder. Browsing begins at the folder behind
    // drive A:, the last one that worked.
    EXPECT_EQ(browsedFrom, QString::fromStdString(bench.disk.string()));
    EXPECT_EQ(tarvik::test::ReadText(bench.target / "B.DAT"), "b");
}

TEST(InstallDialogs, FileInUseAsksRetryContinueOrCancel)
{
    Bench bench;
    tarvik::test::WriteText(bench.disk / "LIB.DAT", "new");
    fs::create_directories(bench.target);
    tarvik::test::WriteText(bench.target / "LIB.DAT", "old in use");
    // Mapping the installed file makes it a file in use, as a loaded module was.
    const int fd = ::open((bench.target / "LIB.DAT").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // The length of 10 is that of "old in use". The mapping stays in place for both runs below, so
    // no retry can find the file free.
    void* mapped = ::mmap(nullptr, 10, PROT_READ, MAP_SHARED, fd, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    ScriptPlan plan;
    plan.files = {PlanFile("LIB.DAT", 3)};
    // The installed file is the newer one and would be skipped by date, and then the question
    // would never come up.
    plan.files[0].overwrite = 1;
    plan.minimumSpace = 3;
    {
        Robot robot;
        AnswerTarget(robot);
        robot.On("INUSE", [](QWidget* d) {
            EXPECT_EQ(static_cast<QLabel*>(Robot::Control(d, 101))->text(), "C:\\APP\\LIB.DAT");
            // Button 4 tries the same file again. It is still mapped, so INUSE appears a second
            // time.
            Robot::Click(d, 4);
        });
        // Button 5 goes on without this file: the installation counts as finished and the old
        // content stays.
        robot.On("INUSE", Robot::Press(5));
        robot.On("QUIT", Robot::Press(1));
        EXPECT_TRUE(bench.Run(plan));
        EXPECT_EQ(robot.seen, (std::vector<std::string>{"TARGET", "INUSE", "INUSE", "QUIT"}));
        EXPECT_EQ(tarvik::test::ReadText(bench.target / "LIB.DAT"), "old in use");
    }
    {
        Robot robot;
        AnswerTarget(robot);
        // Cancel here goes through the same CANCEL question as in the other dialogs before the run
        // is aborted.
        robot.On("INUSE", Robot::Press(2));
        robot.On("CANCEL", Robot::Press(6));
        EXPECT_FALSE(bench.Run(plan));
        EXPECT_EQ(robot.messages, std::vector<std::string>{kAbort});
    }
    ::munmap(mapped, 10);
    ::close(fd);
}

// The paths that result from a directory are measured before it is accepted, so the user can still
// choose a shorter one. 81 characters are refused and 79 are accepted, which places the limit
// between them.
TEST(InstallDialogs, OverlongPathFromTheTargetIsRefusedAtTarget)
{
    Bench bench;
    const std::string name = std::string(70, 'N') + ".DAT"; // "C:\APP\" + 74 = 81 characters
    tarvik::test::WriteText(bench.disk / name, "n");
    ScriptPlan plan;
    plan.files = {PlanFile(name, 1)};
    plan.minimumSpace = 1;
    Robot robot;
    robot.On("TARGET", Robot::Press(1));
    robot.On("TARGET", [](QWidget* d) {
        Robot::Type(d, 101, "C:\\A"); // "C:\A\" + 74 = 79
        Robot::Click(d, 1);
    });
    robot.On("QUIT", Robot::Press(1));
    EXPECT_TRUE(bench.Run(plan));
    EXPECT_EQ(robot.seen, (std::vector<std::string>{"TARGET", "MessageBox: Installing App | Specified directory is invalid.",
                                                    "TARGET", "QUIT"}));
    EXPECT_EQ(tarvik::test::ReadText(bench.dir / "drives" / "drive_c" / "A" / name), "n");
}

// The counterpart of the test before: a name of 74 characters leaves only 5 for the folder, and
// here the folder is not the user's to choose. Asking for another target would go on without end,
// so the script is reported as damaged and the run aborted.
TEST(InstallDialogs, OverlongPathIsADamagedScript)
{
    Bench bench;
    ScriptPlan plan;
    plan.files = {PlanFile(std::string(70, 'N') + ".DAT", 1)};
    plan.files[0].destBase = 311; // the Windows directory: no target makes it fit
    plan.minimumSpace = 1;
    Robot robot;
    AnswerTarget(robot);
    EXPECT_FALSE(bench.Run(plan));
    ASSERT_EQ(robot.messages.size(), 2u);
    EXPECT_EQ(robot.messages[0].rfind("INSTALL I-O FAILURE (Code = -1) | The files on your installation disk are damaged.", 0), 0u)
        << robot.messages[0];
    EXPECT_EQ(robot.messages[1], kAbort);
}

// The menu entries are an extra, so trouble with the shell is shown for each command but does not
// turn the result to false.
TEST(InstallDialogs, SilentOrMissingShellIsReportedAndTheInstallationGoesOn)
{
    const std::string unresponsive =
        "Installing App | Progam Manager Unresponsive!\n\nYou Must Have PROGMAN.EXE or\na functional equivalent as the\n"
        "\"WINDOWS\" Shell To Use this Program!";
    ScriptPlan plan;
    plan.withGroup = true;
    plan.createGroups = 1;
    {
        Bench bench;
        std::vector<std::string> received;
        Robot robot;
        AnswerTarget(robot);
        robot.On("GROUP", Robot::Press(1));
        robot.On("QUIT", Robot::Press(1));
        // A timeout of 30 ms replaces the 10 seconds of the default; four commands would otherwise
        // keep the test waiting for 40 seconds.
        EXPECT_TRUE(bench.Run(plan, std::make_unique<SilentPartner>(received), 30));
        // The four are CreateGroup, ShowGroup, ReplaceItem and AddItem. One that gets no answer
        // does not hold back the next.
        EXPECT_EQ(received.size(), 4u); // each command given up after the timeout, the next one sent
        EXPECT_EQ(robot.messages, std::vector<std::string>(4, unresponsive));
    }
    {
        Bench bench;
        Robot robot;
        AnswerTarget(robot);
        robot.On("GROUP", Robot::Press(1));
        robot.On("QUIT", Robot::Press(1));
        EXPECT_TRUE(bench.Run(plan, std::make_unique<AbsentPartner>()));
        EXPECT_EQ(robot.messages, std::vector<std::string>(4, unresponsive)); // once per attempted command
        ASSERT_EQ(bench.log.size(), 4u); // and each is in the log, as it would have been sent
        EXPECT_EQ(bench.log[0], "[CreateGroup(\"App Group\",APP.GRP)]  (not sent: no shell)");
    }
}

// A command is logged whether or not it is sent, with the reason added when it is not. The log
// therefore shows the whole sequence and not only what succeeded.
TEST(InstallDialogs, TheLogShowsEveryCommandInTheOrderTriedEvenWhenRefused)
{
    Bench bench;
    ScriptPlan plan;
    plan.withGroup = true;
    plan.createGroups = 1;
    // Sent as text, the quote and brackets in this name would end the item command and begin a
    // DeleteGroup command.
    plan.itemName = "Evil\")][DeleteGroup(Main";
    Robot robot;
    AnswerTarget(robot);
    robot.On("GROUP", Robot::Press(1));
    robot.On("QUIT", Robot::Press(1));
    EXPECT_TRUE(bench.Run(plan));
    // Both commands that carry the name are refused with this same reason. The group commands
    // before them do not contain it and go out normally.
    const std::string why = "  (not sent: the item name \"Evil\")][DeleteGroup(Main\" holds a double quote)";
    EXPECT_EQ(bench.log, (std::vector<std::string>{
                             "[CreateGroup(\"App Group\",APP.GRP)]",
                             "[ShowGroup(\"App Group\",1)]",
                             "[ReplaceItem(Evil\")][DeleteGroup(Main)]" + why,
                             "[AddItem(C:\\APP\\APP.EXE,Evil\")][DeleteGroup(Main,C:\\APP\\APP.EXE,,,,C:\\APP,)]" + why,
                         }));
    EXPECT_EQ(robot.messages.size(), 2u); // both refusals are shown
}

// Covers three closing actions: 111 only tells the user about the restart, 114 starts the program
// after QUIT, and 113 asks first. The run succeeds in all three, whatever the user answers.
TEST(InstallDialogs, FinalActionsNeverRestartAndRunTheProgramDirectly)
{
    ScriptPlan plan;
    plan.finalAction = 111;
    {
        Bench bench;
        Robot robot;
        AnswerTarget(robot);
        robot.On("QUITR", [](QWidget* d) {
            EXPECT_TRUE(static_cast<QLabel*>(Robot::Control(d, 100))->text().contains("restart of your session"));
            Robot::Click(d, 1);
        });
        EXPECT_TRUE(bench.Run(plan));
        EXPECT_EQ(bench.launches, 0);
    }
    plan.finalAction = 114;
    {
        Bench bench;
        Robot robot;
        AnswerTarget(robot);
        robot.On("QUIT", Robot::Press(1));
        EXPECT_TRUE(bench.Run(plan));
        EXPECT_EQ(bench.launches, 1);
        // An empty string passed instead would reach the program as one argument of its own.
        EXPECT_TRUE(bench.launchArguments.isEmpty()); // a null argument is left out
    }
    plan.finalAction = 113;
    {
        Bench bench;
        Robot robot;
        AnswerTarget(robot);
        // Button 7 is the refusal, so the program is not started although the action is there to
        // offer it.
        robot.On("QUITE", Robot::Press(7));
        EXPECT_TRUE(bench.Run(plan));
        EXPECT_EQ(bench.launches, 0);
    }
}

TEST(Background, BandsFromTopToBottomColourAndNoHeight)
{
    ScriptPlan plan;
    auto script = std::get<InstallScript>(ReadInstallScript(MakeScript(plan)));
    // Without text the pixels read below come from the bands alone.
    script.bannerTitle.clear();
    script.bannerSubtitle.clear();
    // The colours carry blue in the high byte and red in the low one, the reverse of QRgb. Taken
    // over unconverted they would come out swapped.
    script.topColour = 0x00FF0000;    // blue
    script.bottomColour = 0x000000FF; // red
    QImage image(64, 512, QImage::Format_RGB32);
    QPainter painter(&image);
    PaintInstallBackground(painter, 64, 512, script);
    PaintInstallBackground(painter, 64, 0, script); // nothing, no division by zero
    // The painter has to let go of the image before its pixels are read.
    painter.end();
    EXPECT_EQ(image.pixelColor(10, 0), QColor(0, 0, 255));
    // 512 rows in 256 bands give 2 rows each, so row 256 opens band 128. Red is 255 * 128 / 256 =
    // 127 and blue 255 - 127 = 128, with fractions dropped.
    EXPECT_EQ(image.pixelColor(10, 256), QColor(127, 0, 128)); // band at y = 256 of height 2
    EXPECT_EQ(image.pixelColor(10, 257), QColor(127, 0, 128));
    // The last band is number 255 of 256, so it stops one step short of the bottom colour: 254 and
    // 1 instead of 255 and 0.
    EXPECT_EQ(image.pixelColor(10, 511), QColor(254, 0, 1));

    EXPECT_EQ(BannerQFont(DefaultTitleFont()).family(), "Liberation Serif");
    EXPECT_EQ(BannerQFont(DefaultTitleFont()).pixelSize(), 64);
    EXPECT_TRUE(BannerQFont(DefaultTitleFont()).italic());
    EXPECT_EQ(BannerQFont(DefaultTitleFont()).weight(), QFont::Bold);
}

// A link at any of these places would send files outside the folders the installation is meant to
// write to. All destinations are checked before the first copy, so even a link met only by the
// second file leaves A.DAT uncopied.
TEST(InstallDialogs, LinksPlantedInTheDrivesOrMenusStopTheInstallationBeforeAnythingIsCopied)
{
    struct Case {
        const char* link; ///< below the bench's folder, linked to the outside folder
        const char* sub;  ///< of the second file
    };
    // The script says SUB while the link is called sub, so the check has to find existing names
    // without regard to case.
    const Case cases[] = {
        {"drives/drive_c/APP", ""},
        {"drives/drive_c/WINDOWS", ""},
        {"drives/drive_c", ""},
        {"drives/drive_c/APP/sub", "SUB"},
        {"home/applications/quellor-app-group", ""},
        {"drives/drive_c/APP/B.DAT", ""},
    };
    for (const auto& c : cases) {
        Bench bench;
        const fs::path outside = bench.dir / "outside";
        fs::create_directories(outside);
        const fs::path link = bench.dir / c.link;
        // A link with a longer path may lie inside the target, which must then exist as a real
        // folder. For the first and third cases the target must not be made, because it would
        // occupy the link's place and create_symlink would throw.
        if (link.string().size() > bench.target.string().size())
            fs::create_directories(bench.target);
        fs::create_directories(link.parent_path());
        fs::create_symlink(outside, link);
        tarvik::test::WriteText(bench.disk / "A.DAT", "a");
        tarvik::test::WriteText(bench.disk / "B.DAT", "b");
        ScriptPlan plan;
        plan.files = {PlanFile("A.DAT", 1), PlanFile("B.DAT", 1)};
        plan.files[1].destSubdir = c.sub;
        plan.minimumSpace = 2;
        // The ini entry and the group give the run destinations besides the two files, such as the
        // group's folder among the menus.
        plan.inis = {ScriptPlan::Ini{}};
        plan.withGroup = true;
        plan.createGroups = 1;
        Robot robot;
        AnswerTarget(robot);
        robot.On("GROUP", Robot::Press(1));
        EXPECT_FALSE(bench.Run(plan)) << c.link;
        ASSERT_EQ(robot.messages.size(), 2u) << c.link;
        EXPECT_EQ(robot.messages[0].rfind("INSTALL I-O FAILURE (Code = -1) | The files", 0), 0u) << robot.messages[0];
        // The message names the link itself and not the folder it leads to, so the user can find
        // and remove it.
        EXPECT_NE(robot.messages[0].find(link.string()), std::string::npos) << robot.messages[0];
        EXPECT_EQ(robot.messages[1], kAbort);
        // Catches writes through the link, including those in the cases where the target itself is
        // the link and the next check does not apply.
        EXPECT_TRUE(fs::is_empty(outside)) << c.link;
        EXPECT_FALSE(fs::exists(bench.target / "A.DAT") && !fs::is_symlink(bench.target)) << c.link; // nothing copied
    }
}
