#pragma once

// The logbook window (class "LogBookView"): a text window on one logbook file
// that also adds entries (F5, with the entry dialog), renumbers, and exports
// and imports ADIF. It owns the entry dialog's state between uses.

#include <QPointer>

#include "logbook/EntryState.h"
#include "shell/ui/TextFileWindow.h"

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

    /// Command 101: the call dialog, the gathering, the entry dialog, the new
    /// line. `call` given: no call dialog (tests and scripts).
    void AddEntry(const QString& call = QString());
    /// Command 103.
    void Renumber();
    /// Appends QSOs after the last one, numbered on, as one edit.
    void AppendQsos(const std::vector<QsoFields>& qsos);
    void ExportAdif();
    void ImportAdif();

    bool HandleCommand(int id) override;
    std::optional<bool> CommandEnabled(int id) const override;
    int ActiveHelpContext() const override;
    /// Desktop file: 154, as a text window and then the entry state.
    std::uint16_t DesktopTypeNumber() const override;
    void StoreDesktop(stream::ByteWriter& writer) const override;

signals:
    /// The entry dialog is about to be shown (tests fill it in here).
    void entryDialogShown(LogEntryDialog* dialog);

private:
    std::string TextBytes() const;
    void InsertAtEnd(const std::string& suffix);
    void ShowOnMap(QWidget* above);

    EntryState m_entry;
    QPointer<callbook::ui::LocationMapWindow> m_map;
};

/// Registers the logbook window with the frame's desktop file: a stored one
/// opens its file again and takes back the texts of its entry state.
void RegisterLogBookDesktopType(shell::FrameServices& frame);

} // namespace tarvik::logbook::ui
