// Text windows: loading, the edit bound, saving with the backup rule and the
// safe replacement, the large-file viewer, find and replace.

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMdiArea>
#include <QMessageBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <gtest/gtest.h>

#include "shell/base/Cp1252.h"
#include "shell/ui/FrameWindow.h"
#include "shell/ui/LargeTextViewer.h"
#include "shell/ui/TextFileIO.h"
#include "shell/ui/TextFileWindow.h"
#include "shell/ui/TextSearch.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/TestSupport.h"

namespace tarvik::shell {
namespace {

class TextWindow : public ::testing::Test {
protected:
    test::TempDir dir;
    test::ScopedCurrentDir cwd{dir.path()};
    FrameWindow frame{dir.path()};
    void SetUp() override { frame.Start(); }

    TextFileWindow* Open(const char* name, DocumentKind kind)
    {
        auto* w = qobject_cast<TextFileWindow*>(frame.OpenDocument(name, kind));
        EXPECT_NE(w, nullptr);
        return w;
    }
};

TEST(TextFileBytes, EveryLineEndsInCrLfExceptAFinalEmptyLine)
{
    struct Case {
        const char* text;
        const char* stored;
    };
    const Case cases[] = {
        {"", ""},
        {"a", "a\r\n"},
        {"a\nb", "a\r\nb\r\n"},
        {"a\nb\n", "a\r\nb\r\n"},
        {"a\n\n", "a\r\n\r\n"},
        {"\n", "\r\n"},
        {"gr\u00E4d \u00B0", "gr\xE4" "d \xB0\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextToFileBytes(QString::fromUtf8(c.text)), c.stored) << c.text;
    EXPECT_EQ(BackupName("LOGBOOK.LOG"), "LOGBOOK.BAK");
    EXPECT_EQ(BackupName("dir/my.log"), "dir/my.BAK");
}

TEST(Cp1252, EveryByteSurvivesTheRoundTripAndTheHighRowMapsToUnicode)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(char(b));
    const QString text = FromCp1252(all);
    EXPECT_EQ(ToCp1252(text), all);
    EXPECT_EQ(FromCp1252("\x80\x93\xB0\xA4"), QString::fromUtf8("\u20AC\u201C\u00B0\u00A4"));
    EXPECT_EQ(ToCp1252(QString::fromUtf8("\u20AC \u4E2D")), "\x80 ?");
}

TEST_F(TextWindow, FileBelowTheViewerSwitchOpensWholeAndSavesBackUnchanged)
{
    // 34,000 bytes: above the edit control's own bound, below the switch.
    std::string content;
    for (int i = 0; content.size() < 34000 - 40; ++i)
        content += "QSO " + std::to_string(i) + "\tW1AW\t14.070\tDL1ABC 599\r\n";
    content += std::string(34000 - content.size() - 2, 'z') + "\r\n";
    ASSERT_EQ(content.size(), 34000u);
    test::WriteText(dir / "BIG.LOG", content);
    TextFileWindow* w = Open("BIG.LOG", DocumentKind::LogBook);
    EXPECT_EQ(w->Editor()->StoredSize(), 34000);
    EXPECT_FALSE(w->IsModified());
    EXPECT_EQ(w->Editor()->textCursor().position(), 0);
    w->Editor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(w->Editor(), "!");
    ASSERT_TRUE(w->IsModified());
    ASSERT_TRUE(w->Save());
    EXPECT_EQ(test::ReadText(dir / "BIG.LOG"), content + "!\r\n");
    EXPECT_EQ(test::ReadText(dir / "BIG.BAK"), content);
}

TEST_F(TextWindow, TypingStopsAtTheBound)
{
    auto* w = new TextFileWindow(frame, DocumentKind::PlainText);
    frame.AddChildWindow(w);
    w->Editor()->setPlainText(QString(TextFileWindow::kEditBound - 1, QLatin1Char('a')));
    w->Editor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(w->Editor(), "bcd");
    EXPECT_EQ(w->Editor()->StoredSize(), TextFileWindow::kEditBound);
    EXPECT_TRUE(w->Editor()->toPlainText().endsWith("ab"));
}

TEST_F(TextWindow, SavingKeepsABackupOnlyForLogbooksAndOnlyWhenModified)
{
    test::WriteText(dir / "LOGBOOK.LOG", "old\r\n");
    test::WriteText(dir / "LOGBOOK.BAK", "older\r\n");
    test::WriteText(dir / "NOTES.TXT", "old\r\n");
    TextFileWindow* log = Open("LOGBOOK.LOG", DocumentKind::LogBook);
    TextFileWindow* notes = Open("NOTES.TXT", DocumentKind::PlainText);

    EXPECT_TRUE(log->Save()); // unmodified: nothing written, no backup made
    EXPECT_EQ(test::ReadText(dir / "LOGBOOK.BAK"), "older\r\n");

    log->Editor()->setPlainText("new\nlast line without break");
    log->SetModified(true);
    notes->Editor()->setPlainText("new");
    notes->SetModified(true);
    ASSERT_TRUE(log->Save());
    ASSERT_TRUE(notes->Save());
    EXPECT_EQ(test::ReadText(dir / "LOGBOOK.LOG"), "new\r\nlast line without break\r\n");
    EXPECT_EQ(test::ReadText(dir / "LOGBOOK.BAK"), "old\r\n");
    EXPECT_EQ(test::ReadText(dir / "NOTES.TXT"), "new\r\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "NOTES.BAK"));
    EXPECT_FALSE(log->IsModified());
    // No temporary is left behind.
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path()))
        ++files;
    EXPECT_EQ(files, 3);
}

TEST_F(TextWindow, FailedSaveSaysSoAndKeepsWindowAndOldFile)
{
    test::WriteText(dir / "KEEP.LOG", "precious\r\n");
    // The backup name is taken by a folder with something in it: the old file
    // cannot be moved aside, so nothing may change.
    std::filesystem::create_directories(dir / "KEEP.BAK" / "inside");
    TextFileWindow* w = Open("KEEP.LOG", DocumentKind::LogBook);
    w->Editor()->setPlainText("changed");
    w->SetModified(true);
    QString message;
    test::ClickInNextMessageBox("OK", &message);
    EXPECT_FALSE(w->Save());
    EXPECT_TRUE(message.startsWith("Unable to write file \"KEEP.LOG\"")) << message.toStdString();
    EXPECT_TRUE(w->IsModified());
    EXPECT_EQ(test::ReadText(dir / "KEEP.LOG"), "precious\r\n");
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path()))
        ++files;
    EXPECT_EQ(files, 2); // no temporary left
}

TEST_F(TextWindow, SaveIntoAMissingFolderFailsAndTheWindowStaysOpen)
{
    auto* w = new TextFileWindow(frame, DocumentKind::LogBook, "gone/LOG.LOG");
    frame.AddChildWindow(w);
    w->Editor()->setPlainText("data");
    w->SetModified(true);
    QString asked;
    QString error;
    test::ClickInNextMessageBox("&Yes", &asked);
    QTimer::singleShot(200, [&] { test::ClickInNextMessageBox("OK", &error); });
    frame.MdiArea()->closeAllSubWindows();
    QApplication::processEvents();
    EXPECT_EQ(asked, "File \"gone/LOG.LOG\" has changed.  Save?");
    EXPECT_TRUE(error.startsWith("Unable to write file")) << error.toStdString();
    EXPECT_EQ(frame.MdiArea()->subWindowList().size(), 1);
}

TEST_F(TextWindow, LargeFileOpensInTheViewerWithEveryLineWhole)
{
    std::string content;
    const std::string longLine(600, 'L');
    content += longLine + "\r\n";
    for (int i = 0; i < 5000; ++i)
        content += "line " + std::to_string(i) + "\r\n";
    content += "last without break";
    test::WriteText(dir / "BIG.TXT", content);
    auto* viewer = qobject_cast<LargeTextViewer*>(frame.OpenDocument("BIG.TXT", DocumentKind::PlainText));
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->Lines().size(), 5002);
    EXPECT_EQ(viewer->Lines().front().size(), 600);
    EXPECT_EQ(viewer->Lines().back(), "last without break");
    EXPECT_EQ(viewer->LongestLine(), 600);
    EXPECT_FALSE(viewer->ReadStoppedEarly());
    ASSERT_TRUE(viewer->WriteTo("COPY.TXT"));
    EXPECT_EQ(test::ReadText(dir / "COPY.TXT"), content + "\r\n");
    EXPECT_EQ(viewer->windowTitle(), "COPY.TXT");
    // Callbook results switch at 32,768 bytes.
    test::WriteText(dir / "Calls-1", std::string(33000, 'c'));
    EXPECT_NE(qobject_cast<LargeTextViewer*>(frame.OpenDocument("Calls-1", DocumentKind::CallbookResult)), nullptr);
    EXPECT_NE(qobject_cast<TextFileWindow*>(frame.OpenDocument("Calls-1", DocumentKind::PlainText)), nullptr);
}

TEST_F(TextWindow, ViewerThatStoppedEarlyRefusesToSaveOverTheOriginal)
{
    std::string content;
    for (int i = 0; i < 100; ++i)
        content += "row " + std::to_string(i) + "\r\n";
    test::WriteText(dir / "CUT.TXT", content);
    test::ClickInNextMessageBox("OK");
    LargeTextViewer viewer(frame, "CUT.TXT", DocumentKind::PlainText, 200);
    EXPECT_TRUE(viewer.ReadStoppedEarly());
    EXPECT_LT(viewer.Lines().size(), 100);
    QString message;
    test::ClickInNextMessageBox("OK", &message);
    EXPECT_FALSE(viewer.WriteTo("CUT.TXT"));
    EXPECT_TRUE(message.contains("was not read to its end"));
    EXPECT_EQ(test::ReadText(dir / "CUT.TXT"), content);
    EXPECT_TRUE(viewer.WriteTo("PART.TXT"));
}

TEST_F(TextWindow, ViewerOfAMissingFileSaysCannotOpen)
{
    QString message;
    test::ClickInNextMessageBox("OK", &message);
    LargeTextViewer viewer(frame, "NOPE.TXT", DocumentKind::PlainText);
    EXPECT_EQ(message, "Cannot open file NOPE.TXT");
    EXPECT_TRUE(viewer.Lines().isEmpty());
}

TEST(TextSearch, ReplaceAllMakesOneForwardPass)
{
    struct Case {
        const char* text;
        const char* find;
        const char* replace;
        bool caseSensitive;
        const char* result;
        int found;
    };
    const Case cases[] = {
        {"a b a", "a", "aa", false, "aa b aa", 2},
        {"aaa", "a", "aa", false, "aaaaaa", 3},
        {"Abc abc ABC", "abc", "x", false, "x x x", 3},
        {"Abc abc ABC", "abc", "x", true, "Abc x ABC", 1},
        {"none here", "zz", "y", false, "none here", 0},
        {"ab\nab", "b", "", false, "a\na", 2},
    };
    for (const Case& c : cases) {
        QPlainTextEdit edit;
        edit.setPlainText(QString::fromLatin1(c.text));
        SearchSettings s;
        s.findText = QString::fromLatin1(c.find);
        s.replaceText = QString::fromLatin1(c.replace);
        s.caseSensitive = c.caseSensitive;
        s.allOccurrences = true;
        s.isReplace = true;
        EXPECT_EQ(ReplaceMatches(edit, s, {}), c.found) << c.text;
        EXPECT_EQ(edit.toPlainText(), QString::fromLatin1(c.result)) << c.text;
    }
}

TEST(TextSearch, PromptSkipsOnNoAndStopsOnCancel)
{
    QPlainTextEdit edit;
    edit.setPlainText("x1 x2 x3 x4");
    SearchSettings s{"x", "y", false, true, true, true};
    std::vector<PromptAnswer> answers = {PromptAnswer::Yes, PromptAnswer::No, PromptAnswer::Yes,
                                         PromptAnswer::Cancel};
    std::size_t asked = 0;
    QStringList selections;
    ReplaceMatches(edit, s, [&] {
        selections << edit.textCursor().selectedText();
        return answers[asked++];
    });
    EXPECT_EQ(asked, 4u);
    EXPECT_EQ(selections, (QStringList{"x", "x", "x", "x"}));
    EXPECT_EQ(edit.toPlainText(), "y1 x2 y3 x4");

    // Without "All Occurrences" only the next match from the caret.
    edit.setPlainText("one two one");
    QTextCursor c = edit.textCursor();
    c.setPosition(1);
    edit.setTextCursor(c);
    SearchSettings once{"one", "1", false, false, false, true};
    EXPECT_EQ(ReplaceMatches(edit, once, {}), 1);
    EXPECT_EQ(edit.toPlainText(), "one two 1");
}

TEST_F(TextWindow, FindSelectsForwardAndReportsWhatIsNotFound)
{
    auto* w = new TextFileWindow(frame, DocumentKind::PlainText);
    frame.AddChildWindow(w);
    w->Editor()->setPlainText("alpha beta alpha");
    w->Editor()->moveCursor(QTextCursor::Start);
    test::AnswerNextModal([](QWidget* dialog) {
        EXPECT_EQ(dialog->objectName(), "32528");
        EXPECT_EQ(dialog->windowTitle(), "Search");
        dialog->findChild<QLineEdit*>("ctl_101")->setText("alpha");
        static_cast<QDialog*>(dialog)->accept();
    });
    frame.ExecuteCommand(24326);
    EXPECT_EQ(w->Editor()->textCursor().selectionStart(), 0);
    frame.ExecuteCommand(24328); // F3: the next one
    EXPECT_EQ(w->Editor()->textCursor().selectionStart(), 11);
    // At the end of the text the search offers to go on from the top.
    QString message;
    test::ClickInNextMessageBox("&No", &message);
    frame.ExecuteCommand(24328);
    EXPECT_EQ(message, "The end of the text was reached. Continue the search from the top?");
    EXPECT_EQ(w->Editor()->textCursor().selectionStart(), 11);
    test::ClickInNextMessageBox("&Yes");
    frame.ExecuteCommand(24328);
    EXPECT_EQ(w->Editor()->textCursor().selectionStart(), 0);
    // A text that is not there at all: from the top straight to "not found"...
    w->Editor()->moveCursor(QTextCursor::Start);
    test::AnswerNextModal([](QWidget* dialog) {
        dialog->findChild<QLineEdit*>("ctl_101")->setText("gamma");
        static_cast<QDialog*>(dialog)->accept();
    });
    test::ClickInNextMessageBox("OK", &message);
    frame.ExecuteCommand(24326);
    EXPECT_EQ(message, "\"gamma\" not found.");
    // ...and from further on after the offer to go on from the top.
    w->Editor()->moveCursor(QTextCursor::End);
    message.clear();
    test::AnswerNextModal([&message](QWidget* box) {
        test::ClickInNextMessageBox("OK", &message); // the box that follows
        for (QAbstractButton* b : static_cast<QMessageBox*>(box)->buttons())
            if (b->text() == "&Yes")
                b->click();
    });
    frame.ExecuteCommand(24328);
    EXPECT_EQ(message, "\"gamma\" not found.");
    EXPECT_EQ(w->Editor()->textCursor().position(), w->Editor()->document()->characterCount() - 1);
    EXPECT_EQ(NotFoundMessage(QString(80, 'q')), "\"" + QString(60, 'q') + "\" not found.");
}

} // namespace
} // namespace tarvik::shell
