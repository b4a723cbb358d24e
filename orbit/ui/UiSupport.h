#pragma once

// The shell's conventions as this folder's dialogs use them: control numbers
// (shell/base/ControlIds.h) and cp1252 texts (shell/base/Cp1252.h).

#include <QString>

#include "shell/base/ControlIds.h"
#include "shell/base/Cp1252.h"

class QLineEdit;
class QWidget;

namespace tarvik::orbit::ui {

using shell::FromCp1252;
using shell::SetControlId;
using shell::ToCp1252;

/// The control with that number inside a dialog, or nullptr.
inline QWidget* FindControl(const QWidget* dialog, int id)
{
    return shell::FindControl<QWidget>(dialog, id);
}

/// A one-line edit with its control number and its character bound.
QLineEdit* MakeEdit(QWidget* parent, int id, int maxLength);

} // namespace tarvik::orbit::ui
