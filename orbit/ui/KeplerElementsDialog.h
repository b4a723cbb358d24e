#pragma once

#include <array>
#include <functional>

#include "orbit/ui/DialogFrame.h"
#include "orbit/ui/ElementEntry.h"

class QLineEdit;

namespace tarvik::orbit::ui {

/// PRIMARYELEMDLG, "Keplerian Elements": the eleven fields of one element set.
class KeplerElementsDialog : public DialogFrame {
    Q_OBJECT
public:
    explicit KeplerElementsDialog(QWidget* parent);

    void SetTexts(const ElementFieldTexts& texts);
    ElementFieldTexts Texts() const;

    /// Called on OK with the fields; the dialog ends only when it returns true
    /// (so a typing error costs the user nothing but the correction).
    void SetAcceptCheck(std::function<bool(const ElementFieldTexts&)> check);

    void accept() override;

private:
    std::array<QLineEdit*, kElementFieldCount> m_edits{};
    std::function<bool(const ElementFieldTexts&)> m_check;
};

} // namespace tarvik::orbit::ui
