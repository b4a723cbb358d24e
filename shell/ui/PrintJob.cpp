#include "shell/ui/PrintJob.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPageLayout>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <span>

#include "shell/base/ControlIds.h"
#include "shell/base/FrameServices.h"
#include "shell/base/MessageBoxes.h"

namespace tarvik::shell {
namespace {

constexpr std::array<int, 13> kLogbookStops = {8, 20, 34, 80, 92, 99, 107, 116, 128, 136, 140, 145, 266};
constexpr std::array<int, 2> kCallbookStops = {12, 39};
constexpr std::array<int, 3> kPrefixStops = {14, 48, 59};
constexpr int kPrintIndent = 5;
const QString kJobTitle = QStringLiteral("Tarvik printing job");

std::span<const int> PrintStops(DocumentKind kind)
{
    switch (kind) {
    case DocumentKind::LogBook: return kLogbookStops;
    case DocumentKind::CallbookResult: return kCallbookStops;
    case DocumentKind::PrefixTable: return kPrefixStops;
    default: return {};
    }
}

} // namespace

QString BuildPrintLine(const QString& line, DocumentKind kind)
{
    // The stops are columns of the line itself, counted from 1 after the
    // margin of 5 blanks: so each field of a logbook line has the room the
    // entry dialog allows it, and the heading stands over its field.
    const auto stops = PrintStops(kind);
    QString out(kPrintIndent, QLatin1Char(' '));
    for (QChar ch : line) {
        if (ch != QLatin1Char('\t')) {
            out.append(ch);
            continue;
        }
        const int column = int(out.size()) - kPrintIndent + 1; // where the tab stands
        bool moved = false;
        for (int stop : stops) {
            if (stop > column) {
                out.append(QString(stop - column, QLatin1Char(' ')));
                moved = true;
                break;
            }
        }
        // Past the last stop a field still keeps a blank before it, so that
        // fields never run together; plain text has no fields.
        if (!moved && !stops.empty())
            out.append(QLatin1Char(' '));
    }
    return out;
}

QStringList WrapPrintLine(const QString& line, int columns)
{
    QStringList rows;
    columns = std::max(columns, kContinuationIndent + 8);
    QString rest = line;
    bool first = true;
    while (true) {
        if (!first)
            rest = QString(kContinuationIndent, QLatin1Char(' ')) + rest;
        if (rest.size() <= columns) {
            rows.push_back(rest);
            break;
        }
        // Where the row may end: preferably at a gap of two blanks or more
        // (between the fields of a tabbed line), else at the last blank.
        const int indent = first ? 0 : kContinuationIndent;
        int cut = -1;
        for (int pass = 0; pass < 2 && cut < 0; ++pass) {
            for (int i = columns; i > indent; --i) {
                const bool blank = rest.at(i) == QLatin1Char(' ');
                const bool gap = blank && rest.at(i - 1) == QLatin1Char(' ');
                if (pass == 0 ? gap : blank) {
                    cut = i;
                    break;
                }
            }
            if (cut >= 0 && rest.left(cut).trimmed().isEmpty())
                cut = -1;
        }
        QString row;
        if (cut > indent) {
            row = rest.left(cut);
            rest = rest.mid(cut);
        } else {
            row = rest.left(columns);
            rest = rest.mid(columns);
        }
        while (row.endsWith(QLatin1Char(' ')))
            row.chop(1);
        rows.push_back(row);
        qsizetype lead = 0;
        while (lead < rest.size() && rest.at(lead) == QLatin1Char(' '))
            ++lead;
        rest = rest.mid(lead);
        if (rest.isEmpty())
            break;
        first = false;
    }
    return rows;
}

std::vector<QStringList> PaginatePrintLines(const QStringList& lines, int columns, int rowsPerPage)
{
    std::vector<QStringList> pages;
    rowsPerPage = std::max(1, rowsPerPage);
    QStringList page;
    for (const QString& line : lines) {
        const QStringList rows = WrapPrintLine(line, columns);
        // A wrapped line stays on one page when it can.
        if (!page.isEmpty() && page.size() + rows.size() > rowsPerPage && rows.size() <= rowsPerPage) {
            pages.push_back(page);
            page.clear();
        }
        for (const QString& row : rows) {
            if (page.size() >= rowsPerPage) {
                pages.push_back(page);
                page.clear();
            }
            page.push_back(row);
        }
    }
    if (!page.isEmpty() || pages.empty())
        pages.push_back(page);
    return pages;
}

QString PrintTimeText(const QDateTime& localTime)
{
    return localTime.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

QString PrintFooterText(int page, int pages)
{
    return QStringLiteral("page %1 of %2").arg(page).arg(pages);
}

PrintCancelBox::PrintCancelBox(const QString& title, const QString& device, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ABORTPRINT"));
    setWindowTitle(QStringLiteral("Printing"));
    auto* layout = new QVBoxLayout(this);
    auto* first = new QLabel(title);
    first->setAlignment(Qt::AlignCenter);
    SetControlId(first, 101);
    m_status = new QLabel(QStringLiteral("on ") + device);
    m_status->setAlignment(Qt::AlignCenter);
    SetControlId(m_status, 102);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    SetControlId(cancel, 2);
    layout->addWidget(first);
    layout->addWidget(m_status);
    layout->addWidget(cancel, 0, Qt::AlignCenter);
    connect(cancel, &QPushButton::clicked, this, [this] {
        m_cancelled = true;
        setWindowTitle(QStringLiteral("Printing Cancelled..."));
    });
    setMinimumWidth(260);
}

void PrintCancelBox::SetStatus(const QString& text)
{
    m_status->setText(text);
}

PrintJob::PrintJob(QPrinter& printer, QWidget* owner) : m_printer(printer), m_owner(owner)
{
    m_font = QFont(QStringLiteral("Liberation Mono"));
    m_font.setStyleHint(QFont::TypeWriter);
    m_font.setPointSizeF(10);
    m_frameFont = QFont(QStringLiteral("Liberation Sans"));
    m_frameFont.setStyleHint(QFont::SansSerif);
    m_frameFont.setPointSizeF(9);
}

PrintJob::~PrintJob()
{
    if (m_active)
        End();
}

namespace {

/// Characters of the body font that fit across the page.
int ColumnsOf(const QFont& font, QPrinter& printer, int pageWidth)
{
    const int advance = QFontMetrics(font, &printer).horizontalAdvance(QLatin1Char('M'));
    return advance > 0 ? std::max(1, pageWidth / advance) : 80;
}

int PageWidthOf(QPrinter& printer)
{
    return printer.pageLayout().paintRectPixels(printer.resolution()).width();
}

} // namespace

bool PrintJob::Begin(const QString& jobTitle, const PrintPageStyle& style, const QStringList& lines)
{
    m_style = style;
    m_printer.setDocName(jobTitle);
    // Margins of at least 15 mm on every side, whatever the printer allows.
    QMarginsF margins = m_printer.pageLayout().margins(QPageLayout::Millimeter);
    margins.setLeft(std::max(margins.left(), kLeastPrintMarginMm));
    margins.setTop(std::max(margins.top(), kLeastPrintMarginMm));
    margins.setRight(std::max(margins.right(), kLeastPrintMarginMm));
    margins.setBottom(std::max(margins.bottom(), kLeastPrintMarginMm));
    m_printer.setPageMargins(margins, QPageLayout::Millimeter);

    // The widest line decides the orientation and the font size.
    int widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, int(line.size()));
    m_font.setPointSizeF(style.pointSize);
    if (ColumnsOf(m_font, m_printer, PageWidthOf(m_printer)) < widest
        && m_printer.pageLayout().orientation() == QPageLayout::Portrait) {
        m_printer.setPageOrientation(QPageLayout::Landscape);
        m_turned = true;
    }
    for (double size = style.pointSize - 0.5; size >= style.leastPointSize
         && ColumnsOf(m_font, m_printer, PageWidthOf(m_printer)) < widest;
         size -= 0.5)
        m_font.setPointSizeF(size);

    const QString device = m_printer.outputFileName().isEmpty() ? m_printer.printerName()
                                                                 : m_printer.outputFileName();
    m_box = new PrintCancelBox(jobTitle, device, m_owner);
    if (!m_painter.begin(&m_printer)) {
        delete m_box;
        m_box = nullptr;
        if (m_turned)
            m_printer.setPageOrientation(QPageLayout::Portrait);
        m_turned = false;
        ShowMessage(m_owner, QStringLiteral("Unable to install Printer Procedure"),
                    QStringLiteral("Printer Error"), BoxIcon::Stop);
        return false;
    }
    const QFontMetrics metrics(m_font, &m_printer);
    m_lineHeight = metrics.height() + metrics.leading();
    m_ascent = metrics.ascent();
    const QRect page = m_printer.pageLayout().paintRectPixels(m_printer.resolution());
    m_pageWidth = page.width();
    m_pageHeight = page.height();
    // Header: one line of the frame font, a rule, half a line of room; the
    // footer likewise at the bottom.
    const QFontMetrics frameMetrics(m_frameFont, &m_printer);
    const int frameBand = frameMetrics.height() + m_lineHeight / 2;
    m_bodyTop = frameBand;
    const int rows = std::max(1, (m_pageHeight - 2 * frameBand) / std::max(1, m_lineHeight));
    m_pages = PaginatePrintLines(lines, ColumnsOf(m_font, m_printer, m_pageWidth), rows);
    m_active = true;
    m_box->show();
    KeepGoing();
    return true;
}

void PrintJob::PrintPage(int index)
{
    if (index < 0 || index >= int(m_pages.size()))
        return;
    if (index > 0) {
        if (m_box)
            m_box->setWindowTitle(QStringLiteral("Spooling, Please wait"));
        m_printer.newPage();
        if (m_box && !m_box->Cancelled())
            m_box->setWindowTitle(QStringLiteral("Printing"));
    }
    m_painter.setPen(Qt::black);
    // Header: the title on the left, the time on the right, a rule below.
    m_painter.setFont(m_frameFont);
    const QFontMetrics frame(m_frameFont, &m_printer);
    const QString when = PrintTimeText(m_style.printedAt);
    const int whenWidth = frame.horizontalAdvance(when);
    const QString title = frame.elidedText(m_style.title, Qt::ElideMiddle,
                                           std::max(0, m_pageWidth - whenWidth - frame.horizontalAdvance(QStringLiteral("MMMM"))));
    m_painter.drawText(0, frame.ascent(), title);
    m_painter.drawText(m_pageWidth - whenWidth, frame.ascent(), when);
    const int rule = frame.height() + m_lineHeight / 8;
    m_painter.drawLine(0, rule, m_pageWidth, rule);
    // Footer, centred.
    const QString footer = PrintFooterText(index + 1, int(m_pages.size()));
    m_painter.drawText((m_pageWidth - frame.horizontalAdvance(footer)) / 2, m_pageHeight - frame.descent(), footer);
    // The rows.
    m_painter.setFont(m_font);
    int y = m_bodyTop;
    for (const QString& row : m_pages[std::size_t(index)]) {
        m_painter.drawText(0, y + m_ascent, row);
        y += m_lineHeight;
    }
}

void PrintJob::End()
{
    if (!m_active)
        return;
    m_active = false;
    if (Cancelled())
        m_printer.abort();
    m_painter.end();
    if (m_turned)
        m_printer.setPageOrientation(QPageLayout::Portrait);
    m_turned = false;
    delete m_box;
    m_box = nullptr;
}

bool PrintJob::KeepGoing()
{
    QApplication::processEvents();
    return !Cancelled();
}

void PrintJob::ShowProgress(int percent)
{
    if (m_box)
        m_box->SetStatus(QStringLiteral("%1% Complete").arg(percent));
}

bool PrintJob::Cancelled() const
{
    return m_box && m_box->Cancelled();
}

bool PrintDocument(FrameServices& frame, const QStringList& lines, DocumentKind kind, bool progress,
                   const QString& title)
{
    TrackingPause pause(frame);
    QPrinter* printer = frame.ChoosePrinter();
    if (!printer)
        return false;
    QStringList printLines;
    printLines.reserve(lines.size());
    for (const QString& line : lines)
        printLines.push_back(BuildPrintLine(line, kind));
    PrintJob job(*printer, frame.FrameWidget());
    PrintPageStyle style;
    style.title = title;
    style.printedAt = QDateTime::currentDateTime();
    if (!job.Begin(kJobTitle, style, printLines))
        return false;
    if (progress)
        job.ShowProgress(0);
    const int pages = int(job.Pages().size());
    for (int i = 0; i < pages; ++i) {
        job.PrintPage(i);
        if (progress)
            job.ShowProgress((i + 1) * 100 / pages);
        if (!job.KeepGoing())
            break;
    }
    job.End();
    return true;
}

} // namespace tarvik::shell
