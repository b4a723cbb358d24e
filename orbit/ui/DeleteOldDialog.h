#pragma once

#include "orbit/ui/DialogFrame.h"

class QLineEdit;

namespace tarvik::orbit::ui {

/// DELOLDSATDLG, "Delete Satellites": the age in days beyond which element
/// sets are marked for deletion.
class DeleteOldDialog : public DialogFrame {
    Q_OBJECT
public:
    explicit DeleteOldDialog(QWidget* parent);

    /// The number entered; text that is not a whole number gives 0.
    int Days() const;

private:
    QLineEdit* m_days = nullptr;
};

} // namespace tarvik::orbit::ui
