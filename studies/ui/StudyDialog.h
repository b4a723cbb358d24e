#pragma once

#include <QDialog>
#include <map>

#include "studies/StudyFields.h"
#include "studies/StudySettings.h"

class QBoxLayout;
class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace tarvik::shell {
class FrameServices;
}

namespace tarvik::studies::ui {

/// The four study dialogs: "RADDIAGDLG" (command 240), "FIXLENDLG" (241),
/// "VARLENDLG" (242) and "FLATEARTHDLG" (243 to 245). Edits 101 up, filled
/// from the current settings; OK (1), Cancel (2), "&?" (1038).
class StudyDialog : public QDialog {
    Q_OBJECT
public:
    StudyDialog(StudyDialogKind kind, const StudySettings& current, shell::FrameServices& frame, QWidget* parent);

    /// The current settings with what the dialog holds now stored by the
    /// fields' rules (and the radio buttons and check box).
    StudySettings Edited() const;

    QLineEdit* Edit(int control) const;

private:
    void AddDiagramChoices(QBoxLayout* layout);
    void AddGroundWaveChoices(QBoxLayout* layout);

    StudyDialogKind m_kind;
    StudySettings m_current;
    std::map<int, QLineEdit*> m_edits;
    QRadioButton* m_hidden = nullptr;
    QRadioButton* m_vertical = nullptr;
    QCheckBox* m_refraction = nullptr;
};

/// Resource name and caption of a dialog.
QString StudyDialogName(StudyDialogKind kind);
QString StudyDialogCaption(StudyDialogKind kind);

} // namespace tarvik::studies::ui
