#pragma once

#include <QString>

class QBoxLayout;
class QDialog;
class QPushButton;

namespace tarvik::shell::settings {

struct DialogButtons {
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    QPushButton* help = nullptr;
};

/// Adds "OK" (1), "Cancel" (2) and, when withHelp, "&?" (1038) to layout, in
/// this order; OK accepts, Cancel rejects. The caller connects the help button.
DialogButtons AddDialogButtons(QDialog* dialog, QBoxLayout* layout, bool withHelp = true);

} // namespace tarvik::shell::settings
