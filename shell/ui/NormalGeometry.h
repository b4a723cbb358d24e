#pragma once

// The normal size and place of an MDI child: what Restore gives back while
// the child is maximised or minimised. QMdiSubWindow keeps it to itself, so
// the frame has each child remember it as it moves and resizes in the
// normal state.

#include <QRect>

class QMdiSubWindow;

namespace tarvik::shell {

/// Starts remembering the normal geometry of `sub` (its current one first).
void TrackNormalGeometry(QMdiSubWindow* sub);

/// The geometry `sub` has when shown normal: its current one when it is
/// normal now, the last normal one otherwise.
QRect NormalGeometry(const QMdiSubWindow* sub);

} // namespace tarvik::shell
