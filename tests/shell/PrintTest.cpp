// Printing: the print line with its tab stops, and a whole document printed
// to a PDF file.

#include <QApplication>
#include <QProcess>
#include <filesystem>
#include <gtest/gtest.h>

#include "shell/ui/FrameWindow.h"
#include "shell/ui/LargeTextViewer.h"
#include "shell/ui/PrintJob.h"
#include "shell/ui/TextFileWindow.h"
#include "tests/support/TestSupport.h"

namespace tarvik::shell {
namespace {

TEST(PrintLine, TabsMoveToTheKindsPrintStops)
{
    struct Case {
        const char* line;
        DocumentKind kind;
        const char* printed;
    };
    const Case cases[] = {
        // 5 blanks, then the line; a tab standing in column 20 moves on to 34.
        {"12345678901234\tX", DocumentKind::LogBook, "     12345678901234              X"},
        // A tab in column 6 moves the next character to the first stop, 8.
        {"\tA", DocumentKind::LogBook, "       A"},
        {"a\tb\tc", DocumentKind::CallbookResult, "     a     b                          c"},
        {"p\tq", DocumentKind::PrefixTable, "     p       q"},
        // No stops for plain text and study reports: tabs vanish.
        {"a\tb", DocumentKind::PlainText, "     ab"},
        {"a\tb", DocumentKind::StudyReport, "     ab"},
        // A tab beyond the last stop (39 for callbook results) gives nothing.
        {"0123456789012345678901234567890123456789\tZ", DocumentKind::CallbookResult,
         "     0123456789012345678901234567890123456789Z"},
        {"", DocumentKind::PlainText, "     "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildPrintLine(QString::fromLatin1(c.line), c.kind), QString::fromLatin1(c.printed))
            << c.line;
    // Column check for the logbook case: the X is in column 34.
    EXPECT_EQ(BuildPrintLine("12345678901234\tX", DocumentKind::LogBook).indexOf('X') + 1, 34);
}

QString PdfText(const std::filesystem::path& pdf)
{
    QProcess p;
    p.start(QString::fromStdString(test::OutsideProgram("pdftotext")), {"-layout", QString::fromStdString(pdf.string()), "-"});
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

class Printing : public ::testing::Test {
protected:
    test::TempDir dir;
    test::ScopedCurrentDir cwd{dir.path()};
    FrameWindow frame{dir.path()};
    void SetUp() override
    {
        frame.Start();
        frame.SetPrintToFile(QString::fromStdString((dir / "out.pdf").string()));
    }
};

TEST_F(Printing, TextWindowPrintsItsLinesToAPdfFile)
{
    auto* w = new TextFileWindow(frame, DocumentKind::PlainText);
    frame.AddChildWindow(w);
    QStringList lines;
    for (int i = 1; i <= 150; ++i)
        lines << QStringLiteral("Pass %1 of AO-10 at 12:%2 UTC").arg(i).arg(i % 60, 2, 10, QLatin1Char('0'));
    w->Editor()->setPlainText(lines.join('\n') + "\nlast line without break");
    frame.ExecuteCommand(251);
    ASSERT_TRUE(std::filesystem::exists(dir / "out.pdf"));
    const QString text = PdfText(dir / "out.pdf");
    EXPECT_TRUE(text.contains("Pass 1 of AO-10 at 12:01 UTC"));
    EXPECT_TRUE(text.contains("Pass 150 of AO-10 at 12:30 UTC"));
    EXPECT_TRUE(text.contains("last line without break"));
    // 151 lines do not fit on one page.
    EXPECT_GE(text.count('\f'), 2);
    EXPECT_TRUE(frame.TimerRunning());
}

TEST_F(Printing, LargeViewerPrintsWithProgressAndKeepsItsScreenStops)
{
    std::string content;
    for (int i = 0; i < 2500; ++i)
        content += "QSO\t" + std::to_string(i) + "\tDL1ABC\r\n";
    // Logbooks open in their own window at any size; callbook results still
    // go to the viewer, with tab stops of their own.
    test::WriteText(dir / "Calls-9", content);
    auto* viewer = qobject_cast<LargeTextViewer*>(frame.OpenDocument("Calls-9", DocumentKind::CallbookResult));
    ASSERT_NE(viewer, nullptr);
    const auto stops = viewer->TabStops();
    frame.ExecuteCommand(251);
    EXPECT_EQ(viewer->TabStops(), stops);
    const QString text = PdfText(dir / "out.pdf");
    EXPECT_TRUE(text.contains("QSO")) << text.left(200).toStdString();
    EXPECT_TRUE(text.contains("2499"));
}

} // namespace
} // namespace tarvik::shell
