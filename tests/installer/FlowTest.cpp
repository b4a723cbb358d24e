// The whole installation of the real TARVIK distribution, dialogs answered by
// the robot, into a temporary drive C: and a temporary home.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QRadioButton>
#include <variant>

#include "installer/core/InstallScript.h"
#include "installer/core/InstallSteps.h"
#include "installer/ui/Background.h"
#include "installer/ui/InstallFlow.h"
#include "platform/ProfileFile.h"
#include "platform/Szdd.h"
#include "tests/installer/Robot.h"
#include "tests/support/TestSupport.h"

using namespace tarvik::installer;
using tarvik::installer::test::Robot;
namespace fs = std::filesystem;
namespace platform = tarvik::platform;

namespace {

// Root of the built distribution. Each disk is a folder below it, named DISK plus the disk id.
const fs::path kDistribution = TARVIK_DISTRIBUTION;

// One recorded call of the launch service, kept so that it can be compared after Run has returned.
struct Launch {
    fs::path program;
    QStringList arguments;
    fs::path folder;
};

} // namespace

// Runs the flow twice over the same home: first into an empty drive C:, then over its own result,
// because the overwrite rules only show when files are already there.
TEST(InstallFlow, InstallsTheTarvikDistribution)
{
    const fs::path scriptFile = kDistribution / "DISK1" / "INSTALL.INF";
    ASSERT_TRUE(fs::exists(scriptFile)) << "build the target tarvik_distribution first";
    tarvik::test::TempDir home;
    platform::DriveMap drives(home / "drives");
    const auto location = LocateScript(scriptFile.string(), kDistribution / "DISK1", drives);
    ASSERT_EQ(location.sourceDirectory, "A:\\");
    auto loaded = LoadInstallScript(location.file);
    // The result is a variant. Without this check std::get would throw on a failed load instead of
    // failing the test with a clear line.
    ASSERT_TRUE(std::holds_alternative<InstallScript>(loaded));
    const InstallScript script = std::get<InstallScript>(loaded);
    ASSERT_EQ(script.version, 4);
    ASSERT_EQ(script.finalAction, kFinalAskRun);
    ASSERT_GE(script.optionalGroupCount, 1);

    std::vector<std::string> log;
    std::vector<Launch> launches;
    FlowServices services;
    services.menus = {home / ".local/share/applications", home / ".local/share/desktop-directories",
                      home / ".config/menus/applications-merged"};
    // Captures by reference, so log and launches have to outlive the flow. They are declared
    // before it and are therefore destroyed after it.
    services.log = [&](const std::string& line) { log.push_back(line); };
    // Reports success without starting a process. The flow goes on as if the program ran, and the
    // test sees what would have been started.
    services.launch = [&](const fs::path& program, const QStringList& arguments, const fs::path& folder) {
        launches.push_back({program, arguments, folder});
        return true;
    };

    Robot robot;
    robot.On("README", Robot::Press(1));
    const bool twoGroups = script.optionalGroupCount >= 2;
    robot.On("OPTS", [&](QWidget* d) {
        // With two or more optional groups, control 222 deselects the second, and chosen[1] must
        // be false below. With a single group the dialog keeps its preset and chosen[1] is
        // expected to be true.
        if (twoGroups) // leave the second part out
            static_cast<QRadioButton*>(Robot::Control(d, 222))->setChecked(true);
        Robot::Click(d, 1);
    });
    robot.On("TARGET", [](QWidget* d) {
        Robot::Type(d, 101, "C:\\TARVIK");
        Robot::Click(d, 1);
    });
    robot.On("GROUP", Robot::Press(1));
    robot.On("NEWDSK", [&](QWidget* d) {
        // The last word of the label picks the folder: "TARVIK Disk 2" gives "2" and so DISK2.
        // What is typed is a host path, not a DOS one.
        const QString label = static_cast<QLabel*>(Robot::Control(d, 102))->text(); // "TARVIK Disk N"
        Robot::Type(d, 101, QString::fromStdString((kDistribution / ("DISK" + label.section(' ', -1).toStdString())).string()));
        Robot::Click(d, 1);
    });
    // Button 6 is the "Yes" that leads to the launch checked further down. The second run presses
    // 7 instead.
    robot.On("QUITE", Robot::Press(6));

    // The services are moved in and must not be used afterwards, so the second run fills a new
    // set.
    InstallFlow flow(script, drives, location.sourceDirectory, std::move(services));
    if (QScreen* screen = QGuiApplication::primaryScreen())
        flow.background().setGeometry(screen->geometry());
    flow.background().showFullScreen();
    ASSERT_TRUE(flow.Run());
    // The streamed front() is evaluated only if the expectation fails, which means the list has an
    // entry. On success the empty list is never touched.
    EXPECT_TRUE(robot.messages.empty()) << robot.messages.front();
    EXPECT_EQ(robot.seen.front(), "README");
    EXPECT_EQ(robot.seen.back(), "QUITE");

    // Every file of the chosen groups, expanded to its own name and content.
    const ChosenGroups chosen = flow.chosen();
    EXPECT_EQ(chosen[1], !twoGroups);
    const fs::path target = home / "drives" / "drive_c" / "TARVIK";
    // Counts the files really compared. Without it the loop would also pass if no file belonged to
    // a chosen group.
    int checked = 0;
    for (const auto& file : script.files) {
        fs::path disk = kDistribution / ("DISK" + file.diskId);
        fs::path source = disk;
        std::string subdir = file.sourceSubdirectory;
        std::replace(subdir.begin(), subdir.end(), '\\', '/');
        if (!subdir.empty())
            source /= subdir;
        source /= file.name;
        // The name on the disk can differ from the installed one, and the installed name is worked
        // out from this info together with the script's name. It is dereferenced below, hence the
        // ASSERT.
        const auto info = platform::ReadLzFileInfo(source);
        ASSERT_TRUE(info) << source;
        fs::path installed = target;
        std::string destSubdir = file.destinationSubdirectory;
        std::replace(destSubdir.begin(), destSubdir.end(), '\\', '/');
        if (!destSubdir.empty())
            installed /= destSubdir;
        installed /= platform::ExpandedName(file.name, *info);
        // A file of a group left out must be absent, not merely unchecked. It does not count as
        // checked.
        if (!IsInstalled(file.groupCode, chosen)) {
            EXPECT_FALSE(fs::exists(installed)) << installed;
            continue;
        }
        ASSERT_TRUE(fs::exists(installed)) << installed;
        // The script states the expanded size, so a file copied without being expanded would
        // normally show up here.
        EXPECT_EQ(fs::file_size(installed), file.size) << installed;
        // Uses the expanded name, as the original data is not compressed. Only data and voice
        // files are compared byte by byte; for the others existence and size have to do.
        const fs::path original = fs::path(TARVIK_DATA) / destSubdir / installed.filename();
        if (file.description.rfind("Data file", 0) == 0 || file.description.rfind("Voice file", 0) == 0) {
            EXPECT_EQ(tarvik::test::ReadBytes(installed), tarvik::test::ReadBytes(original)) << installed;
        }
        ++checked;
    }
    EXPECT_GT(checked, 0);

    // INI values in the Windows directory's WIN.INI.
    const fs::path winIni = home / "drives" / "drive_c" / "WINDOWS" / "WIN.INI";
    // "nil" is the default for a missing key, so an entry that was never written fails with a
    // readable difference. The directory value ends in a backslash because it is the target
    // composed with an empty name.
    EXPECT_EQ(platform::ReadProfileValue(winIni, "TARVIK", "Directory", "nil"), "C:\\TARVIK\\");
    EXPECT_EQ(platform::ReadProfileValue(winIni, "TARVIK", "Program", "nil"), "C:\\TARVIK\\tarvik");
    EXPECT_EQ(platform::ReadProfileValue(winIni, "TARVIK", "VoiceDirectory", "nil"), "C:\\TARVIK\\VOICE");

    // The program group as menu entries, and its command strings.
    const auto entry = tarvik::test::ReadText(home / ".local/share/applications/quellor-tarvik/tarvik-satellite-tracker.desktop");
    EXPECT_NE(entry.find("Name=TARVIK Satellite Tracker\n"), std::string::npos) << entry;
    // The entry holds host paths, although the command strings below carry DOS paths. The
    // translation happens between the two.
    EXPECT_NE(entry.find("Exec=" + (target / "tarvik").string() + "\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("Path=" + target.string() + "\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("Icon=" + (target / "tarvik.svg").string() + "\n"), std::string::npos) << entry;
    EXPECT_EQ(tarvik::test::ReadBytes(target / "tarvik.svg"),
              tarvik::test::ReadBytes(fs::path(TARVIK_DATA) / ".." / "resources" / "icons" / "tarvik.svg"));
    EXPECT_TRUE(fs::exists(home / ".config/menus/applications-merged/quellor-tarvik.menu"));
    // The order matters: the group has to exist before items go into it, and an old item is
    // replaced before the new one is added. Empty fields between commas are values the script does
    // not give.
    EXPECT_EQ(log, (std::vector<std::string>{
                       "[CreateGroup(TARVIK,TARVIK.GRP)]",
                       "[ShowGroup(TARVIK,1)]",
                       "[ReplaceItem(\"TARVIK Satellite Tracker\")]",
                       "[AddItem(C:\\TARVIK\\tarvik,\"TARVIK Satellite Tracker\",C:\\TARVIK\\tarvik.svg,,,,C:\\TARVIK,)]",
                   }));

    // "Yes" in QUITE starts the program directly, in its folder, without arguments.
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].program, target / "tarvik");
    EXPECT_TRUE(launches[0].arguments.isEmpty());
    EXPECT_EQ(launches[0].folder, target);

    // Installing again: a data file the user changed since (newer) is kept, a
    // program (always overwritten) is replaced, and nothing else is asked.
    const auto data = std::find_if(script.files.begin(), script.files.end(),
                                   [](const FileEntry& f) { return f.description.rfind("Data file", 0) == 0; });
    ASSERT_NE(data, script.files.end());
    // "Data file" has 9 characters, and with the blank after it the file name starts at position
    // 10. The file is expected directly in the target, not in a subdirectory.
    const fs::path world = target / (data->description.substr(10));
    tarvik::test::WriteText(world, "changed by the user");
    const fs::path program = target / "tarvik";
    // Without an installed program there is nothing to replace, so both the old content and the
    // final check are skipped.
    const bool hasProgram = fs::exists(program);
    if (hasProgram)
        tarvik::test::WriteText(program, "old program");
    FlowServices again;
    again.menus = {home / ".local/share/applications", home / ".local/share/desktop-directories",
                   home / ".config/menus/applications-merged"};
    again.launch = [](const fs::path&, const QStringList&, const fs::path&) { return true; };
    // The second flow has its own map, and LocateScript is called again because that call puts
    // DISK1 on drive A: in it.
    platform::DriveMap drives2(home / "drives");
    const auto location2 = LocateScript(scriptFile.string(), kDistribution / "DISK1", drives2);
    Robot robot2;
    robot2.On("README", Robot::Press(1));
    robot2.On("OPTS", Robot::Press(1));
    // Accepts the target as offered. It has to lead to the same folder again, otherwise the old
    // program would stay as it is and the last check would fail.
    robot2.On("TARGET", Robot::Press(1));
    robot2.On("GROUP", Robot::Press(1));
    robot2.On("NEWDSK", [&](QWidget* d) {
        const QString label = static_cast<QLabel*>(Robot::Control(d, 102))->text();
        Robot::Type(d, 101, QString::fromStdString((kDistribution / ("DISK" + label.section(' ', -1).toStdString())).string()));
        Robot::Click(d, 1);
    });
    robot2.On("QUITE", Robot::Press(7));
    InstallFlow second(script, drives2, location2.sourceDirectory, std::move(again));
    ASSERT_TRUE(second.Run());
    EXPECT_TRUE(robot2.messages.empty()) << robot2.messages.front();
    EXPECT_EQ(tarvik::test::ReadText(world), "changed by the user");
    if (hasProgram) {
        // The placeholder begins with "old ", so four characters are enough to tell whether it was
        // replaced.
        EXPECT_NE(tarvik::test::ReadText(program).substr(0, 4), "old ");
    }
}
