#pragma once

// The frame interface as the window, dialog and command tests need it: it
// records pauses, help topics, refreshes and opened documents, runs commands
// through its registry, and owns the shell state, a frame widget and a font.
// A test's own frame derives from it for what that test needs more (report
// windows, child windows, a map's resources).

#include <QFont>
#include <QWidget>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "shell/base/CommandRegistry.h"
#include "shell/base/FrameServices.h"
#include "shell/base/ShellState.h"

namespace tarvik::test {

class TestFrame : public shell::FrameServices {
public:
    explicit TestFrame(std::filesystem::path dataDirectory) : m_dir(std::move(dataDirectory)) {}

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
    shell::BaseChildWindow* ActiveChild() const override { return currentMap; }
    std::vector<shell::BaseChildWindow*> ChildWindows() const override { return children; }
    shell::BaseChildWindow* CurrentMap() const override { return currentMap; }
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
    void SetDataDirectory(std::filesystem::path dir) { m_dir = std::move(dir); }
    const QFont& TextFont() const override { return m_font; }
    const QFont& SmallTextFont() const override { return m_font; }
    const QFont& LabelFont() const override { return m_font; }

    /// Whether a command's handler says it is enabled (true without a rule).
    bool Enabled(int id) const
    {
        const shell::CommandHandler* handler = m_commands.Find(id);
        return !handler || !handler->enabled || handler->enabled();
    }

    int pauses = 0;
    int refreshes = 0;
    std::vector<int> helpShown;
    std::vector<shell::BaseChildWindow*> children;
    std::vector<std::pair<std::string, shell::DocumentKind>> opened;
    /// The active child and current map window, or null.
    shell::BaseChildWindow* currentMap = nullptr;

protected:
    int m_help = 40000;
    QWidget m_widget;
    QFont m_font;
    shell::CommandRegistry m_commands;
    shell::ShellState m_state;
    std::filesystem::path m_dir;
};

} // namespace tarvik::test
