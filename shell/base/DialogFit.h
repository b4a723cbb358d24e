#pragma once

// How the program's dialogs sit on the screen: a dialog with nothing to
// scroll (no list, table or text view) keeps the size its contents need, so
// that window managers offer neither resizing nor maximising for it; the
// file dialog opens wide enough for its name, size, type and date columns.

class QDialog;
class QFileDialog;

namespace tarvik::shell {

/// True for a dialog of the program (a QDialog or one of its own classes,
/// not Qt's file, print or progress dialogs) that holds no scrolling view.
bool IsFixedDialog(const QDialog& dialog);

/// Fixes the size of a fixed dialog at what its contents need (and at least
/// its present size, which may be wider for its title); called again when
/// its contents change, it follows them.
void FixDialogSize(QDialog& dialog);
/// Gives a message box or a fixed dialog the window flags of a dialog with a
/// title and a close button only, so that no window manager offers to
/// minimise or maximise it. Called as the dialog is shown: the flags reach
/// its native window before it is mapped.
void KeepDialogButtonsOnly(QDialog& dialog);
/// True once FixDialogSize has fixed the dialog.
bool DialogSizeFixed(const QDialog& dialog);

/// The width and height that show a file dialog's columns whole (never
/// larger than its screen), and the columns sized for their longest texts.
void FitFileDialog(QFileDialog& dialog);

} // namespace tarvik::shell
