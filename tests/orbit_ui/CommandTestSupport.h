#pragma once

// A data folder, the fake frame and the installed commands, with scripted
// dialogs: each modal dialog the commands open is handed to the next step.

#include <QDialog>
#include <QLineEdit>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "orbit/SatelliteList.h"
#include "orbit/ui/ElementCommands.h"
#include "orbit/ui/UiSupport.h"
#include "tests/orbit_ui/FakeFrame.h"
#include "tests/support/TestSupport.h"

namespace tarvik::orbit::ui::test {

/// What a dialog saw when it was shown.
struct DialogSeen {
    std::string objectName;
    int helpContext = 0;
    bool trackingPaused = false;
};

struct Warning {
    std::string text;
    std::string caption;
    MessageKind kind = MessageKind::Warning;
};

class CommandBench {
public:
    CommandBench();

    FakeFrame& frame() { return *m_frame; }
    const std::filesystem::path& dir() const { return m_dir.path(); }

    /// The local clock the commands read (time zone 0 in TARVIK.INI, so also UTC).
    CalendarTime clock;
    /// The file the next import dialog returns; nothing = Cancel.
    std::optional<std::filesystem::path> nextFile;
    std::vector<ElementFileKind> fileDialogs;
    std::vector<int> fileDialogHelp;
    std::deque<std::function<int(QDialog&)>> script;
    std::vector<DialogSeen> seen;
    std::vector<Warning> warnings;

    void Run(int command);
    SatelliteList List() const;
    /// Writes SATELLIT.DAT with these records (and the sun).
    void WriteList(const std::vector<SatelliteRecord>& records);

private:
    tarvik::test::TempDir m_dir;
    std::unique_ptr<FakeFrame> m_frame;
};

/// Sets the text of a line edit of a dialog by control number.
void SetField(QDialog& dialog, int id, const QString& text);
QString Field(const QDialog& dialog, int id);

} // namespace tarvik::orbit::ui::test
