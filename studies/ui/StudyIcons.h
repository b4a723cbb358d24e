#pragma once

#include <QIcon>

namespace tarvik::studies::ui {

/// The class icons of the study windows: "Diagram" (the radiation diagram)
/// and "Graph" (the gain and propagation studies).
QIcon DiagramIcon();
QIcon GraphIcon();

} // namespace tarvik::studies::ui
