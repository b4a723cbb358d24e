#pragma once

#include <QDialog>
#include <array>

#include "map/DateStepper.h"

class QLineEdit;

namespace tarvik::map::ui {

/// "DateDLG", "Enter new date and time": six edits (101 year .. 106 second)
/// with a "<" (141..146) and a ">" (151..156) stepper each, OK (1), Cancel (2).
class DateDialog : public QDialog {
    Q_OBJECT
public:
    DateDialog(const DateFieldTexts& preset, QWidget* parent);

    /// The six texts as they are now, year first.
    DateFieldTexts Texts() const;

    /// Presses the "<" (delta -1) or ">" (+1) stepper of a field.
    void Step(DateField field, int delta);

    /// OK: closes only when every field can be taken; otherwise says which
    /// field is wrong and puts the caret into it.
    void accept() override;

private:
    std::array<QLineEdit*, kDateFieldCount> m_edits{};
};

} // namespace tarvik::map::ui
