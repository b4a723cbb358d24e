// The frame's behaviour: enabling rules as windows are activated, accelerators,
// Open by extension, the default logbook command, the timer with its pauses,
// help, reports and closing.

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QMdiArea>
#include <QMenuBar>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWindow>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <gtest/gtest.h>

#include "platform/qt/HelpViewer.h"
#include "shell/base/CommandIds.h"
#include "shell/base/CommandRegistry.h"
#include "shell/base/DesktopStore.h"
#include "shell/base/FrameServices.h"
#include "shell/base/MessageBoxes.h"
#include "shell/base/ScreenFit.h"
#include "shell/ui/FrameWindow.h"
#include "shell/ui/LargeTextViewer.h"
#include "shell/ui/SplashWindow.h"
#include "shell/ui/TextFileWindow.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/TestSupport.h"

namespace tarvik::shell {
namespace {

using test::FakeChild;

// Drives a real FrameWindow inside a temporary folder with commands, keys, mouse clicks and timed
// callbacks, then checks windows, actions and state. Tests built on the Frame fixture get a frame
// that is already started and shown; the desktop start-up test builds its own, since its store has
// to be in place before Start. A modal dialog blocks the call that opens it, so its answer is
// queued before that call. Commands go by number: the twelve ids here are available while a text
// window is active, and 24321 is the one that other children keep.
const std::vector<int> kTextCommands = {24320, 24321, 24322, 24323, 24324, 24325,
                                        24326, 24327, 24328, 24333, 24334, 251};

// Members are built in the order written and destroyed in reverse: the folder comes first, then
// the current directory, then the frame. The frame is therefore gone before the folder it works
// in.
class Frame : public ::testing::Test {
protected:
    test::TempDir dir;
    test::ScopedCurrentDir cwd{dir.path()};
    FrameWindow frame{dir.path()};

    void SetUp() override
    {
        frame.Start();
        frame.show();
        // Qt matches window shortcuts against the active window, so the F5 and F1 tests depend on
        // this call.
        QApplication::setActiveWindow(&frame);
    }
    // Dereferences the action unchecked, so the id must be one the frame has an action for.
    bool Enabled(int id) { return frame.CommandAction(id)->isEnabled(); }
    // The area activates sub-windows, not their contents, so the wrapper around the content is
    // looked up first. Content that is not in the area leaves the active window unchanged.
    void Activate(QWidget* content)
    {
        for (QMdiSubWindow* sub : frame.MdiArea()->subWindowList())
            if (sub->widget() == content)
                frame.MdiArea()->setActiveSubWindow(sub);
    }
};

TEST_F(Frame, TextWindowEnablesEditFileAndPrintCommandsWhileActive)
{
    auto* text = new TextFileWindow(frame, DocumentKind::PlainText);
    frame.AddChildWindow(text);
    for (int id : kTextCommands)
        EXPECT_TRUE(Enabled(id)) << id;
    for (int id : {101, 103, 262, 263, 264, 232})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_EQ(frame.HelpContext(), 40000);

    // Another child becomes active: only Copy stays (as a bitmap copy).
    auto* other = new FakeChild(frame, {});
    // An empty list means this child claims no commands itself, so whatever is still enabled comes
    // from the frame.
    frame.AddChildWindow(other);
    for (int id : kTextCommands)
        EXPECT_EQ(Enabled(id), id == 24321) << id;

    // Coming back to the first window must enable its commands again, not just adding it.
    Activate(text);
    EXPECT_TRUE(Enabled(24333));
    frame.MdiArea()->closeAllSubWindows();
    // Let events queued by the closing run before the states are read.
    QApplication::processEvents();
    for (int id : kTextCommands)
        EXPECT_FALSE(Enabled(id)) << id;
}

TEST_F(Frame, LargeViewerEnablesSaveAndPrintAndSetsHelpContext)
{
    // 40000 characters is long enough for OpenDocument to pick the large viewer; the two-line
    // files of the extension test open in a TextFileWindow. The size has nothing to do with help
    // context 40000.
    test::WriteText(dir / "big.txt", std::string(40000, 'x'));
    BaseChildWindow* window = frame.OpenDocument("big.txt", DocumentKind::PlainText);
    ASSERT_NE(qobject_cast<LargeTextViewer*>(window), nullptr);
    for (int id : {24333, 24334, 251, 24321})
        EXPECT_TRUE(Enabled(id)) << id;
    // Same id list as for a text window, but these stay gray in the viewer.
    for (int id : {24320, 24322, 24326, 24328})
        EXPECT_FALSE(Enabled(id)) << id;
    // The viewer brings its own context while it is active; once it is closed the default 40000
    // must return.
    EXPECT_EQ(frame.HelpContext(), 40005);
    frame.MdiArea()->closeAllSubWindows();
    QApplication::processEvents();
    EXPECT_EQ(frame.HelpContext(), 40000);
    EXPECT_FALSE(Enabled(24333));
}

TEST_F(Frame, F5DoesNothingWithoutALogbookWindow)
{
    int frameRuns = 0;
    // A registry handler with no enabling rule: if F5 fell through to the registry, this counter
    // would show it.
    frame.Commands().Install(101, {[&] { ++frameRuns; }, {}, {}});
    QTest::keyClick(&frame, Qt::Key_F5);
    EXPECT_EQ(frameRuns, 0);

    auto* text = new TextFileWindow(frame, DocumentKind::PlainText);
    frame.AddChildWindow(text);
    // The key goes to the editor, where a user would be typing, so a focused text window is
    // covered as well.
    QTest::keyClick(text->Editor(), Qt::Key_F5);
    EXPECT_EQ(frameRuns, 0);

    // A window that carries 101 (a logbook) gets it from the accelerator.
    auto* logbook = new FakeChild(frame, {101, 103});
    frame.AddChildWindow(logbook);
    EXPECT_TRUE(Enabled(101));
    QTest::keyClick(&frame, Qt::Key_F5);
    // Exactly one entry proves that the accelerator ran the command once, in the child and not in
    // the registry.
    EXPECT_EQ(logbook->handled, std::vector<int>{101});
    EXPECT_EQ(frameRuns, 0);
}

TEST_F(Frame, CommandsGoToTheActiveChildFirstThenTheRegistry)
{
    int registryRuns = 0;
    // Of the three parts of an entry, the first is the action to run and the second the enabling
    // rule; a rule left empty does not hold the command back.
    frame.Commands().Install(253, {[&] { ++registryRuns; }, {}, {}});
    auto* child = new FakeChild(frame, {253});
    frame.AddChildWindow(child);
    frame.ExecuteCommand(253);
    EXPECT_EQ(child->handled, std::vector<int>{253});
    EXPECT_EQ(registryRuns, 0);
    // The child now declines 253, so the same call falls through to the registry and the count
    // goes from 0 to 1.
    child->enables.clear();
    frame.ExecuteCommand(253);
    EXPECT_EQ(registryRuns, 1);

    // An enabled() rule grays the item and stops the command.
    bool running = true;
    // With running true the rule yields false. The shared counter stands at 1 from the step before
    // and must still be 1 after the refused call.
    frame.Commands().Install(254, {[&] { ++registryRuns; }, [&] { return !running; }, {}});
    // The rule was installed after the last activation, so refresh before reading the action.
    frame.RefreshCommandStates();
    EXPECT_FALSE(Enabled(254));
    frame.ExecuteCommand(254);
    EXPECT_EQ(registryRuns, 1);
}

TEST_F(Frame, OpenChoosesTheWindowByExtension)
{
    struct Case {
        const char* file;
        DocumentKind kind;
    };
    // Upper and lower case must not matter: station.log and OTHER.LOG are both logbooks, while
    // .TXT and .DAT give plain text.
    const Case cases[] = {{"notes.TXT", DocumentKind::PlainText},
                          {"station.log", DocumentKind::LogBook},
                          {"OTHER.LOG", DocumentKind::LogBook},
                          {"PREFIXES.DAT", DocumentKind::PlainText}};
    for (const Case& c : cases) {
        test::WriteText(dir / c.file, "line one\r\nline two\r\n");
        // Runs inside the dialog's own event loop, while ExecuteCommand below is still waiting. An
        // ASSERT that fails in here leaves the lambda, not the test.
        test::AnswerNextModal([&](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->nameFilters(), QStringList{"Logbook files (*.LOG)"});
            EXPECT_EQ(frame.HelpContext(), 40005);
            // Type the name as a user would, once the folder has been read.
            QTest::qWait(150);
            // This is the object name Qt gives the name field in its own file dialog; a native
            // system dialog has no such child.
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(name, nullptr);
            name->setText(QString::fromLatin1(c.file));
            // QFileDialog makes accept protected, so it is called by name through the meta-object.
            QMetaObject::invokeMethod(dialog, "accept");
        });
        frame.ExecuteCommand(24332);
        auto* window = qobject_cast<TextFileWindow*>(frame.ActiveChild());
        ASSERT_NE(window, nullptr) << c.file;
        EXPECT_EQ(window->Kind(), c.kind) << c.file;
        EXPECT_EQ(window->FileName(), QString::fromLatin1(c.file));
        // The file was written with CR LF; the editor's text has plain line feeds.
        EXPECT_EQ(window->Editor()->toPlainText(), "line one\nline two\n");
    }
    // The dialog ran under context 40005, and that must not outlast it.
    EXPECT_EQ(frame.HelpContext(), 40000);
}

TEST_F(Frame, LogbookKindGoesToTheInstalledLogbookWindow)
{
    QStringList asked;
    // Without a factory a logbook opens as a TextFileWindow, as in the test above; once installed,
    // the factory supplies the window instead.
    frame.SetLogBookFactory([&](FrameServices& f, const QString& name) -> BaseChildWindow* {
        asked << name;
        return new FakeChild(f, {101});
    });
    test::WriteText(dir / "LOGBOOK.LOG", "x\r\n");
    frame.OpenByExtension("LOGBOOK.LOG");
    frame.ExecuteCommand(24331);
    // Both routes, opening by extension and command 24331, must reach the factory, once each and
    // in this order.
    EXPECT_EQ(asked, (QStringList{"LOGBOOK.LOG", ""}));
    EXPECT_TRUE(Enabled(101));
}

TEST_F(Frame, ViewLogbookActivatesTheWindowAlreadyOpen)
{
    test::WriteText(dir / "LOGBOOK.LOG", "QSO\r\n");
    frame.ExecuteCommand(102);
    auto* first = frame.ActiveChild();
    ASSERT_NE(qobject_cast<TextFileWindow*>(first), nullptr);
    // Puts another window in front, so that the second 102 has something to switch away from.
    frame.AddChildWindow(new FakeChild(frame, {}));
    EXPECT_NE(frame.ActiveChild(), first);
    frame.ExecuteCommand(102);
    EXPECT_EQ(frame.ActiveChild(), first);
    // Two windows, the logbook and the other child: a third would mean the file had been opened
    // again.
    EXPECT_EQ(frame.MdiArea()->subWindowList().size(), 2);
}

TEST_F(Frame, TimerTicksEveryChildInOrderAndStopsWhilePaused)
{
    auto* a = new FakeChild(frame, {});
    auto* b = new FakeChild(frame, {});
    frame.AddChildWindow(a);
    frame.AddChildWindow(b);
    EXPECT_EQ(frame.ChildWindows(), (std::vector<BaseChildWindow*>{a, b}));
    // Two ticks each, waited for with a deadline (a loaded machine is slow).
    for (QDeadlineTimer deadline(10000); (a->ticks < 2 || b->ticks < 2) && !deadline.hasExpired();)
        QTest::qWait(10);
    EXPECT_GE(a->ticks, 2);
    EXPECT_GE(b->ticks, 2);
    {
        DialogScope outer(frame, 40014);
        EXPECT_EQ(frame.HelpContext(), 40014);
        {
            DialogScope inner(frame, 40013);
            EXPECT_EQ(frame.HelpContext(), 40013);
        }
        EXPECT_EQ(frame.HelpContext(), 40014);
        EXPECT_FALSE(frame.TimerRunning());
        const int before = a->ticks;
        QTest::qWait(150);
        EXPECT_EQ(a->ticks, before);
    }
    EXPECT_TRUE(frame.TimerRunning());
    EXPECT_EQ(frame.HelpContext(), 40000);
}

TEST_F(Frame, MenuOpenedWithTheMouseStopsTheTimerUntilItCloses)
{
    QMenuBar* bar = frame.menuBar();
    QAction* file = bar->actions().front();
    bool pausedWhileOpen = false;
    bool menuWasOpen = false;
    test::AnswerNextPopup([&](QWidget* popup) {
        menuWasOpen = true;
        pausedWhileOpen = !frame.TimerRunning();
        popup->close();
    });
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file).center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return menuWasOpen && frame.TimerRunning(); }, 5000));
    EXPECT_TRUE(menuWasOpen);
    EXPECT_TRUE(pausedWhileOpen);
    EXPECT_TRUE(frame.TimerRunning());
    EXPECT_FALSE(frame.TrackingPaused());
}

TEST_F(Frame, RefusedTimerAsksRetryUntilItCanBeCreated)
{
    int attempts = 0;
    // Zero means the timer was refused. Calls 1 and 2 return 0 and each brings up the message box;
    // call 3 returns 4242, where any nonzero number would do.
    frame.SetTimerStarter([&] { return ++attempts < 3 ? 0 : 4242; });
    // The fixture's timer is already running; pausing makes ResumeTracking start it again through
    // the new starter.
    frame.PauseTracking();
    QString first;
    QString second;
    test::ClickInNextMessageBox("&Retry", &first);
    // Armed later, from within the message loop, so that it does not compete with the first answer
    // for the same box.
    QTimer::singleShot(300, [&] { test::ClickInNextMessageBox("&Retry", &second); });
    frame.ResumeTracking();
    EXPECT_EQ(first, "Could not Create Timer");
    EXPECT_EQ(second, "Could not Create Timer");
    EXPECT_EQ(attempts, 3);
    EXPECT_TRUE(frame.TimerRunning());
}

TEST_F(Frame, TraceAndToolbarAndSaveSettingsChecks)
{
    auto checked = [&](int id) { return frame.CommandAction(id)->isChecked(); };
    frame.CommandAction(233)->trigger(); // thick on: small off
    EXPECT_TRUE(checked(233));
    EXPECT_FALSE(checked(255));
    frame.CommandAction(233)->trigger(); // twice: both off
    EXPECT_FALSE(checked(233));
    EXPECT_FALSE(checked(255));
    // The stored preferences have to follow the check marks, not just the menu.
    EXPECT_FALSE(frame.State().displayPreferences.thickTrace);
    EXPECT_FALSE(frame.State().displayPreferences.smallTrace);

    // The toolbar size: one of the two is checked.
    frame.CommandAction(258)->trigger();
    EXPECT_FALSE(checked(257));
    EXPECT_TRUE(checked(258));
    // 258 clears bigButtons; triggering 257 next moves the mark back.
    EXPECT_FALSE(frame.State().displayPreferences.bigButtons);
    frame.CommandAction(257)->trigger();
    EXPECT_TRUE(checked(257));
    EXPECT_FALSE(checked(258));
    // Saving on exit starts switched on, so a single trigger turns it off.
    frame.CommandAction(235)->trigger();
    EXPECT_FALSE(checked(235));
    EXPECT_FALSE(frame.State().saveSettingsOnExit);
}

TEST_F(Frame, HelpOpensTheTopicOfTheCurrentContext)
{
    frame.ExecuteCommand(247);
    ASSERT_NE(frame.HelpWindow(), nullptr);
    EXPECT_EQ(frame.HelpWindow()->CurrentTopic(), 40000);
    frame.ExecuteCommand(248);
    EXPECT_TRUE(frame.HelpWindow()->CurrentSource().toString().endsWith("contents.html"));
    frame.ExecuteCommand(250);
    EXPECT_TRUE(frame.HelpWindow()->CurrentSource().toString().endsWith("howtouse.html"));

    // F1 in a dialog shows the dialog's topic and leaves the dialog usable.
    int topic = 0;
    bool helpIsInsideDialog = false;
    test::AnswerNextModal([&](QWidget* dialog) {
        // F1 goes to the control with the focus, as it would from the keyboard, or to the dialog
        // itself when nothing has it.
        QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_F1);
        // Looked up as a child of the dialog: a modal dialog blocks input to windows that do not
        // belong to it, so a viewer outside could not be used.
        auto* viewer = dialog->findChild<platform::HelpViewer*>();
        helpIsInsideDialog = viewer != nullptr;
        topic = viewer ? viewer->CurrentTopic() : 0;
        // Ends dialog.exec(); without it the test would never return.
        static_cast<QDialog*>(dialog)->accept();
    });
    {
        // Gives the dialog a context other than the default, so that finding 40001 proves where
        // the topic came from.
        DialogScope scope(frame, 40001);
        QDialog dialog(&frame);
        dialog.setFocus();
        dialog.exec();
    }
    EXPECT_TRUE(helpIsInsideDialog);
    EXPECT_EQ(topic, 40001);
}

TEST_F(Frame, F1WhileAMenuIsOpenShowsTheCurrentTopic)
{
    frame.SetHelpContext(40014);
    QMenuBar* bar = frame.menuBar();
    test::AnswerNextPopup([](QWidget* popup) { QTest::keyClick(popup, Qt::Key_F1); });
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(bar->actions().at(4)).center());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return frame.HelpWindow() != nullptr && QApplication::activePopupWidget() == nullptr; }, 5000));
    ASSERT_NE(frame.HelpWindow(), nullptr);
    EXPECT_EQ(frame.HelpWindow()->CurrentTopic(), 40014);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST_F(Frame, EveryHelpContextHasATopic)
{
    platform::HelpViewer viewer;
    QFile contentsFile(QStringLiteral(":/help/contents.html"));
    ASSERT_TRUE(contentsFile.open(QIODevice::ReadOnly));
    const QString contents = QString::fromUtf8(contentsFile.readAll());
    for (int context : {40000, 40001, 40002, 40003, 40004, 40005, 40006, 40007, 40008, 40009,
                        40010, 40011, 40012, 40013, 40014, 40015, 40016, 40017, 40018, 40030,
                        40031, 40032, 40033}) {
        viewer.ShowTopic(context);
        EXPECT_EQ(viewer.CurrentTopic(), context);
        EXPECT_GT(viewer.CurrentText().size(), 200) << context;
        // Every topic can also be reached from the contents.
        EXPECT_TRUE(contents.contains(QStringLiteral("href=\"%1.html\"").arg(context))) << context;
    }
    viewer.SetSearchText("locator");
    EXPECT_FALSE(viewer.ListedTopics().isEmpty());
    viewer.SetSearchText("nonexistentword");
    EXPECT_TRUE(viewer.ListedTopics().isEmpty());
}

TEST_F(Frame, ReportWindowTakesLinesUntilEscOrClose)
{
    auto report = frame.OpenReportWindow("AO-10");
    auto* window = qobject_cast<TextFileWindow*>(frame.ActiveChild());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "AO-10");
    // The degree sign goes in as the single byte B0 and must come out as U+00B0. The space after
    // it matters: a hex escape runs on for as long as hex digits follow.
    EXPECT_TRUE(report->AppendLine("first \xB0 line"));
    EXPECT_TRUE(report->KeepResponsive());
    // The lines are in the window whenever it handles its messages.
    EXPECT_EQ(window->Lines(), QStringList{"first \u00B0 line"});
    EXPECT_EQ(window->windowTitle(), "AO-10");
    QTest::keyClick(window->Editor(), Qt::Key_Escape);
    // Esc stops the report but keeps its window, which is why the two flags are checked
    // separately.
    EXPECT_TRUE(report->Aborted());
    EXPECT_FALSE(report->WindowClosed());
    // A report that was stopped with Esc still takes lines, so its last words reach the window.
    report->AppendLine("      ABORTED... ");
    // Releasing the report ends the writing; the window and its text stay.
    report.reset();
    EXPECT_EQ(window->Lines(), (QStringList{"first \u00B0 line", "      ABORTED... "}));
    EXPECT_TRUE(window->IsModified());
    // The unsaved report keeps its title; saved, it takes the file's name.
    EXPECT_EQ(window->windowTitle(), "AO-10");
    EXPECT_TRUE(window->WriteTo(QString::fromStdString((dir / "AO10.TXT").string())));
    EXPECT_TRUE(window->windowTitle().endsWith("AO10.TXT"));

    auto second = frame.OpenReportWindow("Multiple satellites schedule");
    second->AppendLine("x");
    auto* sub = frame.MdiArea()->currentSubWindow();
    window = qobject_cast<TextFileWindow*>(sub->widget());
    // An unmodified window closes without asking; otherwise close() would stop at a question
    // nobody answers.
    window->SetModified(false);
    sub->close();
    QApplication::processEvents();
    EXPECT_TRUE(second->WindowClosed());
    EXPECT_TRUE(second->Aborted());
    // With the window gone, a further line is refused through the return value, so a writer can go
    // on calling until it notices.
    EXPECT_FALSE(second->AppendLine("y"));
}

TEST_F(Frame, ClosingAsksModifiedWindowsAndCancelKeepsTheProgram)
{
    auto* text = new TextFileWindow(frame, DocumentKind::PlainText);
    frame.AddChildWindow(text);
    text->Editor()->setPlainText("unsaved");
    text->SetModified(true);
    // Another window is in front; the one asked about comes forward first.
    frame.AddChildWindow(new TextFileWindow(frame, DocumentKind::PlainText));
    ASSERT_NE(frame.ActiveChild(), text);
    QString asked;
    BaseChildWindow* activeWhenAsked = nullptr;
    test::AnswerNextModal([&](QWidget* modal) {
        // Noted while the question is on screen, since the active window may change again
        // afterwards.
        activeWhenAsked = frame.ActiveChild();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            asked = box->text();
            for (QAbstractButton* b : box->buttons())
                if (b->text() == "Cancel")
                    b->click();
        }
    });
    // Cancel makes the frame ignore the close, so close() returns false and both windows and the
    // timer carry on.
    EXPECT_FALSE(frame.close());
    EXPECT_EQ(asked, "Untitled file has changed. Save?");
    EXPECT_EQ(activeWhenAsked, text);
    EXPECT_EQ(frame.MdiArea()->subWindowList().size(), 2);
    EXPECT_TRUE(frame.TimerRunning());

    // The second window is unmodified, so one answer is enough. The button's text includes its
    // ampersand.
    test::ClickInNextMessageBox("&No");
    EXPECT_TRUE(frame.close());
    EXPECT_FALSE(frame.TimerRunning());
}

// The desk is written as the user left it: the question about a modified
// window brings that window forward, and with a maximised child it would
// become the maximised one; once every window has agreed, the stacking, the
// maximised child and the active one are put back.
TEST_F(Frame, ClosingQuestionsLeaveTheDeskAsItWasForTheDesktopFile)
{
    auto* modified = new TextFileWindow(frame, DocumentKind::PlainText);
    frame.AddChildWindow(modified);
    modified->Editor()->setPlainText("unsaved");
    modified->SetModified(true);
    auto* middle = new TextFileWindow(frame, DocumentKind::PlainText);
    frame.AddChildWindow(middle);
    auto* top = new TextFileWindow(frame, DocumentKind::PlainText);
    frame.AddChildWindow(top);
    QMdiSubWindow* topSub = frame.MdiArea()->activeSubWindow();
    ASSERT_EQ(topSub->widget(), top);
    topSub->showMaximized();
    // Stacking order lists the bottom window first, so index 0 is the modified one and index 2 the
    // maximised one.
    const QList<QMdiSubWindow*> before = frame.MdiArea()->subWindowList(QMdiArea::StackingOrder);
    ASSERT_EQ(before.size(), 3);
    EXPECT_EQ(before[0]->widget(), modified);
    EXPECT_EQ(before[2]->widget(), top);

    // Records the desk at the moment Write is called, since that is what a desktop file would
    // hold.
    struct Seen : DesktopStore {
        QList<QMdiSubWindow*> stacking;
        QWidget* active = nullptr;
        std::vector<QWidget*> maximised;
        QMdiArea* area = nullptr;
        void Restore(FrameServices&) override {}
        bool Write(FrameServices&) override
        {
            stacking = area->subWindowList(QMdiArea::StackingOrder);
            active = area->activeSubWindow() ? area->activeSubWindow()->widget() : nullptr;
            for (QMdiSubWindow* sub : area->subWindowList())
                if (sub->isMaximized())
                    maximised.push_back(sub->widget());
            return true;
        }
    };
    auto store = std::make_unique<Seen>();
    // Keep a plain pointer before ownership moves to the frame; it is read while the frame is
    // still alive.
    Seen* seen = store.get();
    seen->area = frame.MdiArea();
    frame.SetDesktopStore(std::move(store));

    BaseChildWindow* activeWhenAsked = nullptr;
    test::AnswerNextModal([&](QWidget* modal) {
        activeWhenAsked = frame.ActiveChild();
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            for (QAbstractButton* b : box->buttons())
                if (b->text() == "&No")
                    b->click();
    });
    EXPECT_TRUE(frame.close());
    // Shows that the order really was disturbed by the question; without this the comparison below
    // would prove little.
    EXPECT_EQ(activeWhenAsked, modified);
    EXPECT_EQ(seen->stacking, before);
    EXPECT_EQ(seen->active, top);
    EXPECT_EQ(seen->maximised, std::vector<QWidget*>{top});
}

class CountingStore : public DesktopStore {
public:
    int restored = 0;
    int written = 0;
    // Minus one means Write has not run, which keeps that apart from a call that found no
    // children.
    int childrenAtWrite = -1;
    bool writeSucceeds = true;
    void Restore(FrameServices&) override { ++restored; }
    bool Write(FrameServices& frame) override
    {
        ++written;
        childrenAtWrite = int(frame.ChildWindows().size());
        return writeSucceeds;
    }
};

TEST(FrameDesktop, RestoredAtStartAndWrittenWhileTheChildrenStillExist)
{
    test::TempDir dir;
    test::ScopedCurrentDir cwd(dir.path());
    test::WriteText(dir / "Calls-1", "x");
    test::WriteText(dir / "Calls-2", "y");
    // Built here and not by the fixture, whose SetUp has already called Start by the time a test
    // body runs.
    FrameWindow frame(dir.path());
    auto store = std::make_unique<CountingStore>();
    CountingStore* seen = store.get();
    // The write will fail: the user is told, yet the frame still closes.
    store->writeSucceeds = false;
    frame.SetDesktopStore(std::move(store));
    // A counter of 2 stands for Calls-1 and Calls-2, the files made above; closing must delete
    // both.
    frame.State().temporaryFileCounter = 2;
    frame.Start();
    EXPECT_EQ(seen->restored, 1);
    frame.AddChildWindow(new FakeChild(frame, {}));
    QString message;
    test::ClickInNextMessageBox("OK", &message);
    EXPECT_TRUE(frame.close());
    EXPECT_EQ(seen->written, 1);
    // One child at the time of the write: the store is called before the children go.
    EXPECT_EQ(seen->childrenAtWrite, 1);
    EXPECT_EQ(message, "Unable to write desktop file.");
    EXPECT_FALSE(std::filesystem::exists(dir / "Calls-1"));
    EXPECT_FALSE(std::filesystem::exists(dir / "Calls-2"));
}

TEST_F(Frame, ClosingWhileAReportRunsStopsTheReportFirst)
{
    auto report = frame.OpenReportWindow("report");
    bool closedDuringReport = true;
    QTimer::singleShot(50, [&] { closedDuringReport = frame.close(); });
    int steps = 0;
    while (report->KeepResponsive() && steps < 1000) {
        report->AppendLine("line");
        QTest::qWait(5);
        ++steps;
    }
    EXPECT_TRUE(report->Aborted());
    EXPECT_FALSE(closedDuringReport);
    EXPECT_TRUE(frame.isVisible());
    report->AppendLine("      ABORTED... ");
    report.reset();
    // The close asked for goes ahead once the report has stopped (the
    // unsaved report window asks first).
    test::ClickInNextMessageBox("&No");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !frame.isVisible(); }, 5000));
    EXPECT_FALSE(frame.isVisible());
}

// Help asked for in a dialog opens beside it where the topic can be read next
// to the topic list, otherwise below it; never over the dialog when there is room.
TEST_F(Frame, HelpFromADialogSitsBesideOrBelowItReadably)
{
    frame.setGeometry(0, 0, 1600, 1000);
    struct Case {
        QRect dialog;
        bool beside;
    };
    // In a frame 1600 wide, x 60 plus 560 ends at 620 and leaves 980 on the right; x 980 leaves
    // 980 on the left. x 470 with width 660 leaves 470 on either side. Below, y 100 plus 300
    // leaves 600 of 1000, but y 640 plus 340 leaves only 20.
    const Case cases[] = {
        {QRect(60, 300, 560, 260), true},   // room on the right
        {QRect(980, 300, 560, 260), true},  // room on the left
        {QRect(470, 100, 660, 300), false}, // neither side wide enough: below
        {QRect(470, 640, 660, 340), false}, // no room below either: over it, on the screen
    };
    for (const Case& c : cases) {
        QDialog dialog(&frame);
        dialog.setModal(true);
        dialog.setGeometry(c.dialog);
        // show() and not exec(): the dialog is modal, but the loop can go on and ask for help.
        dialog.show();
        QApplication::processEvents();
        frame.ShowHelpTopic(40013);
        platform::HelpViewer* viewer = frame.HelpWindow();
        ASSERT_NE(viewer, nullptr);
        QApplication::processEvents();
        const QRect help = viewer->frameGeometry();
        // Title bar and borders included, the help stays on the screen.
        EXPECT_TRUE(frame.frameGeometry().contains(help)) << c.dialog.y();
        // Just the last case starts below 600. It has no free room, so the overlap and width
        // checks do not apply.
        if (c.dialog.y() > 600) {
            dialog.close();
            continue;
        }
        EXPECT_FALSE(help.intersects(dialog.frameGeometry())) << c.dialog.x();
        // Beside means wholly to the right or wholly to the left of the dialog's outer frame;
        // having passed the overlap check, anything else is above or below.
        EXPECT_EQ(help.left() > dialog.frameGeometry().right() || help.right() < dialog.frameGeometry().left(),
                  c.beside)
            << c.dialog.x();
        auto* topic = viewer->findChild<QWidget*>("helpBrowser");
        ASSERT_NE(topic, nullptr);
        EXPECT_GE(topic->width(), 340) << c.dialog.x();
        dialog.close();
    }
}

TEST_F(Frame, CopyInAChildWithoutEditCopiesABitmap)
{
    auto* child = new FakeChild(frame, {});
    frame.AddChildWindow(child);
    // Start empty, so an image found afterwards can only come from the command.
    QApplication::clipboard()->clear();
    frame.ExecuteCommand(24321);
    EXPECT_FALSE(QApplication::clipboard()->image().isNull());

    // A window with nothing to grab says so.
    FakeChild empty(frame, {});
    // Never added to the frame and without area, so there are no pixels to copy.
    empty.resize(0, 0);
    QString message;
    test::ClickInNextMessageBox("OK", &message);
    EXPECT_FALSE(empty.CopyAsBitmap());
    EXPECT_EQ(message, "Unable to copy Bitmap");
}

TEST_F(Frame, DialogsKeepTheirSizeAndOfferNoMinimiseOrMaximise)
{
    struct Seen {
        QString name;
        Qt::WindowFlags flags;
        QSize minimum, maximum, size;
    };
    std::vector<Seen> seen;
    const auto look = [&seen](QWidget* w) {
        seen.push_back({w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName(),
                        w->windowFlags(), w->minimumSize(), w->maximumSize(), w->size()});
        static_cast<QDialog*>(w)->reject();
    };
    // The about box, a message box, and a dialog of the program's own kind
    // with a list in it, which may be made larger.
    test::AnswerNextModal(look);
    frame.ExecuteCommand(cmd::kAbout);
    test::AnswerNextModal(look);
    ShowMessage(&frame, "Something to say", "Tarvik", BoxIcon::Information);
    QDialog withList(&frame);
    withList.setObjectName("WithList");
    (new QVBoxLayout(&withList))->addWidget(new QListWidget(&withList));
    test::AnswerNextModal(look);
    withList.exec();
    ASSERT_EQ(seen.size(), 3u);
    for (const Seen& s : seen) {
        EXPECT_EQ(s.flags & Qt::WindowType_Mask, Qt::Dialog) << s.name.toStdString();
        EXPECT_FALSE(s.flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)) << s.name.toStdString();
    }
    for (std::size_t i : {0u, 1u}) {
        EXPECT_EQ(seen[i].minimum, seen[i].maximum) << seen[i].name.toStdString();
        EXPECT_EQ(seen[i].size, seen[i].minimum) << seen[i].name.toStdString();
    }
    EXPECT_NE(seen[2].minimum, seen[2].maximum);
}

TEST_F(Frame, AFixedDialogKeepsItsOwnWidthAndPlaceOnceItsLayoutSettles)
{
    // A dialog of fixed width with wrapped text (the first-time welcome is one):
    // following its contents must not narrow it to its size hint, which moved
    // it to the corner of the screen as well.
    QDialog dialog(&frame);
    auto* layout = new QVBoxLayout(&dialog);
    auto* text = new QLabel(QString(40, QLatin1Char(' ')).replace(QLatin1String(" "), QLatin1String("many words ")), &dialog);
    text->setWordWrap(true);
    layout->addWidget(text);
    layout->addWidget(new QPushButton(QStringLiteral("OK"), &dialog));
    const int width = std::max(Scaled(700, &dialog), dialog.sizeHint().width() + 100);
    dialog.setFixedWidth(width);
    dialog.setFixedHeight(dialog.heightForWidth(width));
    QSize shown, settled;
    QPoint placed, after;
    test::AnswerNextModal([&](QWidget* w) {
        shown = w->size();
        placed = w->pos();
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents(); // the layout request after showing
        settled = w->size();
        after = w->pos();
        static_cast<QDialog*>(w)->reject();
    });
    dialog.exec();
    EXPECT_EQ(shown.width(), width);
    EXPECT_EQ(settled, shown);
    EXPECT_EQ(after, placed);
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize()) << "still of fixed size";
}

TEST_F(Frame, MessageBoxesAndFixedDialogsOfferNoMinimiseOrMaximise)
{
    // The window manager takes its buttons from these flags.
    const auto offers = [](const QWidget* w) {
        const Qt::WindowFlags flags = w->windowHandle() ? w->windowHandle()->flags() : w->windowFlags();
        return std::pair(bool(flags & Qt::CustomizeWindowHint),
                         bool(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    };
    std::pair<bool, bool> box, fixed;
    test::AnswerNextModal([&](QWidget* w) {
        box = offers(w);
        static_cast<QDialog*>(w)->reject();
    });
    QMessageBox(QMessageBox::Information, QStringLiteral("Tarvik"), QStringLiteral("A message."), QMessageBox::Ok,
                &frame)
        .exec();
    QDialog dialog(&frame);
    (new QVBoxLayout(&dialog))->addWidget(new QPushButton(QStringLiteral("OK"), &dialog));
    test::AnswerNextModal([&](QWidget* w) {
        fixed = offers(w);
        static_cast<QDialog*>(w)->reject();
    });
    dialog.exec();
    EXPECT_EQ(box, std::pair(true, false));
    EXPECT_EQ(fixed, std::pair(true, false));
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
}

TEST_F(Frame, TheFileDialogShowsItsColumnsWhole)
{
    test::WriteText(dir / "A RATHER LONG LOGBOOK NAME.LOG", std::string(20000, 'x'));
    int sizeColumn = 0, dateColumn = 0, sizeText = 0, dateText = 0, width = 0;
    test::AnswerNextModal([&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        auto* tree = dialog->findChild<QTreeView*>("treeView");
        ASSERT_NE(tree, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return tree->model()->rowCount(tree->rootIndex()) > 0; }, 5000));
        const QModelIndex row = tree->model()->index(0, 0, tree->rootIndex());
        const QFontMetrics metrics(tree->font());
        sizeText = metrics.horizontalAdvance(row.siblingAtColumn(1).data().toString());
        dateText = metrics.horizontalAdvance(row.siblingAtColumn(3).data().toString());
        sizeColumn = tree->header()->sectionSize(1);
        dateColumn = tree->header()->sectionSize(3);
        width = dialog->width();
        dialog->reject();
    });
    frame.ExecuteCommand(cmd::kOpen);
    EXPECT_GT(sizeText, 0);
    EXPECT_GT(dateText, 0);
    EXPECT_GT(sizeColumn, sizeText);
    EXPECT_GT(dateColumn, dateText);
    EXPECT_GE(width, std::min(Scaled(920, &frame), AvailableArea(&frame).width() * 9 / 10));
}

} // namespace
// Nothing sits over a dialog at start-up: the splash closes before the first
// dialog or message box of the loading steps appears, modal or not; a tooltip
// does not close it.
TEST(SplashWindow, ClosesBeforeAnyDialogShows)
{
    SplashWindow splash;
    splash.show();
    ASSERT_TRUE(splash.isVisible());
    // A tooltip is a top-level window too, so the splash has to tell it from a dialog.
    QWidget tip(nullptr, Qt::ToolTip);
    tip.show();
    EXPECT_TRUE(splash.isVisible());
    tip.hide();

    QMessageBox box(QMessageBox::Critical, QStringLiteral("Tarvik"), QStringLiteral("Problem reading CITY.DAT"));
    bool splashShownWithBox = true;
    // A zero timer runs once exec() is handling events, with the box already shown; accept() then
    // lets exec() return.
    QTimer::singleShot(0, &box, [&] {
        splashShownWithBox = splash.isVisible();
        box.accept();
    });
    box.exec();
    EXPECT_FALSE(splashShownWithBox);
    EXPECT_FALSE(splash.isVisible());

    // The first splash is already closed, so the case of a dialog that is not modal needs a fresh
    // one.
    SplashWindow second;
    second.show();
    QDialog setup;
    // No event loop runs between this and the check, so the splash has to close during show()
    // itself.
    setup.show();
    EXPECT_FALSE(second.isVisible());
}

} // namespace tarvik::shell
