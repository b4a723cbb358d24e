#pragma once

// A frame for the command tests: records pauses, help contexts and report
// lines; its report window can be told to abort after a number of steps.

#include <QFont>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/base/CommandRegistry.h"
#include "shell/base/FrameServices.h"
#include "shell/base/ShellState.h"

namespace tarvik::orbit::ui::test {

class FakeFrame : public shell::FrameServices {
public:
    explicit FakeFrame(std::filesystem::path dataDirectory);
    ~FakeFrame() override;

    void PauseTracking() override { ++m_pauses; }
    void ResumeTracking() override { --m_pauses; }
    bool TrackingPaused() const override { return m_pauses > 0; }
    int HelpContext() const override { return m_help; }
    void SetHelpContext(int context) override { m_help = context; }
    void ShowHelpTopic(int context) override { helpShown.push_back(context); }
    QWidget* FrameWidget() override { return &m_widget; }
    QMdiSubWindow* AddChildWindow(shell::BaseChildWindow*, bool) override { return nullptr; }
    shell::BaseChildWindow* OpenDocument(const std::string&, shell::DocumentKind) override { return nullptr; }
    std::unique_ptr<shell::TextReport> OpenReportWindow(const QString& title) override;
    shell::BaseChildWindow* ActiveChild() const override { return nullptr; }
    std::vector<shell::BaseChildWindow*> ChildWindows() const override { return children; }
    shell::BaseChildWindow* CurrentMap() const override { return nullptr; }
    QPrinter* ChoosePrinter() override { return nullptr; }
    shell::CommandRegistry& Commands() override { return m_commands; }
    void ExecuteCommand(int id) override;
    void RefreshCommandStates() override { ++refreshes; }
    shell::ShellState& State() override { return m_state; }
    const std::filesystem::path& DataDirectory() const override { return m_dir; }
    const QFont& TextFont() const override { return m_font; }
    const QFont& SmallTextFont() const override { return m_font; }
    const QFont& LabelFont() const override { return m_font; }

    /// Whether a command's handler says it is enabled (true without a rule).
    bool Enabled(int id) const;

    // What the report windows received.
    QString reportTitle;
    std::vector<std::string> reportLines;
    /// KeepResponsive() answers false (Esc) from this call on; -1 never.
    int abortAfterSteps = -1;
    /// The report window is closed at this call of KeepResponsive(); -1 never.
    int closeAfterSteps = -1;
    /// Called on every KeepResponsive(), with the step number.
    std::function<void(int)> onStep;
    int steps = 0;
    bool reportOpen = false;

    std::vector<int> helpShown;
    std::vector<shell::BaseChildWindow*> children;
    int refreshes = 0;

private:
    int m_pauses = 0;
    int m_help = 40000;
    QWidget m_widget;
    QFont m_font;
    shell::CommandRegistry m_commands;
    shell::ShellState m_state;
    std::filesystem::path m_dir;
};

} // namespace tarvik::orbit::ui::test
