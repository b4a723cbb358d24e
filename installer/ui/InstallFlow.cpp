/*
 * Drives one installation from the first dialog to the final action. Run asks its questions in a
 * fixed order, checks the resulting paths and group names, and only then copies. Up to and
 * including the copy, a refusal or failure goes through Abort and ends the run; the INI, group and
 * final steps report their problems and go on. The answers gather in m_chosen, m_bases.target and
 * m_script, which the later steps read, so the order matters. CopyFiles calls back through
 * FlowPrompts, which turns its questions into dialogs and keeps events flowing.
 */
#include "installer/ui/InstallFlow.h"

#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <cstdlib>

#include "installer/core/FileCopy.h"
#include "installer/core/GroupCommands.h"
#include "installer/core/InstallSteps.h"
#include "installer/core/InstallTexts.h"
#include "installer/ui/Background.h"
#include "installer/ui/InstallDialogs.h"
#include "installer/ui/PmRunWindow.h"
#include "installer/ui/WaitDialog.h"
#include "platform/ProfileFile.h"

namespace tarvik::installer {

namespace fs = std::filesystem;

/// The copy's questions, answered by the "WAIT", "NEWDSK" and "INUSE" dialogs.
class FlowPrompts : public CopyPrompts {
public:
    // Holds references only. CopyStep creates the wait dialog before this object, so the dialog is
    // destroyed after it.
    FlowPrompts(InstallFlow& flow, WaitDialog& wait) : m_flow(flow), m_wait(wait) {}

    void ShowFile(const std::string& fileName, const std::string& description) override
    {
        m_wait.SetFile(ScriptText(FormatText(InstallText(7), fileName)), ScriptText(description));
    }
    void ShowDestination(const std::string& destination) override { m_wait.SetDestination(ScriptText(destination)); }
    std::optional<std::string> AskForDisk(const DiskEntry& disk, const std::string& source) override
    {
        return m_flow.AskForDisk(disk, source);
    }
    void ShowDiskRefused(const std::string& reason) override
    {
        QApplication::beep();
        // The reason comes as UTF-8 and is converted because message texts are passed on in
        // cp1252.
        ShowInstallMessage(QApplication::activeWindow(), m_flow.m_caption, platform::dos::Utf8ToCp1252(reason),
                           QMessageBox::Warning);
    }
    InUseAnswer AskInUse(const std::string& destination) override
    {
        InUseDialog dialog(ScriptText(m_flow.m_caption), destination, &m_wait);
        switch (dialog.exec()) {
        case kIdRetry: return InUseAnswer::Retry;
        case kIdContinue: return InUseAnswer::Continue;
        // Every number but Retry and Continue counts as Cancel, so closing the box never
        // overwrites or skips a file by accident.
        default: return InUseAnswer::Cancel;
        }
    }
    void ShowProgress(const CopyProgress& progress) override
    {
        m_wait.SetProgress(progress.copied(), progress.percent());
    }
    void ShowDiskError(unsigned code) override
    {
        QApplication::beep();
        ShowInstallMessage(&m_wait, m_flow.m_caption, FormatText(InstallText(8), static_cast<std::int64_t>(code)),
                           QMessageBox::Critical);
    }
    void ShowDamaged(const std::string& reason) override { m_flow.ShowDamaged(reason); }
    bool CancelRequested() override
    {
        // CopyStep stays inside CopyFiles without returning to the event loop, so a click on
        // Cancel has to be delivered here before the flag is read.
        QApplication::processEvents();
        return m_wait.cancelRequested();
    }

private:
    InstallFlow& m_flow;
    WaitDialog& m_wait;
};

// Takes over the script, the services and the source path; the drive map is only referenced and
// must outlive the flow. The body reads m_script, not the parameter, which has been moved from.
InstallFlow::InstallFlow(InstallScript script, platform::DriveMap& drives, std::string sourceDirectory,
                         FlowServices services)
    : m_script(std::move(script)), m_drives(drives), m_services(std::move(services))
{
    m_bases.source = std::move(sourceDirectory);
    m_bases.windows = m_drives.windowsDirectory();
    m_bases.system = m_drives.systemDirectory();
    m_caption = InstallCaption(m_script.applicationName);
    m_background = std::make_unique<Background>(m_script);

    // A WIN.INI that cannot be resolved counts as the language "enu".
    const auto winIni = m_drives.ResolveProfile("WIN.INI");
    const std::string profileLanguage =
        winIni.ok() ? platform::ReadProfileValue(winIni.path, "intl", "sLanguage", "enu") : std::string("enu");
    m_language = ChooseLanguage(m_script.languageCode, profileLanguage);
    // No language library can be loaded here: the dialogs and texts are the installer's own.

    m_partner = std::move(m_services.partner);
    // A partner supplied by the caller wins over the desktop menu one. It must exist before
    // PmRunWindow, which keeps a reference to it; the member order destroys the window first.
    if (!m_partner) {
        m_partner = std::make_unique<DesktopMenuPartner>(
            std::make_unique<platform::DesktopMenuShell>(m_drives, m_services.menus, m_services.log));
    }
    m_pmRun = std::make_unique<PmRunWindow>(*m_partner, m_caption, m_services.shellTimeoutMs, m_services.log);
}

// Defined here because the header only forward-declares Background, and unique_ptr needs the
// complete type to delete it.
InstallFlow::~InstallFlow() = default;

void InstallFlow::Start()
{
    // Without a window manager a full-screen request alone keeps the default size.
    if (QScreen* screen = m_background->screen())
        m_background->setGeometry(screen->geometry());
    m_background->showFullScreen();
    // Posted so that Start returns to its caller before the first dialog opens. With this object
    // as context, the call is dropped if the flow is destroyed first.
    QTimer::singleShot(0, this, [this] { emit finished(Run()); });
}

// Always returns false, so that Run can leave with the message and the result in one statement.
bool InstallFlow::Abort()
{
    ShowInstallMessage(m_background.get(), m_caption, std::string(InstallText(6)), QMessageBox::Warning);
    return false;
}

void InstallFlow::ShowDamaged(const std::string& reason)
{
    // In script text "\r" is a line break, so the pair puts a blank line before the reason.
    ShowInstallMessage(m_background.get(), DamagedDiskCaption(kStreamError),
                       std::string(DamagedDiskText()) + "\r\r" + platform::dos::Utf8ToCp1252(reason),
                       QMessageBox::Critical);
}

bool InstallFlow::Run()
{
    const QString caption = ScriptText(m_caption);
    QWidget* owner = m_background.get();

    if (!m_script.readme.empty()) {
        ReadmeDialog readme(caption, m_script.readme, owner);
        if (readme.exec() != kIdOk)
            return Abort();
    }
    // Without optional groups the dialog is skipped and m_chosen keeps its initial value, true for
    // all three.
    if (m_script.optionalGroupCount > 0) {
        OptsDialog opts(caption, m_script, m_chosen, owner);
        if (opts.exec() != kIdOk)
            return Abort();
        m_chosen = opts.chosen();
    }
    if (!ChooseTarget())
        return Abort();
    // Only the first group can be renamed. Cancelling here is no abort: it drops all groups, and
    // the installation goes on without them.
    if (m_script.createGroups && !m_script.groups.empty()) {
        GroupDialog group(caption, m_script.groups.front().name, owner);
        if (group.exec() == kIdOk)
            m_script.groups.front().name = QuoteGroupName(group.name());
        else
            m_script.groups.clear();
    }
    // Needs the final target and group choice, and runs before the copy so that an unusable path
    // stops the run with no file copied.
    if (const auto problem = FindUnusablePath(m_script, m_chosen, m_bases, m_drives)) {
        ShowDamaged(*problem);
        return Abort();
    }
    // A group the partner refuses also ends the run before the copy. Groups left out by the user's
    // choice are not asked about.
    for (const auto& group : m_script.groups) {
        if (!IsInstalled(group.groupCode, m_chosen))
            continue;
        if (const auto problem = m_partner->CheckGroup(group.name)) {
            ShowDamaged(*problem);
            return Abort();
        }
    }
    if (!CopyStep())
        return Abort();
    // These steps return nothing: once the files are in place, their problems are shown to the
    // user and the run still counts as completed.
    IniStep();
    GroupStep();
    FinalStep();
    return true;
}

bool InstallFlow::ChooseTarget()
{
    m_bases.target = m_script.defaultTarget;
    // With kTargetBase itself the default target is used as it stands. Any other code is handed to
    // ComposePath as its distance from kTargetBase.
    if (m_script.targetBaseCode != kTargetBase)
        m_bases.target = ComposePath(m_script.targetBaseCode - kTargetBase, m_bases, {}, m_script.defaultTarget);
    // A fixed target gets no dialog and so no CheckTarget, which is why its length is tested here.
    // A path of exactly kFilePathLimit characters still passes.
    if (m_script.fixedTarget) {
        if (m_bases.target.size() > kFilePathLimit) {
            ShowDamaged("The target directory " + m_bases.target + " is longer than 79 characters.");
            return false;
        }
        return true;
    }
    const QString caption = ScriptText(m_caption);
    std::string typed = m_bases.target;
    // Each round builds a new dialog, because Back leads to the options and these can change the
    // total. OK ends the loop with the target, Back starts another round, and any other button, or
    // leaving the options without OK, gives up.
    for (;;) {
        TargetDialog dialog(
            caption, typed, m_script.optionalGroupCount > 0,
            [this](const std::string& text) {
                return CheckTarget(
                    text, m_bases.source, TotalBytesRequired(m_script, m_chosen),
                    [this](const std::string& dos) { return FreeBytesAt(m_drives, dos); },
                    [this](const std::string& target) -> std::optional<std::string> {
                        // The typed target is tried in a copy, so m_bases keeps its old target
                        // until the dialog has closed with OK.
                        PathBases bases = m_bases;
                        bases.target = target;
                        // A target that links lead off its drive is reported with the link
                        // before the copy, where the message can name it.
                        return FindOverlongTargetPath(m_script, m_chosen, bases);
                    });
            },
            m_background.get());
        dialog.SetTotal(TotalBytesRequired(m_script, m_chosen));
        const int result = dialog.exec();
        // Kept before the result is looked at, so that the text survives a trip to the options and
        // back.
        typed = dialog.target();
        if (result == kIdOk) {
            m_bases.target = typed;
            return true;
        }
        if (result != kIdBack)
            return false;
        OptsDialog opts(caption, m_script, m_chosen, m_background.get());
        if (opts.exec() != kIdOk)
            return false;
        m_chosen = opts.chosen();
    }
}

// Returns the source to read the disk from, or nullopt when the dialog is cancelled. DOS text is
// returned as typed; a folder of this machine is turned into a drive path first. For example,
// "/media/disk2" with source "A:\" and no drive covering that folder maps A to it and returns
// "A:\".
std::optional<std::string> InstallFlow::AskForDisk(const DiskEntry& disk, const std::string& source)
{
    // "Browse..." starts in the folder of the disk read last.
    QString browseStart;
    if (const auto previous = m_drives.Resolve(source); previous.ok()) {
        // The error code keeps is_directory from throwing; on an error browseStart stays empty.
        std::error_code ec;
        if (fs::is_directory(previous.path, ec))
            browseStart = QString::fromStdString(previous.path.string());
    }
    NewDiskDialog dialog(ScriptText(m_caption), disk.label, source, browseStart, QApplication::activeWindow());
    if (dialog.exec() != kIdOk)
        return std::nullopt;
    QString typed = dialog.typed().trimmed();
    // The first character decides: "/", "~" or "." means a local folder, and anything else, such
    // as "B:\", is taken as a DOS path.
    const bool local = typed.startsWith('/') || typed.startsWith('~') || typed.startsWith('.');
    if (!local)
        return FromQt(typed);
    // A folder of this machine is the disk put into the drive.
    if (typed.startsWith('~'))
        typed.replace(0, 1, QString::fromLocal8Bit(std::getenv("HOME") ? std::getenv("HOME") : ""));
    // Makes a relative entry absolute and folds "." and "..", so the mapping does not depend on
    // the current directory later.
    const fs::path folder = fs::absolute(fs::path(typed.toStdString())).lexically_normal();
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        ShowInstallMessage(QApplication::activeWindow(), m_caption,
                           platform::dos::Utf8ToCp1252("There is no folder " + folder.string() + "."),
                           QMessageBox::Warning);
        // The old source is returned, not nullopt, so a mistyped folder is not taken for a
        // cancelled dialog.
        return source;
    }
    // A folder that a drive already covers keeps that path, and no letter is remapped.
    if (auto dos = m_drives.ToDos(folder))
        return *dos;
    // The new disk takes over the letter of the old source, or A when there is none. C and the
    // target's drive are left alone, because remapping them would send later target paths into the
    // disk's folder; a free letter is used instead.
    char letter = source.empty() ? 'A' : platform::dos::AsciiUpper(source.substr(0, 1))[0];
    if (letter == 'C' || (!m_bases.target.empty() && platform::dos::EqualNoCase(source.substr(0, 1), m_bases.target.substr(0, 1))))
        letter = m_drives.FreeLetter();
    m_drives.MapDrive(letter, folder);
    return std::string(1, letter) + ":\\";
}

bool InstallFlow::CopyStep()
{
    const std::uint64_t total = TotalBytesRequired(m_script, m_chosen);
    // Nothing to copy counts as success, and no wait dialog appears.
    if (total == 0)
        return true;
    WaitDialog wait(ScriptText(m_caption), m_background.get());
    wait.show();
    FlowPrompts prompts(*this, wait);
    CopyProgress progress(total);
    CopyJob job{m_script, m_chosen, m_bases, m_drives};
    const int result = CopyFiles(job, prompts, progress);
    // Runs for every result, so the wait dialog is closed before Abort shows its message.
    wait.Finish();
    return result == kCopyOk;
}

void InstallFlow::IniStep()
{
    for (const auto& problem : WriteIniValues(m_script, m_chosen, m_bases, m_drives))
        ShowInstallMessage(m_background.get(), m_caption, problem, QMessageBox::Warning);
}

void InstallFlow::GroupStep()
{
    const auto groups = BuildGroupCommands(m_script, m_chosen, m_bases);
    if (groups.empty())
        return;
    // The result can be ignored because Execute itself logs and reports each command that finds no
    // link.
    m_pmRun->Connect();
    for (const auto& group : groups) {
        if (group.minimizeMainWindow)
            m_background->showMinimized();
        for (const auto& command : group.commands) {
            // A refused command is logged and shown but not sent; the commands after it still run.
            if (!command.refusal.empty()) {
                m_pmRun->Refuse(command.Text(), command.refusal);
                continue;
            }
            m_pmRun->Execute(command.command, command.arguments);
        }
    }
    m_pmRun->Disconnect();
}

void InstallFlow::FinalStep()
{
    const QString caption = ScriptText(m_caption);
    QWidget* owner = m_background.get();
    switch (m_script.finalAction) {
    case kFinalQuit: {
        QuitDialog("QUIT", caption, "Installation Complete!", false, owner).exec();
        break;
    }
    // Both codes show the same text and differ only in the resource name.
    case kFinalRestartWindows:
    case kFinalRestartComputer: {
        // Nothing is restarted: the user is told that a restart of the session is advised.
        QuitDialog(m_script.finalAction == kFinalRestartWindows ? "QUITR" : "QUITB", caption,
                   ScriptText(std::string(RestartAdvisedText())), false, owner)
            .exec();
        break;
    }
    case kFinalAskRun: {
        const QString text = QString("Installation Complete!\n\nStart %1 now?")
                                 .arg(ScriptText(m_script.applicationName.empty() ? std::string(kInstallerName)
                                                                                  : m_script.applicationName));
        if (QuitDialog("QUITE", caption, text, true, owner).exec() == kIdYes)
            RunProgram();
        break;
    }
    case kFinalQuitThenRun: {
        QuitDialog("QUIT", caption, "Installation Complete!", false, owner).exec();
        RunProgram();
        break;
    }
    // Any other code shows nothing, and Run still returns true.
    default: break;
    }
}

void InstallFlow::RunProgram()
{
    const auto run = ComposeProgramToRun(m_script, m_bases);
    // No program to run is not an error, so nothing is shown.
    if (!run)
        return;
    const auto program = m_drives.Resolve(run->program);
    if (!program.ok()) {
        ShowDamaged(program.error);
        return;
    }
    QStringList arguments;
    if (run->argument) {
        const auto mapped = m_drives.Resolve(*run->argument);
        // A colon as second character marks a DOS path, which the program gets as the local path
        // it maps to; text such as "/S", or a path that does not resolve, is passed as it is. The
        // argument stays one list entry, so blanks do not split it.
        const bool dosPath = run->argument->size() >= 2 && (*run->argument)[1] == ':';
        arguments << (dosPath && mapped.ok() ? QString::fromStdString(mapped.path.string()) : ScriptText(*run->argument));
    }
    // The program starts in its own folder, where it finds its data files by bare name.
    const fs::path folder = program.path.parent_path();
    const bool started = m_services.launch
                             ? m_services.launch(program.path, arguments, folder)
                             : QProcess::startDetached(QString::fromStdString(program.path.string()), arguments,
                                                       QString::fromStdString(folder.string()));
    if (!started)
        ShowInstallMessage(m_background.get(), m_caption,
                           platform::dos::Utf8ToCp1252("Cannot start " + program.path.string() + "."),
                           QMessageBox::Warning);
}

} // namespace tarvik::installer
