#pragma once

// The frame commands of the satellite database: the element dialogs and
// imports (231, 227, 228, 224, 237, 238), the transmitter import (292), the schedules (253, 254), the
// selection dialogs (225, 239, 265), deleting satellites (229) and the modes
// dialog (234).

#include <QString>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>

#include "orbit/CalendarTime.h"

class QDialog;

namespace tarvik::shell {
class FrameServices;
}

namespace tarvik::orbit::ui {

/// Which element file a file dialog asks for.
enum class ElementFileKind { Amsat, TwoLine, Transmitters };

/// The kinds of message box the commands show.
enum class MessageKind {
    Warning,     ///< exclamation icon and the warning beep (invalid element sets)
    Error,       ///< a file could not be read or written
    Information, ///< something the user should know, no fault
};

/// Seams for the parts that wait for a person. The defaults show the real
/// dialogs and read the PC clock; tests replace them.
struct ElementCommandOptions {
    /// The file-open dialog of an import; nothing when the user cancels.
    std::function<std::optional<std::filesystem::path>(ElementFileKind)> chooseFile;
    /// Runs a modal dialog and returns its result code (default: exec()).
    std::function<int(QDialog&)> execDialog;
    /// A message box (QMessageBox with that caption, text and icon).
    std::function<void(MessageKind kind, const QString& text, const QString& caption)> showMessage;
    /// The PC clock: local date and time with hundredths.
    std::function<CalendarTime()> localClock;
    /// While a schedule report runs, the waiting window messages are handled
    /// (and Esc looked for) at most this often, in milliseconds; 0 = after
    /// every step of the scan.
    int reportSliceMs = 15;
    /// How long a change of SATELLIT.DAT waits while another program holds
    /// the database lock.
    std::chrono::milliseconds databaseWait{3000};
};

/// Installs the handlers of the commands above in the frame's command registry.
void InstallElementCommands(shell::FrameServices& frame, ElementCommandOptions options = {});

/// The filter list of an import's file dialog in Qt's form: each entry's label
/// as the program names it, matching its pattern without regard to case.
QStringList ElementFileFilters(ElementFileKind kind);

} // namespace tarvik::orbit::ui
