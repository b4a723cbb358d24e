#include "settings/DialogButtons.h"

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>

#include "shell/base/CommandIds.h"
#include "shell/base/ControlIds.h"

namespace tarvik::shell::settings {

DialogButtons AddDialogButtons(QDialog* dialog, QBoxLayout* layout, bool withHelp)
{
    DialogButtons buttons;
    buttons.ok = new QPushButton(QStringLiteral("OK"), dialog);
    buttons.ok->setDefault(true);
    SetControlId(buttons.ok, 1);
    layout->addWidget(buttons.ok);
    QObject::connect(buttons.ok, &QPushButton::clicked, dialog, &QDialog::accept);

    buttons.cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    buttons.cancel->setAutoDefault(false);
    SetControlId(buttons.cancel, 2);
    layout->addWidget(buttons.cancel);
    QObject::connect(buttons.cancel, &QPushButton::clicked, dialog, &QDialog::reject);

    if (withHelp) {
        buttons.help = new QPushButton(QStringLiteral("&?"), dialog);
        buttons.help->setAutoDefault(false);
        SetControlId(buttons.help, help::kHelpButtonId);
        layout->addWidget(buttons.help);
    }
    return buttons;
}

} // namespace tarvik::shell::settings
