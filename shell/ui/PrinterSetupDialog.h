#pragma once

// "SELECTPRINTER", caption "Select Printer": the current printer (102), the
// list of available printers (103), "Setup" (105) for the chosen one, OK and
// Cancel. Besides the installed printers the list offers the PDF file printer
// (port "FILE:"), so that a machine without printers can still print.

#include <QDialog>
#include <QString>

class QLineEdit;
class QListWidget;
class QPrinter;

namespace tarvik::shell {

class PrinterSetupDialog : public QDialog {
    Q_OBJECT
public:
    /// The name of the PDF file printer in the list.
    static const QString kPdfPrinterName;

    PrinterSetupDialog(QPrinter& printer, QWidget* parent = nullptr);

    /// The line of a printer in the list: device, ",  Port=" and its port.
    static QString PrinterLine(const QString& name, const QString& port);
    /// The device part of a line (up to its first comma).
    static QString DeviceOfLine(const QString& line);

    /// Applies the printer named in the current-printer field to the printer.
    void accept() override;

private:
    void Setup();

    QPrinter& m_printer;
    QLineEdit* m_current = nullptr;
    QListWidget* m_list = nullptr;
};

} // namespace tarvik::shell
