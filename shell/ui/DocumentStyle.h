#pragma once

#include <QFont>
#include <vector>

#include "shell/base/DocumentKind.h"

namespace tarvik::shell {

class FrameServices;

/// Screen tab stops of a document kind in pixels from the text origin (zeros
/// after the last stop are left out); empty = the default stops.
std::vector<int> ScreenTabStops(DocumentKind kind);

/// The same for a window that shows the kind in `font`: a logbook's number and
/// call columns are widened, and the columns after them moved, so that a QSO
/// number of 7 digits and the longest call a logbook line holds (10
/// characters) fit before the next column.
std::vector<int> ScreenTabStops(DocumentKind kind, const QFont& font);

/// The font a document kind is shown in: TextFont for logbooks, the
/// fixed-pitch font otherwise.
QFont DocumentFont(const FrameServices& frame, DocumentKind kind);

} // namespace tarvik::shell
