#pragma once

// "Upcomin&g passes..." (286, Satellites menu and toolbar): a small dialog
// asks whose passes (all satellites, those of the map that was active last,
// or chosen ones), then the list opens; it follows that map's clock and
// station. And the list's record in the desktop file (type 167).

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "map/PassListRecord.h"
#include "orbit/SatelliteRecord.h"
#include "orbit/ui/DialogFrame.h"

class QRadioButton;

namespace tarvik::shell {
class FrameServices;
}

namespace tarvik::map::ui {

class PassListWindow;

/// "PASSLISTDLG", "Upcoming passes": radios 101 "&All satellites (N)", 102
/// "Satellites of the &map ..." (grayed without a map), 103 "&Chosen
/// satellites..."; OK, Cancel, "&?".
class PassListDialog : public orbit::ui::DialogFrame {
    Q_OBJECT
public:
    /// mapTitle: the map that was active last, empty when there is none.
    PassListDialog(int satelliteCount, const QString& mapTitle, QWidget* parent);

    PassListSource Source() const;
    void SetSource(PassListSource source);

private:
    QRadioButton* m_all = nullptr;
    QRadioButton* m_map = nullptr;
    QRadioButton* m_chosen = nullptr;
};

/// What the command asks the user; the modal dialogs by default.
struct PassListCommandSeams {
    /// Shows the dialog; true for OK.
    std::function<bool(PassListDialog&)> runDialog;
    /// The selection dialog over these satellites: the chosen ones, or
    /// nothing when cancelled.
    std::function<std::optional<std::vector<orbit::SatelliteRecord>>(const std::vector<orbit::SatelliteRecord>&)>
        choose;
};

/// Command 286; the window it opened, or null.
PassListWindow* RunUpcomingPasses(shell::FrameServices& frame, const PassListCommandSeams& seams = {});

/// The command and the desktop record type.
void InstallPassListCommands(shell::FrameServices& frame);
void RegisterPassListDesktopType(shell::FrameServices& frame);

} // namespace tarvik::map::ui
