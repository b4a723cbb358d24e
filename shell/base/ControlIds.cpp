#include "shell/base/ControlIds.h"

#include <QVariant>

namespace tarvik::shell {

QString ControlObjectName(int id)
{
    return QStringLiteral("ctl_%1").arg(id);
}

void SetControlId(QWidget* control, int id)
{
    if (!control)
        return;
    control->setObjectName(ControlObjectName(id));
    control->setProperty("ctlId", id);
}

int ControlId(const QWidget* control)
{
    if (!control)
        return -1;
    const QVariant value = control->property("ctlId");
    bool ok = false;
    const int id = value.toInt(&ok);
    return ok ? id : -1;
}

} // namespace tarvik::shell
