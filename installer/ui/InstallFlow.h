#pragma once

#include <QObject>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "installer/core/CopyDecision.h"
#include "installer/core/InstallScript.h"
#include "installer/core/ScriptPaths.h"
#include "platform/DosPaths.h"
#include "installer/ui/PmRunWindow.h"
#include "platform/ProgramGroups.h"

namespace tarvik::installer {

class Background;
class PmRunWindow;

/// What the installation uses of the world around it.
struct FlowServices {
    platform::MenuFolders menus;
    /// How long the shell partner may take to acknowledge a command.
    int shellTimeoutMs = 10000;
    /// Receives every program-group command string.
    std::function<void(const std::string&)> log;
    /// Starts a program directly (no shell) with its arguments in a folder;
    /// false when it cannot be started. Unset: QProcess::startDetached.
    std::function<bool(const std::filesystem::path&, const QStringList&, const std::filesystem::path&)> launch;
    /// The program-group partner; unset: freedesktop menu entries.
    std::unique_ptr<ShellPartner> partner;
};

/// The installation: background window, the dialog sequence, the copy, INI
/// values, program groups and the final action. Every abort shows
/// "Installation NOT Completed" and skips every later step.
class InstallFlow : public QObject {
    Q_OBJECT
public:
    InstallFlow(InstallScript script, platform::DriveMap& drives, std::string sourceDirectory, FlowServices services);
    ~InstallFlow() override;

    /// Shows the background full screen and posts the sequence.
    void Start();
    /// The sequence itself; true when it ran to its end.
    bool Run();

    Background& background() { return *m_background; }
    const PathBases& bases() const { return m_bases; }
    const ChosenGroups& chosen() const { return m_chosen; }
    const std::string& language() const { return m_language; }

signals:
    void finished(bool completed);

private:
    bool Abort();
    void ShowDamaged(const std::string& reason);
    bool ChooseTarget();
    bool CopyStep();
    void IniStep();
    void GroupStep();
    void FinalStep();
    void RunProgram();
    std::optional<std::string> AskForDisk(const DiskEntry& disk, const std::string& source);

    friend class FlowPrompts;

    InstallScript m_script;
    platform::DriveMap& m_drives;
    FlowServices m_services;
    PathBases m_bases;
    ChosenGroups m_chosen{true, true, true};
    std::string m_caption;
    std::string m_language;
    std::unique_ptr<Background> m_background;
    std::unique_ptr<ShellPartner> m_partner;
    std::unique_ptr<PmRunWindow> m_pmRun;
};

} // namespace tarvik::installer
