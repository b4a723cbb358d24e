/*
 * Carries program-group commands to a shell partner, one at a time. Execute waits for the previous
 * answer, then posts the command; the answer comes back through Acknowledged, matched by a token.
 * WaitWhileBusy runs its own event loop, since the posted command and its answer both need one to
 * get through. Connect must succeed before anything is sent, and Disconnect waits for the last
 * answer.
 */
#include "installer/ui/PmRunWindow.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include "installer/core/InstallTexts.h"
#include "installer/ui/InstallDialogs.h"

namespace tarvik::installer {

void DesktopMenuPartner::Execute(const std::string& commandString, Acknowledge acknowledge)
{
    const bool accepted = m_shell->Execute(commandString).accepted;
    // The shell is already done here, but the answer is posted because a partner must reply later,
    // from the event loop.
    QTimer::singleShot(0, [acknowledge = std::move(acknowledge), accepted] { acknowledge(accepted); });
}

PmRunWindow::PmRunWindow(ShellPartner& partner, std::string caption, int timeoutMs, Log log)
    : m_partner(partner), m_caption(std::move(caption)), m_timeoutMs(timeoutMs), m_log(std::move(log))
{
    setObjectName("PMRun Window");
    setWindowTitle("PMRun Window");
}

bool PmRunWindow::Connect()
{
    m_connected = m_partner.Connect();
    return m_connected;
}

void PmRunWindow::WaitWhileBusy()
{
    if (!m_busy)
        return;
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!m_busy || clock.elapsed() >= m_timeoutMs)
            loop.quit();
    });
    poll.start();
    loop.exec();
    if (m_busy) {
        m_busy = false; // an acknowledgement arriving later is ignored
        // Outdates the given-up command: if it had token 1, the counter is now 2 and the next
        // command gets 3, so a late answer carrying 1 matches neither.
        ++m_token;
        Record("  (no answer from the shell)");
        ShowInstallMessage(this, m_caption, std::string(ShellUnresponsiveText()), QMessageBox::Warning);
    }
}

void PmRunWindow::Execute(const std::string& command, const std::string& arguments)
{
    WaitWhileBusy();
    if (!m_connected) {
        Record(platform::FormatShellCommand(command, arguments) + "  (not sent: no shell)");
        ShowInstallMessage(this, m_caption, std::string(ShellUnresponsiveText()), QMessageBox::Warning);
        return;
    }
    m_pending = platform::FormatShellCommand(command, arguments);
    Record(m_pending);
    m_busy = true;
    const unsigned token = ++m_token;
    // The partner may keep the callback longer than this window lives; the pointer then turns null
    // and the answer is dropped.
    QPointer<PmRunWindow> self(this);
    const std::string text = m_pending;
    QTimer::singleShot(0, this, [this, self, token, text] {
        m_partner.Execute(text, [self, token](bool positive) {
            if (self)
                self->Acknowledged(token, positive);
        });
    });
}

void PmRunWindow::Acknowledged(unsigned token, bool positive)
{
    if (token != m_token || !m_busy)
        return;
    // Cleared before the message box, whose own event loop would otherwise let the timeout run on
    // while the user reads.
    m_busy = false;
    if (!positive)
        ShowInstallMessage(this, m_caption, ShellRejectedText(m_pending), QMessageBox::Warning);
}

void PmRunWindow::Record(const std::string& line)
{
    if (m_log)
        m_log(line);
}

void PmRunWindow::Refuse(const std::string& commandText, const std::string& reason)
{
    // Lets the previous command finish first, so log lines and messages keep the order of the
    // commands.
    WaitWhileBusy();
    Record(commandText + "  (not sent: " + reason + ")");
    ShowInstallMessage(this, m_caption, ShellRejectedText(commandText), QMessageBox::Warning);
}

void PmRunWindow::Disconnect()
{
    WaitWhileBusy();
    m_connected = false;
}

} // namespace tarvik::installer
