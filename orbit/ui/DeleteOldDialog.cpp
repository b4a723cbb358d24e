/*
 * Asks for an age in days in a single edit field that starts at 0. Days reads the field at the
 * moment of the call, so the dialog object must still exist then; the marking is left to the
 * caller.
 */
#include "orbit/ui/DeleteOldDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "orbit/ui/ScheduleDialog.h"
#include "orbit/ui/UiSupport.h"

namespace tarvik::orbit::ui {

DeleteOldDialog::DeleteOldDialog(QWidget* parent)
    : DialogFrame(parent, "DELOLDSATDLG", tr("Delete Satellites"))
{
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(tr("All the satellites with Keplerian elements older than the following number of "
                               "days will be marked. Enter 0 to ignore."),
                            this);
    text->setWordWrap(true);
    text->setMinimumWidth(fontMetrics().averageCharWidth() * 48);
    layout->addWidget(text);
    m_days = MakeEdit(this, 102, 10);
    m_days->setText(QStringLiteral("0"));
    // With the 0 selected and the focus set below, the first digit typed replaces it.
    m_days->selectAll();
    auto* row = new QHBoxLayout;
    row->addWidget(m_days);
    row->addStretch(1);
    layout->addLayout(row);
    AddStandardButtons(layout);
    m_days->setFocus();
}

int DeleteOldDialog::Days() const
{
    return DialogInteger(m_days->text());
}

} // namespace tarvik::orbit::ui
