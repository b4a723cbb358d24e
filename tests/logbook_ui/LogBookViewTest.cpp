// The logbook window in the program's frame: an entry added through the
// entry dialog pre-filled for a call logged before, renumbering, the ADIF
// commands' enabling, a logbook of any size in the logbook window, and the
// daylight-saving key written when the box changes.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <QTimer>

#include "logbook/LogbookFile.h"
#include "logbook/ui/LogBookView.h"
#include "logbook/ui/LogEntryDialog.h"
#include "app/InstallSubsystems.h"
#include "shell/base/ControlIds.h"
#include "shell/base/ShellState.h"
#include "shell/core/DesktopFile.h"
#include "shell/ui/FrameWindow.h"
#include "shell/ui/LargeTextViewer.h"
#include "tests/support/TestSupport.h"

namespace tarvik::logbook::ui {
namespace {

class LogbookWindow : public ::testing::Test {
protected:
    test::TempDir dir;
    test::ScopedCurrentDir cwd{dir.path()};
    std::unique_ptr<shell::FrameWindow> frame;

    void SetUp() override
    {
        std::filesystem::copy_file(test::DataFile("PREFIXES.DAT"), dir / "PREFIXES.DAT");
        test::WriteText(dir / "TARVIK.INI", "[Tarvik for Windows]\r\nLat= 59.26\r\nLong= 24.45\r\n"
                                            "DayLiteSavings= FALSE\r\n[Logbook for Windows]\r\nFileName1= LOGBOOK.LOG\r\n");
        std::string log;
        log = AppendQso(log, {"DL1ABC", "Otto", "Hamburg", "14", "USB", "5 9", "5 7", "3/1/18", "12:00", "N", "Y",
                              "nice"});
        log = AppendQso(log, {"G4XYZ", "John", "Leeds", "7.0", "CW", "5 9", "5 9", "4/1/18", "13:00", "N", "N", ""});
        std::string crlf;
        for (char c : log)
            crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        test::WriteText(dir / "LOGBOOK.LOG", crlf);
        frame = std::make_unique<shell::FrameWindow>(dir.path());
        shell::InstallSubsystemCommands(*frame);
        frame->State().station.station.SetPosition(59.43, 24.75);
        frame->Start();
    }

    LogBookView* OpenLog()
    {
        frame->ExecuteCommand(102); // F4: the default logbook
        return dynamic_cast<LogBookView*>(frame->ActiveChild());
    }
};

TEST_F(LogbookWindow, AnEntryForACallLoggedBeforeIsPrefilledAndAppended)
{
    LogBookView* view = OpenLog();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->objectName(), "LogBookView");
    EXPECT_TRUE(frame->CommandAction(101)->isEnabled());
    EXPECT_TRUE(frame->CommandAction(103)->isEnabled());
    EXPECT_TRUE(frame->CommandAction(290)->isEnabled());
    EXPECT_EQ(frame->HelpContext(), 40005);

    QString shownName, shownQth, lastHeard, azimuth, frequency;
    QObject::connect(view, &LogBookView::entryDialogShown, view, [&](LogEntryDialog* dialog) {
        QTimer::singleShot(0, dialog, [&, dialog] {
            EXPECT_EQ(dialog->objectName(), "LOGADDDATADLG");
            shownName = shell::FindControl<QLineEdit>(dialog, kNameId)->text();
            shownQth = shell::FindControl<QLineEdit>(dialog, kQthId)->text();
            lastHeard = shell::FindControl<QLabel>(dialog, kLastHeardId)->text();
            azimuth = shell::FindControl<QLabel>(dialog, kAzimuthId)->text();
            frequency = shell::FindControl<QComboBox>(dialog, kFrequencyId)->currentText();
            shell::FindControl<QComboBox>(dialog, kFrequencyId)->setEditText("21");
            shell::FindControl<QCheckBox>(dialog, kDaylightId)->setChecked(true);
            dialog->accept();
        });
    });
    view->AddEntry("dl1abc");
    EXPECT_EQ(shownName, "Otto");
    EXPECT_EQ(shownQth, "Hamburg");
    EXPECT_EQ(lastHeard, " Last heard:  3/1/18");
    EXPECT_TRUE(azimuth.startsWith(" Azimuth: ")) << azimuth.toStdString();
    EXPECT_EQ(frequency, "7.0") << "the last QSO's frequency";
    const QStringList lines = view->Editor()->toPlainText().split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[3].startsWith("    3\tDL1ABC\tOtto\tHamburg\t21\t")) << lines[3].toStdString();
    EXPECT_TRUE(view->IsModified());
    // The box changed: the switch and the settings key follow.
    EXPECT_TRUE(frame->State().station.station.daylightSaving);
    // Through the logbook key writer, into the logbook section.
    EXPECT_NE(test::ReadText(dir / "TARVIK.INI").find("[Logbook for Windows]\r\nFileName1= LOGBOOK.LOG\r\nDayLiteSavings:  TRUE"),
              std::string::npos)
        << test::ReadText(dir / "TARVIK.INI");
}

TEST_F(LogbookWindow, RenumberKeepsHandTypedLines)
{
    LogBookView* view = OpenLog();
    ASSERT_NE(view, nullptr);
    view->Editor()->setPlainText(QString::fromStdString(std::string(kHeaderLine))
                                 + "\n   7\tA\nContest weekend\n   9\tB\n");
    view->Renumber();
    EXPECT_EQ(view->Editor()->toPlainText(),
              QString::fromStdString(std::string(kHeaderLine)) + "\n    1\tA\nContest weekend\n    2\tB\n");
}

TEST_F(LogbookWindow, ALogbookOfAnySizeOpensInTheLogbookWindowWithEveryCommand)
{
    // Far above the old edit control's 35,840 bytes.
    std::string big = std::string(kHeaderLine) + "\r\n";
    int count = 0;
    while (big.size() < 400000)
        big += QsoLineText(++count, {"DL1ABC", "Otto", "Hamburg", "14", "USB", "5 9", "5 7", "3/1/18", "12:00", "N",
                                     "Y", "nice"}) + "\r\n";
    test::WriteText(dir / "BIG.LOG", big);
    auto* view = dynamic_cast<LogBookView*>(frame->OpenDocument("BIG.LOG", shell::DocumentKind::LogBook));
    ASSERT_NE(view, nullptr);
    frame->RefreshCommandStates();
    for (int id : {101, 103, 290, 291, 24333, 24334, 24326})
        EXPECT_TRUE(frame->CommandAction(id)->isEnabled()) << id;
    // Typing is not bounded, and a new QSO takes the next number.
    view->Editor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(view->Editor(), "x");
    EXPECT_TRUE(view->Editor()->toPlainText().endsWith("x"));
    view->Editor()->undo();
    view->AppendQsos({{"OH2AB", "Pekka", "Espoo", "144", "FM", "5 9", "5 9", "5/1/18", "14:00", "N", "N", ""}});
    const QStringList lines = view->Editor()->toPlainText().split('\n', Qt::SkipEmptyParts);
    EXPECT_TRUE(lines.back().startsWith(QString::number(count + 1).rightJustified(5) + "\tOH2AB\t"))
        << lines.back().toStdString();
    // The prefix table too is edited in a text window, whatever its size.
    EXPECT_NE(dynamic_cast<shell::TextFileWindow*>(frame->OpenDocument("PREFIXES.DAT", shell::DocumentKind::PrefixTable)),
              nullptr);
    EXPECT_GT(std::filesystem::file_size(dir / "PREFIXES.DAT"), 200000u);
}

TEST_F(LogbookWindow, ImportedQsosAreNumberedOnInTheWindow)
{
    LogBookView* view = OpenLog();
    ASSERT_NE(view, nullptr);
    view->AppendQsos({{"OH2AB", "Pekka", "Espoo", "144", "FM", "5 9", "5 9", "5/1/18", "14:00", "N", "N", ""}});
    const QStringList lines = view->Editor()->toPlainText().split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[3].startsWith("    3\tOH2AB\t"));
}

} // namespace
} // namespace tarvik::logbook::ui

namespace tarvik::logbook::ui {
namespace {

TEST(LogbookDesktop, ALogbookWindowComesBackAsALogbookWindow)
{
    test::TempDir dir;
    test::ScopedCurrentDir cwd(dir.path());
    test::WriteText(dir / "TARVIK.INI", "[Tarvik for Windows]\r\nLat= 59.26\r\n");
    test::WriteText(dir / "LOGBOOK.LOG", std::string(kHeaderLine) + "\r\n");
    std::vector<std::uint8_t> written;
    {
        shell::FrameWindow frame(dir.path());
        shell::InstallSubsystemCommands(frame);
        frame.Start();
        frame.ExecuteCommand(102);
        auto* view = dynamic_cast<LogBookView*>(frame.ActiveChild());
        ASSERT_NE(view, nullptr);
        view->Entry().call = "OH2XYZ";
        ASSERT_TRUE(frame.close());
        written = test::ReadBytes(dir / "TARVIK.CFG");
    }
    // A file of an earlier version kept the logbook window as a text window
    // of the logbook kind, without its entry state.
    const std::vector<std::uint8_t> older = [] {
        stream::ByteWriter writer;
        shell::DesktopHead head;
        head.frame = {0, 0, 800, 600};
        shell::WriteDesktopHead(writer, head);
        writer.WriteI16(1);
        shell::WindowCommon common;
        common.title = "LOGBOOK.LOG";
        common.w = 400;
        common.h = 300;
        shell::StoredWindow edit;
        edit.type = shell::desktop::kEditControl;
        edit.common.flags = shell::desktop::kFlagCreated;
        common.children.push_back(edit);
        shell::WriteWindowHead(writer, shell::desktop::kTextFileWindow, common);
        shell::WriteTextWindowFields(writer, shell::desktop::kTextFileWindow,
                                     {0, std::uint8_t(shell::DocumentKind::LogBook), "LOGBOOK.LOG", {}});
        return writer.Take();
    }();

    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
        const char* call; ///< what the entry state holds after the start
    };
    for (const Case& c : {Case{"written by this version", written, "OH2XYZ"}, Case{"older file", older, ""}}) {
        SCOPED_TRACE(c.name);
        test::WriteBytes(dir / "TARVIK.CFG", c.file);
        shell::FrameWindow again(dir.path());
        shell::InstallSubsystemCommands(again);
        again.Start();
        QApplication::processEvents();
        const auto children = again.ChildWindows();
        ASSERT_EQ(children.size(), 1u);
        auto* view = dynamic_cast<LogBookView*>(children[0]);
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(view->FileName().endsWith("LOGBOOK.LOG"));
        EXPECT_EQ(view->Entry().call, c.call);
        EXPECT_EQ(view->Entry().time.items, InitialEntryState().time.items);
        again.RefreshCommandStates();
        EXPECT_TRUE(again.CommandAction(101)->isEnabled());
    }
}

} // namespace
} // namespace tarvik::logbook::ui
