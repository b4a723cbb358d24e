#pragma once

// The small line printer every text window prints through, with its modeless
// cancel box (resource "ABORTPRINT", caption "Printing").

#include <QDialog>
#include <QFont>
#include <QPainter>
#include <QString>
#include <QStringList>

#include "shell/base/DocumentKind.h"

class QLabel;
class QPrinter;

namespace tarvik::shell {

class FrameServices;

/// The printed form of a text line: 5 blanks, then the line, each tab replaced
/// by blanks up to the first print tab stop of the kind beyond the current
/// column (columns count from 1 on the printed line); a tab at or beyond the
/// kind's last stop, and every tab of kinds 4 and 5, gives nothing.
QString BuildPrintLine(const QString& line, DocumentKind kind);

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

class PrintJob {
public:
    PrintJob(QPrinter& printer, QWidget* owner);
    ~PrintJob();
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    /// Opens the cancel box and starts the document; false when the printer
    /// cannot be started (the reason has been shown).
    bool Begin(const QString& title);
    void PrintText(const QString& text);
    void NewLine();
    void NewPage();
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
    PrintCancelBox* m_box = nullptr;
    int m_lineHeight = 0;
    int m_ascent = 0;
    int m_pageWidth = 0;
    int m_pageHeight = 0;
    int m_x = 0;
    int m_y = 0;
    bool m_active = false;
};

/// Prints lines as a document of the given kind: pauses tracking, asks for the
/// printer, prints, resumes. progress shows "n% Complete" after each line.
/// Returns false when nothing was printed (no printer, cancelled at start).
bool PrintDocument(FrameServices& frame, const QStringList& lines, DocumentKind kind,
                   bool progress);

} // namespace tarvik::shell
