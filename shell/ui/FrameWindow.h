#pragma once

// The main window: an MDI frame that owns the shell-wide state, the menu bar
// built from the command table, the accelerators, the one 50 ms timer that
// ticks every child window, and the command dispatch.

#include <QFont>
#include <QMainWindow>
#include <QPointer>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>

#include "shell/base/CommandRegistry.h"
#include "shell/base/FrameServices.h"
#include "shell/base/ShellState.h"

class QAction;
class QMdiArea;
class QMenu;
class QPrinter;

namespace tarvik::platform {
class HelpViewer;
}

namespace tarvik::shell {

class DesktopStore;
class FrameToolbar;
class ReportHandle;
class TextFileWindow;

/// The default name of a PDF printout of a window: its title as a file
/// name (characters that no file name may hold replaced by "_"), ".pdf"
/// added; "Tarvik.pdf" for an empty title.
QString PdfFileNameFor(const QString& windowTitle);
/// Where PDF printouts go until the user picks another folder: the user's
/// documents folder (the home folder when there is none).
QString DefaultPdfFolder();

class FrameWindow : public QMainWindow, public FrameServices {
    Q_OBJECT
public:
    /// dataDirectory is the folder the program works in (its current directory).
    explicit FrameWindow(std::filesystem::path dataDirectory, QWidget* parent = nullptr);
    ~FrameWindow() override;

    /// Start-up once the state is filled: grays what needs a child or the
    /// callbook, names the default logbook in item 102, restores the desktop,
    /// sets the check marks and starts the timer.
    void Start();

    /// Opens the window of a logbook file (kind 1); the logbook subsystem
    /// installs it. Without one a logbook opens in a text window. An empty
    /// name asks for an untitled logbook.
    using LogBookFactory = std::function<BaseChildWindow*(FrameServices&, const QString& fileName)>;
    void SetLogBookFactory(LogBookFactory factory) { m_logBookFactory = std::move(factory); }
    /// A logbook window on a file (empty: untitled), not yet added to the frame.
    BaseChildWindow* NewLogBookWindow(const QString& fileName);
    void SetDesktopStore(std::unique_ptr<DesktopStore> store);

    /// Test seam: how the frame timer is created (returns the timer id, 0 when
    /// the platform refuses). The default starts a 50 ms timer on the frame.
    void SetTimerStarter(std::function<int()> starter) { m_timerStarter = std::move(starter); }
    /// Test seam: print without asking, to this PDF file.
    void SetPrintToFile(const QString& pdfPath);

    /// The menu item of a command (null for a number not in the menu).
    QAction* CommandAction(int id) const;
    /// Whether a command may run now (the enabling rules).
    bool CommandIsEnabled(int id) const;
    bool TimerRunning() const { return m_timerId != 0; }
    int TimerTicks() const { return m_ticks; }
    QMdiArea* MdiArea() const { return m_mdi; }
    /// The toolbar, once the frame has started.
    FrameToolbar* Toolbar() const { return m_toolbar; }
    /// The help viewer window, once opened.
    platform::HelpViewer* HelpWindow() const;

    /// Opens a file chosen with Open: names ending in "LOG" (any case) as a
    /// logbook, anything else as plain text.
    BaseChildWindow* OpenByExtension(const QString& fileName);

    // ---- FrameServices ----
    void PauseTracking() override;
    void ResumeTracking() override;
    bool TrackingPaused() const override { return m_pauseDepth > 0; }
    int HelpContext() const override { return m_helpContext; }
    void SetHelpContext(int context) override { m_helpContext = context; }
    void ShowHelpTopic(int context) override;
    QWidget* FrameWidget() override { return this; }
    QMdiSubWindow* AddChildWindow(BaseChildWindow* window, bool maximised = false) override;
    BaseChildWindow* OpenDocument(const std::string& fileName, DocumentKind kind) override;
    std::unique_ptr<TextReport> OpenReportWindow(const QString& title) override;
    BaseChildWindow* ActiveChild() const override;
    std::vector<BaseChildWindow*> ChildWindows() const override;
    BaseChildWindow* CurrentMap() const override { return m_currentMap; }
    QPrinter* ChoosePrinter() override;
    CommandRegistry& Commands() override { return m_commands; }
    void ExecuteCommand(int id) override;
    void RefreshCommandStates() override;
    ShellState& State() override { return m_state; }
    const std::filesystem::path& DataDirectory() const override { return m_dataDirectory; }
    const QFont& TextFont() const override { return m_textFont; }
    const QFont& SmallTextFont() const override { return m_smallTextFont; }
    const QFont& LabelFont() const override { return m_labelFont; }

protected:
    void timerEvent(QTimerEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildMenus();
    void BuildAccelerators();
    void OnActivationChanged();
    bool CommandIsChecked(int id, bool& checked) const;
    /// The commands the frame carries out itself: true when `id` is one of
    /// them, and only then carried out (when `carryOut`).
    bool RunFrameCommand(int id, bool carryOut);
    void ArrangeIcons();
    void StartTimer();
    void StopTimer();
    void CheckMenuPauseEnd();
    bool AllChildrenAgreeToClose();
    /// Puts the children back in `stacking` order (bottom first), with
    /// `maximised` (if any) maximised and `active` active.
    void RestoreStacking(const QList<QMdiSubWindow*>& stacking, QMdiSubWindow* active, QMdiSubWindow* maximised);
    void Shutdown();

    // Frame commands (FrameCommands.cpp).
    void CommandNew();
    void CommandCascade();
    void CommandOpen();
    void CommandViewLogbook();
    void CommandToggleTrace(bool thick);
    void CommandToolbarButtons(bool big);
    void CreateToolbar();
    void CommandPrinterSetup();
    void CommandAbout();
    void CommandHelp(int id);
    platform::HelpViewer* EnsureHelpViewer();
    /// Where help windows may go: the free part of the frame's screen.
    QRect HelpRoom() const;
    void KeepHelpOnScreen(platform::HelpViewer& viewer);
    TextFileWindow* FindTextWindow(const QString& fileName) const;

    std::filesystem::path m_dataDirectory;
    ShellState m_state;
    CommandRegistry m_commands;
    QFont m_textFont;
    QFont m_smallTextFont;
    QFont m_labelFont;
    QMdiArea* m_mdi = nullptr;
    FrameToolbar* m_toolbar = nullptr;
    std::map<int, QAction*> m_actions;
    std::vector<QMenu*> m_menus;
    int m_helpContext = 40000;
    int m_pauseDepth = 0;
    int m_timerId = 0;
    int m_ticks = 0;
    bool m_menuPause = false;
    bool m_shutDown = false;
    bool m_shownOnce = false;
    std::vector<ReportHandle*> m_reports; ///< reports being written
    std::function<int()> m_timerStarter;
    /// The child last reported active, and the active map window; both are
    /// cleared when their window is destroyed.
    BaseChildWindow* m_activeChild = nullptr;
    BaseChildWindow* m_currentMap = nullptr;
    QPointer<platform::HelpViewer> m_helpViewer;
    LogBookFactory m_logBookFactory;
    std::unique_ptr<DesktopStore> m_desktopStore;
    std::unique_ptr<QPrinter> m_printer;
    QString m_printToFile;
    QString m_pdfFolder; ///< where the next PDF printout is proposed
};

} // namespace tarvik::shell
