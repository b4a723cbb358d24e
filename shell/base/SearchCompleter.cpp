#include "shell/base/SearchCompleter.h"

#include <QCompleter>

namespace tarvik::shell {

void MakeSearchCompleter(QCompleter& completer, int rows)
{
    completer.setCompletionMode(QCompleter::PopupCompletion);
    completer.setFilterMode(Qt::MatchContains);
    completer.setCaseSensitivity(Qt::CaseInsensitive);
    completer.setMaxVisibleItems(rows);
}

} // namespace tarvik::shell
