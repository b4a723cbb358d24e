#pragma once

// How dialogs keep their resource names and control numbers findable.
//
// Every dialog and window of the program follows the same convention, so that
// tests and the help key can find a control by the number the dialog tables
// give it:
//   - a dialog's objectName is its resource name in upper case, e.g.
//     "SETUPDLG", "ABOUTDLG", "SATCRITERIADLG"; its windowTitle is its caption;
//   - a numbered control has the objectName "ctl_<number>" (e.g. "ctl_143")
//     and the dynamic property "ctlId" holding the number as an int;
//   - the OK and Cancel buttons are controls 1 and 2, the help button "&?" is
//     control 1038 (help::kHelpButtonId).
// Use SetControlId() to mark a control and FindControl<T>() to find it.

#include <QString>
#include <QWidget>

namespace tarvik::shell {

/// Sets objectName "ctl_<id>" and the property "ctlId" on a control.
void SetControlId(QWidget* control, int id);

/// The objectName used for control number id.
QString ControlObjectName(int id);

/// The control number of a widget, or -1 when it has none.
int ControlId(const QWidget* control);

/// Finds the control with number id below root (any depth); null if none.
template <class T = QWidget>
T* FindControl(const QWidget* root, int id)
{
    return root ? root->findChild<T*>(ControlObjectName(id)) : nullptr;
}

} // namespace tarvik::shell
