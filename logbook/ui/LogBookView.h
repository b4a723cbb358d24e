#pragma once

// The logbook window (class "LogBookView"): a text window on one logbook file
// of any size that also adds entries (F5, with the entry dialog), renumbers,
// and exports and imports ADIF. It owns the entry dialog's state between uses
// and the logbook's companion (the ADIF fields its lines have no column for),
// which it keeps in step with the text and saves beside the logbook. Saving
// holds the logbook's lock and asks before writing over changes another
// program made to the file since this window read it.

#include <QPointer>
#include <functional>
#include <optional>

#include "logbook/Adif.h"
#include "logbook/EntryState.h"
#include "logbook/LogCompanion.h"
#include "orbit/CalendarTime.h"
#include "shell/ui/TextFileWindow.h"

class QProgressDialog;

namespace tarvik::callbook::ui {
class LocationMapWindow;
}

namespace tarvik::logbook::ui {

class LogEntryDialog;

class LogBookView : public shell::TextFileWindow {
    Q_OBJECT
public:
    static constexpr const char* kWindowClass = "LogBookView";

    LogBookView(shell::FrameServices& frame, const QString& fileName, QWidget* parent = nullptr);

    EntryState& Entry() { return m_entry; }
    const EntryState& Entry() const { return m_entry; }
    const LogCompanion& Companion() const { return m_companion; }

    /// Command 101: the call dialog, the gathering, the entry dialog, the new
    /// line. `call` given: no call dialog (tests and scripts).
    void AddEntry(const QString& call = QString());
    /// Command 103.
    void Renumber();
    /// Appends QSOs after the last one, numbered on, as one edit; `extra[i]`
    /// (when given) are the ADIF fields of QSO i for the companion.
    void AppendQsos(const std::vector<QsoFields>& qsos, const std::vector<std::vector<AdifValue>>& extra = {});
    void ExportAdif();
    void ImportAdif();
    /// The import of a file named without the file dialog; false when nothing
    /// was added.
    bool ImportAdifFile(const QString& file);
    /// The export to a file named without the file dialog.
    bool ExportAdifFile(const QString& file);
    /// The clock of the entry dialog's date and time and of the pass test
    /// (the system clock unless a test sets another).
    void SetClock(std::function<orbit::CalendarTime()> clock) { m_clock = std::move(clock); }

    bool HandleCommand(int id) override;
    std::optional<bool> CommandEnabled(int id) const override;
    int ActiveHelpContext() const override;
    /// Desktop file: 154, as a text window and then the entry state.
    std::uint16_t DesktopTypeNumber() const override;
    void StoreDesktop(stream::ByteWriter& writer) const override;

signals:
    /// The entry dialog is about to be shown (tests fill it in here).
    void entryDialogShown(LogEntryDialog* dialog);
    /// The progress dialog of a long import is shown (tests cancel it here).
    void importProgressShown(QProgressDialog* dialog);

protected:
    bool WriteFile(const QString& fileName, QString* error) override;

private:
    /// The number the next QSO gets, from the last lines of the window.
    int NextNumber() const;
    /// The last two lines of the window (cp1252), for the entry's defaults.
    std::string LastLines() const;
    std::string TextBytes() const;
    void InsertAtEnd(const std::string& suffix);
    void AppendImport(const AdifImport& imported);
    void OfferSatellite();
    void ShowOnMap(QWidget* above);

    EntryState m_entry;
    LogCompanion m_companion;
    /// The file as this window last read or wrote it (a hash of its text),
    /// nothing when there was none: a save first checks it is still so.
    std::optional<std::size_t> m_diskState;
    std::function<orbit::CalendarTime()> m_clock;
    QPointer<callbook::ui::LocationMapWindow> m_map;
};

/// A logbook window on a file, for the frame's open-document operation. When
/// the file is missing but its backup or a stopped writer's file is there,
/// the user is told and asked whether to restore the backup; nothing opens
/// unless it is restored, so that an empty logbook never starts over them.
shell::BaseChildWindow* OpenLogBookView(shell::FrameServices& frame, const QString& fileName);

/// Registers the logbook window with the frame's desktop file: a stored one
/// opens its file again and takes back the texts of its entry state.
void RegisterLogBookDesktopType(shell::FrameServices& frame);

} // namespace tarvik::logbook::ui
