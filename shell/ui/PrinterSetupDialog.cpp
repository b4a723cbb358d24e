#include "shell/ui/PrinterSetupDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/base/ControlIds.h"
#include "shell/base/MessageBoxes.h"

namespace tarvik::shell {

const QString PrinterSetupDialog::kPdfPrinterName = QStringLiteral("PDF file");

QString PrinterSetupDialog::PrinterLine(const QString& name, const QString& port)
{
    return name + QStringLiteral(",  Port=") + (port.isEmpty() ? QStringLiteral("NONE Found") : port);
}

QString PrinterSetupDialog::DeviceOfLine(const QString& line)
{
    const qsizetype comma = line.indexOf(QLatin1Char(','));
    return (comma < 0 ? line : line.left(comma)).trimmed();
}

PrinterSetupDialog::PrinterSetupDialog(QPrinter& printer, QWidget* parent)
    : QDialog(parent), m_printer(printer)
{
    setObjectName(QStringLiteral("SELECTPRINTER"));
    setWindowTitle(QStringLiteral("Select Printer"));

    m_current = new QLineEdit;
    m_current->setReadOnly(true);
    SetControlId(m_current, 102);
    m_list = new QListWidget;
    SetControlId(m_list, 103);
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters())
        m_list->addItem(PrinterLine(info.printerName(), info.location()));
    m_list->addItem(PrinterLine(kPdfPrinterName, QStringLiteral("FILE:")));

    if (m_printer.outputFormat() == QPrinter::PdfFormat)
        m_current->setText(PrinterLine(kPdfPrinterName, QStringLiteral("FILE:")));
    else if (!m_printer.printerName().isEmpty())
        m_current->setText(PrinterLine(m_printer.printerName(),
                                       QPrinterInfo::printerInfo(m_printer.printerName()).location()));
    else
        m_current->setText(QStringLiteral("NONE"));

    auto* setup = new QPushButton(QStringLiteral("&Setup"));
    SetControlId(setup, 105);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    SetControlId(buttons->button(QDialogButtonBox::Ok), 1);
    SetControlId(buttons->button(QDialogButtonBox::Cancel), 2);
    buttons->addButton(setup, QDialogButtonBox::ActionRole);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Current Printer")));
    layout->addWidget(m_current);
    layout->addWidget(new QLabel(QStringLiteral("Available Printers")));
    layout->addWidget(m_list);
    layout->addWidget(buttons);

    connect(m_list, &QListWidget::currentTextChanged, m_current, &QLineEdit::setText);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        m_current->setText(item->text());
        accept();
    });
    connect(setup, &QPushButton::clicked, this, &PrinterSetupDialog::Setup);
    connect(buttons, &QDialogButtonBox::accepted, this, &PrinterSetupDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(420, 300);
}

void PrinterSetupDialog::Setup()
{
    const QString device = DeviceOfLine(m_current->text());
    const bool pdf = device == kPdfPrinterName;
    if (device.isEmpty() || device == QLatin1String("NONE")
        || (!pdf && QPrinterInfo::printerInfo(device).isNull())) {
        ShowMessage(this, QStringLiteral("Unable to Load Printer Configuration Routine"),
                    QStringLiteral("ERROR"), BoxIcon::Warning);
        return;
    }
    QPrinter probe;
    if (pdf)
        probe.setOutputFormat(QPrinter::PdfFormat);
    else
        probe.setPrinterName(device);
    probe.setPageLayout(m_printer.pageLayout());
    QPageSetupDialog dialog(&probe, this);
    if (dialog.exec() == QDialog::Accepted)
        m_printer.setPageLayout(probe.pageLayout());
}

void PrinterSetupDialog::accept()
{
    const QString device = DeviceOfLine(m_current->text());
    if (device == kPdfPrinterName) {
        m_printer.setOutputFormat(QPrinter::PdfFormat);
    } else if (!device.isEmpty() && device != QLatin1String("NONE")) {
        m_printer.setOutputFormat(QPrinter::NativeFormat);
        m_printer.setPrinterName(device);
    }
    QDialog::accept();
}

} // namespace tarvik::shell
