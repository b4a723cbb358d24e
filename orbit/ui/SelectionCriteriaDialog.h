#pragma once

#include <array>

#include "orbit/ui/DialogFrame.h"
#include "orbit/ui/SelectionCriteria.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace tarvik::orbit::ui {

/// SATCRITERIADLG, "Selection Criteria".
class SelectionCriteriaDialog : public DialogFrame {
    Q_OBJECT
public:
    explicit SelectionCriteriaDialog(QWidget* parent);

    /// The criteria as entered: values that do not convert count as 0, minutes
    /// above 59 become 59.
    SelectionCriteria Criteria() const;

private:
    std::array<QCheckBox*, 5> m_checks{};
    std::array<QLineEdit*, 5> m_values{};
    QRadioButton* m_all = nullptr;
    QRadioButton* m_visible = nullptr;
    QRadioButton* m_invisible = nullptr;
    QRadioButton* m_and = nullptr;
    QRadioButton* m_or = nullptr;
};

/// The real conversion of the dialogs' value fields: surrounding blanks are
/// ignored, text that is not a number (or beyond the stored range) gives 0.
double DialogReal(const QString& text);

} // namespace tarvik::orbit::ui
