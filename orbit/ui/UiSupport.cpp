/*
 * Builds a line edit owned by its parent, limited in length and findable by its control number.
 */
#include "orbit/ui/UiSupport.h"

#include <QLineEdit>

namespace tarvik::orbit::ui {

QLineEdit* MakeEdit(QWidget* parent, int id, int maxLength)
{
    auto* edit = new QLineEdit(parent);
    edit->setMaxLength(maxLength);
    SetControlId(edit, id);
    return edit;
}

} // namespace tarvik::orbit::ui
