#pragma once

#include <QObject>
#include <QStringList>
#include <vector>

#include "shell/base/FrameServices.h"
#include "shell/ui/TextFileWindow.h"

namespace tarvik::shell {

/// The TextReport of a text window opened for a report: Esc anywhere in the
/// program or closing the window aborts it. Lines are gathered and go into the
/// window as one block whenever the window's messages are handled (so it shows
/// the report growing) and when the report ends.
class ReportHandle : public QObject, public TextReport {
    Q_OBJECT
public:
    /// running lists the reports being written; the handle is in it for its lifetime.
    ReportHandle(TextFileWindow* window, std::vector<ReportHandle*>& running);
    ~ReportHandle() override;

    bool AppendLine(std::string_view cp1252Line) override;
    bool KeepResponsive() override;
    bool Aborted() const override { return m_aborted || m_window == nullptr; }
    bool WindowClosed() const override { return m_window == nullptr; }
    /// Aborts as if Esc had been pressed.
    void Abort() { m_aborted = true; }

protected:
    /// Puts the gathered lines into the window.
    void Flush();
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TextFileWindow* m_window = nullptr; ///< null once the window is gone
    std::vector<ReportHandle*>& m_running;
    QStringList m_pending;
    bool m_aborted = false;
};

} // namespace tarvik::shell
