#pragma once

// Search fields over long lists (the city database): what is typed is
// completed from a short pop-up list of the entries that hold it.

class QCompleter;

namespace tarvik::shell {

/// A short pop-up list (`rows` entries shown) of the names that hold the
/// letters typed anywhere, in any case.
void MakeSearchCompleter(QCompleter& completer, int rows);

} // namespace tarvik::shell
