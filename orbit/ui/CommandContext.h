#pragma once

// What the database commands share: the frame, the seams, the clock, and the
// steps every writer of SATELLIT.DAT takes (backup, save, refresh).

#include <QString>
#include <cstddef>
#include <vector>

#include "orbit/ActiveSatellite.h"
#include "orbit/SatelliteList.h"
#include "orbit/StationInfo.h"
#include "orbit/ui/ElementCommands.h"
#include "orbit/ui/SatelliteSelectionDialog.h"
#include "orbit/ui/SelectionList.h"

namespace tarvik::shell {
class FrameServices;
}

namespace tarvik::orbit::ui::detail {

/// How a selection dialog ended.
struct SelectionOutcome {
    enum class Result { Cancel, Ok, Windows };
    Result result = Result::Cancel;
    std::vector<std::size_t> listIndices; ///< the selected satellites, list order
    SelectionWindowButton button = SelectionWindowButton::Mercator;
    bool oneWindow = true;
};

class CommandContext {
public:
    CommandContext(shell::FrameServices& frame, ElementCommandOptions options);

    shell::FrameServices& frame;

    int Exec(QDialog& dialog) const;
    void Message(MessageKind kind, const QString& text, const QString& caption) const;
    /// Exclamation icon, warning beep.
    void Warn(const QString& text, const QString& caption) const { Message(MessageKind::Warning, text, caption); }
    /// Caption "Error".
    void Error(const QString& text) const { Message(MessageKind::Error, text, QStringLiteral("Error")); }
    /// "Satellite: NAME" and the invalid-element text.
    void WarnInvalidElements(const std::string& normalisedName) const;
    std::optional<std::filesystem::path> ChooseFile(ElementFileKind kind) const;

    CalendarTime LocalClock() const;
    int ReportSliceMs() const { return m_options.reportSliceMs; }
    std::chrono::milliseconds DatabaseWait() const { return m_options.databaseWait; }
    CalendarTime NowUtc() const;
    int CurrentYear() const;
    const StationInfo& Station() const;
    ActiveSatellite& Active() const;

    /// Loads SATELLIT.DAT from the data directory (always gives a list).
    SatelliteList Load() const;
    /// The database lock for one load-change-save; when another program keeps
    /// it, or it cannot be had, the user is told and nothing is returned.
    std::optional<stream::FileLock> Lock() const;
    /// BackupSatelliteList; a failure is told to the user, and then the caller
    /// must not write SATELLIT.DAT (false).
    bool Backup(const SatelliteList& list) const;
    /// SaveSatelliteList; a failure or a kept damaged file is told to the user.
    bool Save(SatelliteList& list) const;
    /// Every map window reloads its models, then the active satellite takes
    /// the fresh copy of its entry.
    void Refresh(const SatelliteList& list) const;

    /// The selection dialog over entries of list; current: the active
    /// satellite's entry or the first. windowButtons: offer the buttons that
    /// open windows (when their hooks exist).
    /// legend: the line under the list that tells its marks (cp1252; none when empty).
    SelectionOutcome Select(const std::vector<SelectionEntry>& entries, bool windowButtons,
                            const std::string& legend = {}) const;

    /// Carries out a window button: the first satellite becomes active, then
    /// the hook opens the windows.
    void OpenWindows(const SatelliteList& list, const SelectionOutcome& outcome) const;

    bool scheduleRunning = false;

private:
    ElementCommandOptions m_options;
};

// The command handlers (ElementCommands.cpp, SelectionCommands.cpp,
// ScheduleCommands.cpp).
void RunEditElements(CommandContext& ctx, bool fromActive);
void RunImport(CommandContext& ctx, ElementFileKind kind, bool readAll);
void RunSelectActive(CommandContext& ctx, bool withOrbits);
void RunSelectByCriteria(CommandContext& ctx);
void RunDeleteSatellites(CommandContext& ctx);
void RunEditModes(CommandContext& ctx);
void RunSingleSchedule(CommandContext& ctx);
void RunMultipleSchedule(CommandContext& ctx);
void RunTransmitterImport(CommandContext& ctx);

/// The wait cursor for its lifetime.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace tarvik::orbit::ui::detail
