#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ProgramGroups.h"

namespace tarvik::installer {

/// The other side of the program-group conversation. Execute takes one
/// command string and must answer through `acknowledge` later (from the event
/// loop), positively or not; a partner that never answers is given up after
/// the link's timeout.
class ShellPartner {
public:
    using Acknowledge = std::function<void(bool positive)>;
    virtual ~ShellPartner() = default;
    virtual bool Connect() = 0;
    virtual void Execute(const std::string& commandString, Acknowledge acknowledge) = 0;
    /// Why the group cannot be made, known before anything is installed.
    virtual std::optional<std::string> CheckGroup(const std::string&) const { return std::nullopt; }
};

/// The partner that writes freedesktop menu entries.
class DesktopMenuPartner : public ShellPartner {
public:
    explicit DesktopMenuPartner(std::unique_ptr<platform::DesktopMenuShell> shell) : m_shell(std::move(shell)) {}
    bool Connect() override { return m_shell->Connect(); }
    void Execute(const std::string& commandString, Acknowledge acknowledge) override;
    std::optional<std::string> CheckGroup(const std::string& groupName) const override
    {
        return m_shell->CheckGroup(groupName);
    }

private:
    std::unique_ptr<platform::DesktopMenuShell> m_shell;
};

/// The hidden window "PMRun Window" that holds the conversation: one command
/// at a time, each acknowledged before the next is sent, messages for a
/// missing or unresponsive partner and for rejected commands.
class PmRunWindow : public QWidget {
    Q_OBJECT
public:
    /// `log` receives each command as it is tried, in order, sent or not.
    using Log = std::function<void(const std::string& line)>;
    PmRunWindow(ShellPartner& partner, std::string caption, int timeoutMs, Log log = {});

    bool Connect();
    bool connected() const { return m_connected; }
    /// Sends "[command(arguments)]"; shows the "Unresponsive" text when the
    /// link is not connected.
    void Execute(const std::string& command, const std::string& arguments);
    /// Logs and shows the rejection of a command that is never sent.
    void Refuse(const std::string& commandText, const std::string& reason);
    /// Waits for the last acknowledgement, then ends the conversation.
    void Disconnect();

private:
    void WaitWhileBusy();
    void Acknowledged(unsigned token, bool positive);
    void Record(const std::string& line);

    ShellPartner& m_partner;
    std::string m_caption;
    int m_timeoutMs;
    Log m_log;
    bool m_connected = false;
    bool m_busy = false;
    unsigned m_token = 0;
    std::string m_pending;
};

} // namespace tarvik::installer
