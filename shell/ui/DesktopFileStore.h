#pragma once

// The frame's desktop store: writes TARVIK.CFG at shutdown and reads it while
// the frame is created, with the TARVIK.TMP guard (a file that crashed the
// program while being read is not read again).

#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "shell/base/DesktopStore.h"

namespace tarvik::shell {

class FrameWindow;
class TextFileWindow;
class FrameServices;

class DesktopFileStore : public DesktopStore {
public:
    /// Shows a read error (warning beep and box); tests replace it.
    using ErrorReporter = std::function<void(FrameServices&, const QString& message)>;

    DesktopFileStore();
    void Restore(FrameServices& frame) override;
    /// Writes through a temporary file and a rename: on failure the previous
    /// TARVIK.CFG stays as it was.
    bool Write(FrameServices& frame) override;

    /// The bytes Write would put in the file.
    static std::vector<std::uint8_t> DesktopBytes(FrameServices& frame);
    void SetErrorReporter(ErrorReporter reporter) { m_report = std::move(reporter); }

private:
    ErrorReporter m_report;
};

/// The message of a desktop file that could not be read.
QString DesktopReadErrorText();

/// Gives a restored text window that had no file the caption it was shown
/// with (a report's title, say) instead of "(Untitled)".
void RestoreUntitledCaption(TextFileWindow& window, const std::string& fileName, const std::string& storedTitle);

/// Registers the text windows, the viewer and the toolbar with the desktop file.
void RegisterShellDesktopTypes(FrameServices& frame);
/// The same, and gives the frame its store.
void InstallDesktopFile(FrameWindow& frame);

} // namespace tarvik::shell
