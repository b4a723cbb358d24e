// The schedule command in the program's own frame: the report fills a real
// text window while the event loop runs, the menu grays 253 and 254 meanwhile,
// and Esc aborts it with "      ABORTED... ".

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "orbit/SatelliteList.h"
#include "orbit/Schedule.h"
#include "orbit/ui/ElementCommands.h"
#include "orbit/ui/UiSupport.h"
#include "shell/core/SettingsFile.h"
#include "shell/ui/FrameWindow.h"
#include "shell/ui/TextFileWindow.h"
#include "tests/support/TestSupport.h"

using namespace tarvik;
using namespace tarvik::orbit;
using namespace tarvik::orbit::ui;
using tarvik::test::Fixture;

TEST(RealFrame, EscAbortsTheScheduleInItsTextWindow)
{
    tarvik::test::TempDir dir;
    tarvik::test::ScopedCurrentDir cwd(dir.path());
    std::filesystem::copy_file(Fixture("orbit_ui/TARVIK.INI"), dir / "TARVIK.INI");
    shell::FrameWindow frame(dir.path());
    frame.State().station = *shell::ReadStationSettings(dir / "TARVIK.INI");
    CalendarTime clock;
    clock.year = 2018;
    clock.month = 1;
    clock.day = 21;
    clock.hour = 12;

    ElementCommandOptions options;
    options.chooseFile = [](ElementFileKind) { return std::optional(Fixture("orbit_ui/sats.tle")); };
    options.localClock = [&] { return clock; };
    options.showMessage = [](MessageKind, const QString&, const QString&) {};
    options.execDialog = [](QDialog& dialog) {
        qobject_cast<QLineEdit*>(FindControl(&dialog, 104))->setText("3650"); // ten years: far longer than the test waits
        return static_cast<int>(QDialog::Accepted);
    };
    InstallElementCommands(frame, options);
    frame.Start();
    frame.show();
    // Should any box wait for an answer, the test fails instead of hanging.
    QTimer watchdog;
    watchdog.setInterval(5000);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            ADD_FAILURE() << "unexpected modal " << modal->objectName().toStdString();
            modal->close();
        }
    });
    watchdog.start();

    frame.ExecuteCommand(237);
    const SatelliteList list = LoadSatelliteList(2018, dir.path());
    frame.SetActiveSatellite(list[*list.Find("Ao-7")]);
    ASSERT_TRUE(frame.CommandAction(253)->isEnabled());

    bool grayed253 = false, grayed254 = false;
    int helpWhileRunning = 0;
    bool escSent = false;
    QTimer::singleShot(150, &frame, [&] {
        grayed253 = !frame.CommandAction(253)->isEnabled();
        grayed254 = !frame.CommandAction(254)->isEnabled();
        helpWhileRunning = frame.HelpContext();
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &frame;
        QTest::keyClick(target, Qt::Key_Escape);
        escSent = true;
    });
    frame.ExecuteCommand(253);
    EXPECT_TRUE(escSent) << "the report ended before Esc: it did not keep the program responsive";
    EXPECT_TRUE(grayed253);
    EXPECT_TRUE(grayed254);
    EXPECT_EQ(helpWhileRunning, 40014);
    EXPECT_TRUE(frame.CommandAction(253)->isEnabled());
    EXPECT_EQ(frame.HelpContext(), 40000);

    shell::TextFileWindow* report = nullptr;
    for (shell::BaseChildWindow* child : frame.ChildWindows())
        if (auto* text = dynamic_cast<shell::TextFileWindow*>(child))
            report = text;
    ASSERT_NE(report, nullptr);
    QStringList lines = report->Editor()->toPlainText().split('\n');
    while (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    ASSERT_GE(lines.size(), 8);
    EXPECT_EQ(lines.mid(lines.size() - 5),
              (QStringList{"      ABORTED... ", " ------------------------------------------------------------------",
                           "...Done", " ", "For Recreational Use Only."}));

    // What came before the abort is the engine's report for the same request.
    ScheduleRequest request;
    request.satellites = {*frame.ActiveSatellite()};
    request.station = frame.State().station.station;
    request.start = clock;
    request.start.year = 18;
    request.days = 3650;
    std::vector<std::string> expected;
    RunSchedule(
        request, [&](std::string_view line) {
            expected.emplace_back(line);
            return static_cast<int>(expected.size()) < lines.size() - 5;
        },
        [] { return true; });
    ASSERT_EQ(static_cast<int>(expected.size()), lines.size() - 5);
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(lines[static_cast<int>(i)], FromCp1252(expected[i])) << i;
    // The report stays an ordinary modified text window; let it go unasked.
    report->SetModified(false);
}

TEST(RealFrame, ImportOverADamagedDatabaseTellsTheUserInAMessageBox)
{
    tarvik::test::TempDir dir;
    tarvik::test::ScopedCurrentDir cwd(dir.path());
    std::filesystem::copy_file(Fixture("orbit_ui/TARVIK.INI"), dir / "TARVIK.INI");
    const std::vector<std::uint8_t> damaged(200, 0x5A);
    tarvik::test::WriteBytes(dir / "SATELLIT.DAT", damaged);
    shell::FrameWindow frame(dir.path());
    ElementCommandOptions options; // the program's own message boxes
    options.chooseFile = [](ElementFileKind) { return std::optional(Fixture("orbit_ui/sats.tle")); };
    options.execDialog = [](QDialog&) { return static_cast<int>(QDialog::Accepted); };
    InstallElementCommands(frame, options);
    frame.Start();
    frame.show();

    QStringList boxes;
    std::vector<Qt::CursorShape> cursors; // the cursor while each box waits
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxes.append(box->icon() == QMessageBox::Information ? box->text() : "other: " + box->text());
            const QCursor* cursor = QApplication::overrideCursor();
            cursors.push_back(cursor ? cursor->shape() : Qt::ArrowCursor);
            box->accept();
        } else if (QWidget* modal = QApplication::activeModalWidget()) {
            ADD_FAILURE() << "unexpected modal " << modal->objectName().toStdString();
            modal->close();
        }
    });
    poll.start();
    frame.ExecuteCommand(237);
    const QString counts = "sats.tle: 4 element sets added, 0 updated, 0 skipped.";
    EXPECT_EQ(boxes, (QStringList{QString::fromLatin1(kDamagedFileKeptMessage), counts}));
    EXPECT_EQ(tarvik::test::ReadBytes(dir / "SATELLIT.BAD"), damaged);
    frame.ExecuteCommand(238);
    EXPECT_EQ(boxes.size(), 3);
    EXPECT_EQ(boxes[2], "sats.tle: 0 element sets added, 4 updated, 0 skipped.");

    // The modes dialog saves under the busy cursor; its box shows the arrow.
    // The first damaged copy stays; the second gets the next number.
    const std::vector<std::uint8_t> damagedAgain(100, 0x33);
    tarvik::test::WriteBytes(dir / "SATELLIT.DAT", damagedAgain);
    ASSERT_TRUE(frame.ActiveSatellite());
    frame.ExecuteCommand(234);
    ASSERT_EQ(boxes.size(), 4);
    EXPECT_EQ(boxes[3], "SATELLIT.DAT was damaged and could not be read. It has been kept as SATELLIT.B01 and a new "
                        "satellite database has been written.");
    EXPECT_EQ(tarvik::test::ReadBytes(dir / "SATELLIT.BAD"), damaged);
    EXPECT_EQ(tarvik::test::ReadBytes(dir / "SATELLIT.B01"), damagedAgain);
    EXPECT_EQ(cursors, (std::vector<Qt::CursorShape>(4, Qt::ArrowCursor)));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
