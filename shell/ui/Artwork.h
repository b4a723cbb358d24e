#pragma once

#include <QIcon>
#include <QPixmap>

namespace tarvik::shell {

/// The 320 x 240 picture of the splash window.
QPixmap SplashPicture();
/// The frame's icon ("1stWORLD").
QIcon WorldIcon();
/// The text windows' icon ("Notes3").
QIcon NotesIcon();

} // namespace tarvik::shell
