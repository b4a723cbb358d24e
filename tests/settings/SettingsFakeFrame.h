#pragma once

// A frame for the settings dialog tests: records pauses, help contexts and
// opened documents, and runs a script against the modal dialogs that appear.

#include <QFont>
#include <QPointer>
#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "shell/base/CommandRegistry.h"
#include "shell/base/FrameServices.h"
#include "shell/base/ShellState.h"

namespace tarvik::settings::test {

class SettingsFakeFrame : public shell::FrameServices {
public:
    explicit SettingsFakeFrame(std::filesystem::path dataDirectory) : m_dir(std::move(dataDirectory)) {}

    void PauseTracking() override { ++pauses; }
    void ResumeTracking() override { --pauses; }
    bool TrackingPaused() const override { return pauses > 0; }
    int HelpContext() const override { return m_help; }
    void SetHelpContext(int context) override { m_help = context; }
    void ShowHelpTopic(int context) override { helpShown.push_back(context); }
    QWidget* FrameWidget() override { return &m_widget; }
    QMdiSubWindow* AddChildWindow(shell::BaseChildWindow*, bool) override { return nullptr; }
    shell::BaseChildWindow* OpenDocument(const std::string& fileName, shell::DocumentKind kind) override
    {
        opened.emplace_back(fileName, kind);
        return nullptr;
    }
    std::unique_ptr<shell::TextReport> OpenReportWindow(const QString&) override { return nullptr; }
    shell::BaseChildWindow* ActiveChild() const override { return nullptr; }
    std::vector<shell::BaseChildWindow*> ChildWindows() const override { return children; }
    shell::BaseChildWindow* CurrentMap() const override { return nullptr; }
    QPrinter* ChoosePrinter() override { return nullptr; }
    shell::CommandRegistry& Commands() override { return m_commands; }
    void ExecuteCommand(int id) override
    {
        if (const shell::CommandHandler* handler = m_commands.Find(id); handler && handler->run)
            handler->run();
    }
    void RefreshCommandStates() override { ++refreshes; }
    shell::ShellState& State() override { return m_state; }
    const std::filesystem::path& DataDirectory() const override { return m_dir; }
    const QFont& TextFont() const override { return m_font; }
    const QFont& SmallTextFont() const override { return m_font; }
    const QFont& LabelFont() const override { return m_font; }

    int pauses = 0;
    int refreshes = 0;
    std::vector<int> helpShown;
    std::vector<shell::BaseChildWindow*> children;
    std::vector<std::pair<std::string, shell::DocumentKind>> opened;

private:
    int m_help = 40000;
    QWidget m_widget;
    QFont m_font;
    shell::CommandRegistry m_commands;
    shell::ShellState m_state;
    std::filesystem::path m_dir;
};

/// Steps run against the modal windows as they come up: each step waits for a
/// modal widget of its object name and then acts on it (and usually closes it).
/// A step that does not come within ten seconds fails the test and closes
/// whatever modal window is up, so that a test never hangs.
class ModalScript {
public:
    using Action = std::function<void(QWidget*)>;
    ModalScript& Then(QString objectName, Action action);
    /// Starts watching; the steps run while the code under test is in exec().
    void Start();
    /// Object names of the modal widgets seen, in order.
    const std::vector<QString>& Seen() const { return m_seen; }
    bool Done() const { return m_next == m_steps.size(); }

private:
    void Poll();
    QTimer m_timer; // stops with the script
    QElapsedTimer m_clock;
    std::vector<std::pair<QString, Action>> m_steps;
    std::size_t m_next = 0;
    std::vector<QString> m_seen;
    QPointer<QWidget> m_lastHandled;
};

} // namespace tarvik::settings::test
