#pragma once

#include <QDialog>

class QBoxLayout;
class QPushButton;

namespace tarvik::orbit::ui {

/// What the dialogs of this folder share: the resource name as object name,
/// the caption, and the buttons OK (1), Cancel (2) and "&?" (1038).
class DialogFrame : public QDialog {
    Q_OBJECT
public:
    DialogFrame(QWidget* parent, const char* resourceName, const QString& caption);

    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }
    QPushButton* HelpButton() const { return m_help; }

signals:
    /// The "&?" button was pressed; the owner opens help at its context.
    void helpRequested();

protected:
    /// A row with OK, Cancel and "&?", added to the given layout.
    void AddStandardButtons(QBoxLayout* layout);

private:
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_help = nullptr;
};

} // namespace tarvik::orbit::ui
