#pragma once

// The program's file-open and file-save dialogs. Both pause tracking while
// they are open and set HelpContext when asked. Filters are given as the
// program words them, e.g. "Logbook files (*.LOG)"; names match without regard
// to case. The dialog's objectName is "FileDialog".

#include <QString>

namespace tarvik::shell {

class FrameServices;

struct FileDialogOptions {
    QString filter;        ///< e.g. "Logbook files (*.LOG)"; several joined by ";;", the first chosen
    QString defaultSuffix; ///< without the dot, e.g. "log"
    QString initialName;   ///< file name put in the name field
    QString title;         ///< empty: the platform's own title
    int helpContext = 0;   ///< 0 = leave HelpContext as it is
};

/// An existing file, or an empty string when cancelled.
QString AskOpenFileName(FrameServices& frame, const FileDialogOptions& options);

/// A file name to write (the user was asked before an existing file is
/// replaced; the folder exists), or an empty string when cancelled.
QString AskSaveFileName(FrameServices& frame, const FileDialogOptions& options);

} // namespace tarvik::shell
