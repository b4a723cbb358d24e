// Printing: the print line with its tab stops, and a whole document printed
// to a PDF file.

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <filesystem>
#include <gtest/gtest.h>

#include "shell/ui/FrameWindow.h"
#include "shell/ui/LargeTextViewer.h"
#include "shell/ui/PrintJob.h"
#include "shell/ui/TextFileWindow.h"
#include "tests/shell/ShellTestSupport.h"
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
        // 5 blanks, then the line; columns count from the line's first
        // character: a tab standing in column 20 moves on to 34.
        {"1234567890123456789\tX", DocumentKind::LogBook, "     1234567890123456789              X"},
        // A tab in column 1 moves the next character to the first stop, 8.
        {"\tA", DocumentKind::LogBook, "            A"},
        {"a\tb\tc", DocumentKind::CallbookResult, "     a          b                          c"},
        {"p\tq", DocumentKind::PrefixTable, "     p            q"},
        // No stops for plain text and study reports: tabs vanish.
        {"a\tb", DocumentKind::PlainText, "     ab"},
        {"a\tb", DocumentKind::StudyReport, "     ab"},
        // A tab beyond the last stop (39 for callbook results) leaves a blank.
        {"0123456789012345678901234567890123456789\tZ", DocumentKind::CallbookResult,
         "     0123456789012345678901234567890123456789 Z"},
        {"", DocumentKind::PlainText, "     "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildPrintLine(QString::fromLatin1(c.line), c.kind), QString::fromLatin1(c.printed))
            << c.line;
    // Column check for the logbook case: the X is in column 34 of the line.
    EXPECT_EQ(BuildPrintLine("1234567890123456789\tX", DocumentKind::LogBook).indexOf('X') + 1 - 5, 34);
}

TEST(PrintLine, EachLogbookFieldAtItsLongestStartsAtItsOwnStop)
{
    // Every field as long as the entry dialog lets it be: each starts at its
    // stop, two blanks at least before the next, and the heading stands
    // over its field.
    const QStringList fields{"99999",        QString(10, 'C'), QString(12, 'N'), QString(44, 'Q'), QString(10, 'F'),
                             QString(4, 'M'), QString(6, 'I'),  QString(6, 'O'),  QString(10, 'D'), QString(5, 'T'),
                             "Y",            "N",              QString(119, 'X')};
    const int columns[] = {1, 8, 20, 34, 80, 92, 99, 107, 116, 128, 136, 140, 145};
    const QString printed = BuildPrintLine(fields.join('\t'), DocumentKind::LogBook);
    for (qsizetype i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(printed.mid(5 + columns[i] - 1, fields[i].size()), fields[i]) << i;
        if (i + 1 < fields.size()) {
            EXPECT_GE(columns[i + 1] - (columns[i] + int(fields[i].size())), 2) << i;
        }
    }
    const QString heading = BuildPrintLine(
        " QSO#\tCALL\tNAME\tQTH\tFREQ\tMODE\tRSTin\tRSTout\tDATE\tTIME\tQSL's\tNOTES", DocumentKind::LogBook);
    const char* words[] = {"QSO#", "CALL", "NAME", "QTH", "FREQ", "MODE", "RSTin", "RSTout", "DATE", "TIME", "QSL's"};
    for (int i = 1; i < 11; ++i)
        EXPECT_EQ(heading.indexOf(QString::fromLatin1(words[i])) + 1 - 5, columns[i]) << words[i];
    EXPECT_EQ(heading.indexOf("NOTES") + 1 - 5, 145);
}

TEST(PrintLine, WideLinesWrapAtABlankWithTheirContinuationIndented)
{
    struct Case {
        QString line;
        int columns;
        QStringList rows;
    };
    const QString indent(kContinuationIndent, ' ');
    const Case cases[] = {
        // A line that fits stays whole, its blanks included.
        {"     short line  ", 40, {"     short line  "}},
        // Broken at the last blank that fits; the blanks at the break go.
        {"     alpha beta    gamma delta", 24, {"     alpha beta", indent + "gamma delta"}},
        // A word longer than a row is cut where the row ends.
        {"     " + QString(30, 'x'), 24, {"     " + QString(19, 'x'), indent + QString(11, 'x')}},
        // The continuation is wrapped again.
        {"     aa bb cc dd ee ff gg hh ii jj kk", 24,
         {"     aa bb cc dd ee ff", indent + "gg hh ii jj", indent + "kk"}},
    };
    for (const Case& c : cases) {
        const QStringList rows = WrapPrintLine(c.line, c.columns);
        EXPECT_EQ(rows, c.rows) << c.line.toStdString();
        for (const QString& row : rows)
            EXPECT_LE(row.size(), c.columns) << row.toStdString();
    }
}

TEST(PrintLine, PagesHoldTheirRowsInOrder)
{
    QStringList lines;
    for (int i = 1; i <= 7; ++i)
        lines << QStringLiteral("line %1").arg(i);
    const auto pages = PaginatePrintLines(lines, 80, 3);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0], (QStringList{"line 1", "line 2", "line 3"}));
    EXPECT_EQ(pages[2], QStringList{"line 7"});
    // The rows of a wrapped line go to the next page together.
    const auto kept = PaginatePrintLines({"a", "b", "     one two three four five six seven"}, 24, 3);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0], (QStringList{"a", "b"}));
    EXPECT_EQ(kept[1].size(), 3);
    // An empty document is one empty page.
    EXPECT_EQ(PaginatePrintLines({}, 80, 3).size(), 1u);
    EXPECT_EQ(PrintFooterText(2, 5), "page 2 of 5");
    EXPECT_EQ(PrintTimeText(QDateTime(QDate(2027, 1, 4), QTime(7, 2, 30))), "2027-01-04 07:02");
}

TEST(PrintLine, ThePdfIsNamedAfterTheWindow)
{
    struct Case {
        const char* title;
        const char* file;
    };
    const Case cases[] = {
        {"LOGBOOK.LOG", "LOGBOOK.LOG.pdf"},
        {"Multiple satellites schedule", "Multiple satellites schedule.pdf"},
        {"/home/op/logs/2027.LOG", "2027.LOG.pdf"},
        {"Text tracking: AO-7 <A>", "Text tracking_ AO-7 _A_.pdf"},
        {"", "Tarvik.pdf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PdfFileNameFor(QString::fromUtf8(c.title)), QString::fromUtf8(c.file)) << c.title;
}

QString PdfText(const std::filesystem::path& pdf)
{
    QProcess p;
    p.start(QString::fromStdString(test::OutsideProgram("pdftotext")),
            {"-layout", QString::fromStdString(pdf.string()), "-"});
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

TEST_F(Printing, EveryPageHasTheTitleTheTimeAndItsNumberInsideTheMargins)
{
    auto* w = new TextFileWindow(frame, DocumentKind::PlainText);
    frame.AddChildWindow(w);
    w->SetUntitledCaption("Multiple satellites schedule");
    QStringList lines;
    for (int i = 1; i <= 150; ++i)
        lines << QStringLiteral("Pass %1").arg(i);
    w->Editor()->setPlainText(lines.join('\n'));
    const QDateTime before = QDateTime::currentDateTime();
    frame.ExecuteCommand(251);
    const QString text = PdfText(dir / "out.pdf");
    const QStringList pages = text.split('\f', Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 2);
    const QRegularExpression time(R"(\d{4}-\d\d-\d\d \d\d:\d\d)");
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const QString& page = pages[i];
        if (page.trimmed().isEmpty())
            continue;
        EXPECT_TRUE(page.contains("Multiple satellites schedule")) << i;
        const auto match = time.match(page);
        ASSERT_TRUE(match.hasMatch()) << page.left(200).toStdString();
        const QDateTime printed = QDateTime::fromString(match.captured(), "yyyy-MM-dd HH:mm");
        EXPECT_LE(std::abs(printed.secsTo(before)), 120);
        EXPECT_TRUE(page.contains(QStringLiteral("page %1 of %2").arg(i + 1).arg(pages.size()))) << i;
    }
    // The body's first line stands below the header, at least 15 mm (43
    // points) from the top and the left edge: pdftotext's boxes tell where.
    QProcess p;
    p.start(QString::fromStdString(test::OutsideProgram("pdftotext")),
            {"-bbox", "-f", "1", "-l", "1", QString::fromStdString((dir / "out.pdf").string()), "-"});
    p.waitForFinished(20000);
    const QString boxes = QString::fromUtf8(p.readAllStandardOutput());
    const QRegularExpression word(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">)re");
    const QRegularExpression page(R"re(<page width="([\d.]+)" height="([\d.]+)">)re");
    const auto size = page.match(boxes);
    ASSERT_TRUE(size.hasMatch());
    const double width = size.captured(1).toDouble(), height = size.captured(2).toDouble();
    int words = 0;
    for (auto it = word.globalMatch(boxes); it.hasNext();) {
        const auto m = it.next();
        ++words;
        EXPECT_GE(m.captured(1).toDouble(), 42.5);
        EXPECT_GE(m.captured(2).toDouble(), 42.5);
        EXPECT_LE(m.captured(3).toDouble(), width - 42.5);
        EXPECT_LE(m.captured(4).toDouble(), height - 42.5);
    }
    EXPECT_GT(words, 40);
}

TEST_F(Printing, ALogbookPrintsEveryFieldOfEveryLine)
{
    // Fields at the lengths the entry dialog allows, the longest call and a
    // QTH and notes that fill their fields.
    struct Qso {
        const char* fields[12];
    };
    const Qso qsos[] = {
        {{"DL1ABC", "Hans", "Munich", "145.9", "FM", "59", "57", "4/1/27", "17:02", "N", "Y", "via AO-91"}},
        {{"EA8/DL1ABC", "Maria Jose", "Santa Cruz de Tenerife, Canary Islands, Spai", "435.2", "SSB", "5 9",
          "5 7", "12/12/26", "23:59", "Y", "N",
          "long notes that fill the notes field of the entry dialog so that the printout must carry them "
          "all, up to the end"}},
    };
    QString text = " QSO#\tCALL\tNAME\tQTH\tFREQ\tMODE\tRSTin\tRSTout\tDATE\tTIME\tQSL's\tNOTES\n";
    for (int n = 0; n < 40; ++n) {
        const Qso& q = qsos[n % 2];
        QStringList fields{QStringLiteral("%1").arg(n + 1, 5)};
        for (const char* f : q.fields)
            fields << QString::fromLatin1(f);
        text += fields.join('\t') + '\n';
    }
    auto* w = new TextFileWindow(frame, DocumentKind::LogBook);
    frame.AddChildWindow(w);
    w->SetUntitledCaption("LOGBOOK.LOG");
    w->Editor()->setPlainText(text);
    frame.ExecuteCommand(251);
    const QString printed = PdfText(dir / "out.pdf").simplified();
    EXPECT_TRUE(printed.contains("LOGBOOK.LOG"));
    for (const char* heading : {"QSO#", "CALL", "NAME", "QTH", "FREQ", "MODE", "RSTin", "RSTout", "DATE", "TIME",
                                "QSL's", "NOTES"})
        EXPECT_TRUE(printed.contains(QString::fromLatin1(heading))) << heading;
    // Every field of each QSO, whole, in the order of the line.
    const QString body = PdfText(dir / "out.pdf");
    const QStringList rows = body.split('\n');
    for (int n = 0; n < 40; ++n) {
        const Qso& q = qsos[n % 2];
        const QString number = QString::number(n + 1);
        qsizetype at = -1;
        for (qsizetype r = 0; r < rows.size(); ++r)
            if (rows[r].simplified().startsWith(number + ' ' + QString::fromLatin1(q.fields[0]))) {
                at = r;
                break;
            }
        ASSERT_GE(at, 0) << "QSO " << n + 1;
        // The QSO and its continuation rows, up to the next QSO.
        QString qso = rows[at];
        for (qsizetype r = at + 1; r < rows.size() && r <= at + 3; ++r)
            if (!rows[r].trimmed().isEmpty() && !rows[r].trimmed().front().isDigit())
                qso += ' ' + rows[r];
        qso = qso.simplified();
        qsizetype from = 0;
        for (const char* field : q.fields) {
            const qsizetype found = qso.indexOf(QString::fromLatin1(field), from);
            EXPECT_GE(found, 0) << "QSO " << n + 1 << ": " << field << " in " << qso.toStdString();
            if (found >= 0)
                from = found + qsizetype(std::strlen(field));
        }
    }
}

TEST(PrintDefaults, ThePrintDialogProposesAPdfNamedAfterTheWindowInTheDocumentsFolder)
{
    test::TempDir dir;
    test::ScopedCurrentDir cwd{dir.path()};
    const QByteArray home = qgetenv("HOME"), config = qgetenv("XDG_CONFIG_HOME");
    std::filesystem::create_directories(dir / "home" / "Documents");
    qputenv("HOME", QByteArray::fromStdString((dir / "home").string()));
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((dir / "home" / ".config").string()));
    {
        FrameWindow frame{dir.path()};
        frame.Start();
        auto* w = new TextFileWindow(frame, DocumentKind::PlainText);
        frame.AddChildWindow(w);
        w->SetUntitledCaption("Single satellite schedule");
        w->Editor()->setPlainText("one line");
        QString proposed;
        test::AnswerNextModal([&](QWidget* modal) {
            if (auto* dialog = qobject_cast<QPrintDialog*>(modal)) {
                proposed = dialog->printer()->outputFileName();
                dialog->reject();
            }
        });
        frame.ExecuteCommand(251);
        EXPECT_EQ(std::filesystem::path(proposed.toStdString()),
                  dir / "home" / "Documents" / "Single satellite schedule.pdf");
        EXPECT_TRUE(frame.TimerRunning());
    }
    qputenv("HOME", home);
    if (config.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", config);
}

} // namespace
} // namespace tarvik::shell
