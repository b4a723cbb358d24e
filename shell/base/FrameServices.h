#pragma once

// What the frame window offers every window and dialog of the program. The
// frame implements this interface and passes a reference down; there is no
// global instance. Window and dialog code reaches the shell only through it.

#include <QString>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shell/base/DocumentKind.h"

class QFont;
class QMdiSubWindow;
class QPrinter;
class QWidget;

namespace tarvik::orbit {
struct SatelliteRecord;
}

namespace tarvik::shell {

class BaseChildWindow;
class CommandRegistry;
struct ShellState;

/// A text window being filled line by line by a long computation (the
/// schedule reports). The window belongs to the frame; the user may read,
/// scroll or close it while the report runs.
///
/// Use:
///     auto report = frame.OpenReportWindow("Multiple satellites schedule");
///     while (scanning) {
///         ...one step...
///         if (!report->KeepResponsive()) break;       // Esc or window closed
///         report->AppendLine(line);                   // cp1252 text
///     }
///     if (report->Aborted()) report->AppendLine("      ABORTED... ");
///     report.reset();                                 // the report is over
///
/// Aborted() becomes true when Esc is pressed anywhere in the program while
/// the report runs, or when the report window is closed. Appending to a closed
/// window does nothing and returns false. Destroying the object ends the
/// report: the window stays open as an ordinary untitled, modified text window
/// (the user is asked before it is closed unsaved).
class TextReport {
public:
    virtual ~TextReport() = default;
    /// Appends one line (cp1252, without line break). False when the window is gone.
    virtual bool AppendLine(std::string_view cp1252Line) = 0;
    /// Handles the window messages that are waiting (repaint, Esc, close),
    /// then returns !Aborted().
    virtual bool KeepResponsive() = 0;
    virtual bool Aborted() const = 0;
    /// True once the window has been closed.
    virtual bool WindowClosed() const = 0;
};

class FrameServices {
public:
    virtual ~FrameServices() = default;

    // ---- tracking ----
    /// Stops the frame timer. Pauses nest: the timer runs again after the
    /// matching number of ResumeTracking calls.
    virtual void PauseTracking() = 0;
    /// Starts the frame timer again; when the platform refuses the timer, the
    /// "Could not Create Timer" Retry/Cancel box is shown (Cancel ends the program).
    virtual void ResumeTracking() = 0;
    virtual bool TrackingPaused() const = 0;

    // ---- help ----
    virtual int HelpContext() const = 0;
    virtual void SetHelpContext(int context) = 0;
    /// Opens the help viewer at a topic (what F1 and the "&?" button do with
    /// HelpContext()). A dialog that is open stays usable.
    virtual void ShowHelpTopic(int context) = 0;

    // ---- windows ----
    /// The frame's main window: the parent of dialogs and message boxes.
    virtual QWidget* FrameWidget() = 0;
    /// Makes window an MDI child of the frame and shows it (maximised when
    /// asked). The frame takes ownership.
    virtual QMdiSubWindow* AddChildWindow(BaseChildWindow* window, bool maximised = false) = 0;
    /// Opens a file (bare name in the data directory, or a path) as a document:
    /// a logbook window for kind 1 and a text window for the prefix table at
    /// any size; for the other kinds a large-file viewer above the size
    /// switch, otherwise a text window. Null when nothing was opened.
    virtual BaseChildWindow* OpenDocument(const std::string& fileName, DocumentKind kind) = 0;
    /// Opens a new untitled text window for a report (see TextReport).
    virtual std::unique_ptr<TextReport> OpenReportWindow(const QString& title) = 0;
    /// The active MDI child, or null.
    virtual BaseChildWindow* ActiveChild() const = 0;
    /// All child windows in child-list order (the order of the timer ticks).
    virtual std::vector<BaseChildWindow*> ChildWindows() const = 0;
    /// The active map window, or null (target of "A&dd active satellite to current map").
    virtual BaseChildWindow* CurrentMap() const = 0;

    /// Asks for the printer of a print job: the platform print dialog, preset
    /// to the printer chosen with "P&rinter setup...". Null when cancelled.
    /// The printer belongs to the frame.
    virtual QPrinter* ChoosePrinter() = 0;

    // ---- commands ----
    virtual CommandRegistry& Commands() = 0;
    /// Dispatches a command number as if chosen from the menu.
    virtual void ExecuteCommand(int id) = 0;
    /// Brings enabled and checked states of menu items up to date; call after
    /// changing anything an enabled() or checked() rule looks at.
    virtual void RefreshCommandStates() = 0;

    // ---- shell-wide state ----
    virtual ShellState& State() = 0;
    /// The data directory; the program runs with it as the current directory.
    virtual const std::filesystem::path& DataDirectory() const = 0;
    /// Liberation Sans 15 px, width 6, normal: tooltips, legends, map texts.
    virtual const QFont& TextFont() const = 0;
    /// Liberation Sans 14 px, width 6, normal: graph axis texts.
    virtual const QFont& SmallTextFont() const = 0;
    /// Liberation Sans 14 px, bold: map labels.
    virtual const QFont& LabelFont() const = 0;

    /// The active satellite, or null when there is none.
    const orbit::SatelliteRecord* ActiveSatellite();
    /// Replaces the active satellite by a copy of record.
    void SetActiveSatellite(const orbit::SatelliteRecord& record);
};

/// Pauses tracking for its lifetime (file dialogs, mouse menus, message boxes
/// outside a command).
class TrackingPause {
public:
    explicit TrackingPause(FrameServices& frame) : m_frame(frame) { m_frame.PauseTracking(); }
    ~TrackingPause() { m_frame.ResumeTracking(); }
    TrackingPause(const TrackingPause&) = delete;
    TrackingPause& operator=(const TrackingPause&) = delete;

private:
    FrameServices& m_frame;
};

/// For the lifetime of a modal dialog: pauses tracking, sets HelpContext to the
/// dialog's number, and restores the previous number and the timer afterwards.
///     DialogScope scope(frame, help::kSchedules);
///     ScheduleDialog dialog(frame, frame.FrameWidget());
///     if (dialog.exec() != QDialog::Accepted) return;
class DialogScope {
public:
    DialogScope(FrameServices& frame, int helpContext);
    ~DialogScope();
    DialogScope(const DialogScope&) = delete;
    DialogScope& operator=(const DialogScope&) = delete;

private:
    FrameServices& m_frame;
    TrackingPause m_pause;
    int m_savedContext;
};

} // namespace tarvik::shell
