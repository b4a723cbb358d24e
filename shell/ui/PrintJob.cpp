#include "shell/ui/PrintJob.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>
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
    const auto stops = PrintStops(kind);
    QString out(kPrintIndent, QLatin1Char(' '));
    for (QChar ch : line) {
        if (ch != QLatin1Char('\t')) {
            out.append(ch);
            continue;
        }
        const int column = int(out.size()) + 1; // where the tab stands
        for (int stop : stops) {
            if (stop > column) {
                out.append(QString(stop - column, QLatin1Char(' ')));
                break;
            }
        }
    }
    return out;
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
    m_font.setPointSize(10);
}

PrintJob::~PrintJob()
{
    if (m_active)
        End();
}

bool PrintJob::Begin(const QString& title)
{
    m_printer.setDocName(title);
    const QString device = m_printer.outputFileName().isEmpty() ? m_printer.printerName()
                                                                 : m_printer.outputFileName();
    m_box = new PrintCancelBox(title, device, m_owner);
    if (!m_painter.begin(&m_printer)) {
        delete m_box;
        m_box = nullptr;
        ShowMessage(m_owner, QStringLiteral("Unable to install Printer Procedure"),
                    QStringLiteral("Printer Error"), BoxIcon::Stop);
        return false;
    }
    m_painter.setFont(m_font);
    const QFontMetrics metrics(m_font, &m_printer);
    m_lineHeight = metrics.height() + metrics.leading();
    m_ascent = metrics.ascent();
    const QRect page = m_printer.pageLayout().paintRectPixels(m_printer.resolution());
    m_pageWidth = page.width();
    m_pageHeight = page.height();
    m_x = m_y = 0;
    m_active = true;
    m_box->show();
    KeepGoing();
    return true;
}

void PrintJob::PrintText(const QString& text)
{
    const int width = QFontMetrics(m_font, &m_printer).horizontalAdvance(text);
    if (m_x > 0 && m_x + width > m_pageWidth)
        NewLine();
    m_painter.drawText(m_x, m_y + m_ascent, text);
    m_x += width;
}

void PrintJob::NewLine()
{
    m_x = 0;
    m_y += m_lineHeight;
    if (m_y + m_lineHeight > m_pageHeight)
        NewPage();
}

void PrintJob::NewPage()
{
    if (m_box)
        m_box->setWindowTitle(QStringLiteral("Spooling, Please wait"));
    m_printer.newPage();
    if (m_box && !m_box->Cancelled())
        m_box->setWindowTitle(QStringLiteral("Printing"));
    m_x = m_y = 0;
}

void PrintJob::End()
{
    if (!m_active)
        return;
    m_active = false;
    if (Cancelled())
        m_printer.abort();
    m_painter.end();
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

bool PrintDocument(FrameServices& frame, const QStringList& lines, DocumentKind kind,
                   bool progress)
{
    TrackingPause pause(frame);
    QPrinter* printer = frame.ChoosePrinter();
    if (!printer)
        return false;
    PrintJob job(*printer, frame.FrameWidget());
    if (!job.Begin(kJobTitle))
        return false;
    const qsizetype count = lines.size();
    if (progress)
        job.ShowProgress(0);
    for (qsizetype i = 0; i < count; ++i) {
        job.PrintText(BuildPrintLine(lines[i], kind));
        job.NewLine();
        if (progress)
            job.ShowProgress(int((i + 1) * 100 / count));
        if (!job.KeepGoing())
            break;
    }
    job.End();
    return true;
}

} // namespace tarvik::shell
