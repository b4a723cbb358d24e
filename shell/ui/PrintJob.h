#pragma once

// The small line printer every text window prints through, with its modeless
// cancel box (resource "ABORTPRINT", caption "Printing"). Every page carries
// a header line (the document's title, the date and time of printing) and a
// footer ("page N of M") inside margins of at least 15 mm; a line wider than
// the page is wrapped at a blank, its continuation indented.

#include <QDateTime>
#include <QDialog>
#include <QFont>
#include <QPainter>
#include <QString>
#include <QStringList>
#include <vector>

#include "shell/base/DocumentKind.h"

class QLabel;
class QPrinter;

namespace tarvik::shell {

class FrameServices;

/// The printed form of a text line: 5 blanks, then the line, each tab replaced
/// by blanks up to the first print tab stop of the kind beyond the current
/// column (columns count from 1 at the line's first character, after the 5
/// blanks); a tab at or beyond the kind's last stop gives one blank, and
/// every tab of kinds 4 and 5 nothing.
QString BuildPrintLine(const QString& line, DocumentKind kind);

/// The least margin of a printed page on every side, in millimetres.
inline constexpr double kLeastPrintMarginMm = 15;
/// Blanks before a continuation line: the text stays clear of the first
/// column (the QSO numbers of a logbook).
inline constexpr int kContinuationIndent = 12;

/// One print line as rows of at most `columns` characters: broken at the
/// last gap of two blanks or more that lets the row fit, else at the last
/// blank (at any character when there is none),
/// blanks at the break left out, each continuation after
/// kContinuationIndent blanks.
QStringList WrapPrintLine(const QString& line, int columns);
/// The rows of the print lines on pages of `rowsPerPage` rows; the rows of
/// one wrapped line are kept on one page when they fit on one.
std::vector<QStringList> PaginatePrintLines(const QStringList& lines, int columns, int rowsPerPage);

/// The header line's date and time ("2027-01-04 17:02").
QString PrintTimeText(const QDateTime& localTime);
/// The footer: "page N of M".
QString PrintFooterText(int page, int pages);

class PrintCancelBox : public QDialog {
    Q_OBJECT
public:
    explicit PrintCancelBox(const QString& title, const QString& device, QWidget* parent);
    bool Cancelled() const { return m_cancelled; }
    void SetStatus(const QString& text);

private:
    QLabel* m_status = nullptr;
    bool m_cancelled = false;
};

/// What a page of a print job looks like: the body font's size in points
/// (smallest allowed when a line does not fit) and the page's wording.
struct PrintPageStyle {
    QString title;        ///< header, left: the window's title
    QDateTime printedAt;  ///< header, right
    double pointSize = 10;
    double leastPointSize = 8;
};

class PrintJob {
public:
    PrintJob(QPrinter& printer, QWidget* owner);
    ~PrintJob();
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    /// Opens the cancel box and starts the document on a page of at least
    /// the least margins. When the widest of `lines` does not fit a portrait
    /// page, the page is turned to landscape, and the font made smaller down
    /// to the style's least size; what is still wider is wrapped. False when
    /// the printer cannot be started (the reason has been shown).
    bool Begin(const QString& jobTitle, const PrintPageStyle& style, const QStringList& lines);
    /// The rows of each page, as Begin laid them out.
    const std::vector<QStringList>& Pages() const { return m_pages; }
    /// Prints one page (0-based) with its header and footer.
    void PrintPage(int index);
    /// Ends the document (or drops it when cancelled) and closes the box.
    void End();
    /// Handles waiting messages for the cancel box; false once cancelled.
    bool KeepGoing();
    void ShowProgress(int percent);
    bool Cancelled() const;

private:
    QPrinter& m_printer;
    QWidget* m_owner;
    QPainter m_painter;
    QFont m_font;
    QFont m_frameFont;
    PrintPageStyle m_style;
    PrintCancelBox* m_box = nullptr;
    std::vector<QStringList> m_pages;
    int m_lineHeight = 0;
    int m_ascent = 0;
    int m_pageWidth = 0;
    int m_pageHeight = 0;
    int m_bodyTop = 0;
    bool m_active = false;
    bool m_turned = false; ///< turned to landscape for this job only
};

/// Prints lines as a document of the given kind: pauses tracking, asks for the
/// printer, prints with `title` in the header of every page, resumes. progress
/// shows "n% Complete" after each line. Returns false when nothing was printed
/// (no printer, cancelled at start).
bool PrintDocument(FrameServices& frame, const QStringList& lines, DocumentKind kind, bool progress,
                   const QString& title);

} // namespace tarvik::shell
