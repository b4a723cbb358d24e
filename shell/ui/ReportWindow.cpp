#include "shell/ui/ReportWindow.h"

#include <QApplication>
#include <QKeyEvent>

#include "shell/base/Cp1252.h"

namespace tarvik::shell {

ReportHandle::ReportHandle(TextFileWindow* window, std::vector<ReportHandle*>& running)
    : m_window(window), m_running(running)
{
    m_running.push_back(this);
    connect(window, &QObject::destroyed, this, [this] { m_window = nullptr; });
    connect(window, &BaseChildWindow::Closed, this, [this] { m_window = nullptr; });
    qApp->installEventFilter(this);
}

ReportHandle::~ReportHandle()
{
    Flush();
    // A finished report is read from its top (and searched from there).
    if (m_window != nullptr)
        m_window->MoveCaretToStart();
    qApp->removeEventFilter(this);
    std::erase(m_running, this);
}

bool ReportHandle::AppendLine(std::string_view cp1252Line)
{
    if (m_window == nullptr)
        return false;
    m_pending.append(FromCp1252(cp1252Line));
    return true;
}

void ReportHandle::Flush()
{
    if (m_window != nullptr && !m_pending.isEmpty())
        m_window->AppendLines(m_pending);
    m_pending.clear();
}

bool ReportHandle::KeepResponsive()
{
    Flush();
    QApplication::processEvents(QEventLoop::AllEvents);
    return !Aborted();
}

bool ReportHandle::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        m_aborted = true;
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tarvik::shell
