#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <span>

#include "map/DisplayPreferences.h"
#include "map/TextPanel.h"
#include "map/TimeZones.h"

class QPainter;

namespace tarvik::map::ui {

QColor ToQColor(ColourValue colour);
QColor PanelQColor(PanelColour colour, const DisplayPreferences& prefs);

/// Height of one panel text line and the y of the first line (below the
/// time-control buttons).
inline constexpr int kPanelLineHeight = 15;
inline constexpr int kPanelTop = 23;

/// The client rectangle a panel line is drawn in: the panel width less 4
/// pixels. Top and line height grow with the screen's factor `scale`.
QRect PanelLineRect(int row, int panelWidth, double scale = 1.0);

/// Draws panel lines (each over its own "Text background" strip) with the text
/// font; the second part at half the panel width or right after the first.
void PaintPanelLines(QPainter& painter, std::span<const PanelLine> lines, const DisplayPreferences& prefs,
                     const QFont& font, int panelWidth, double scale = 1.0);

/// Liberation Sans, normal weight, whose character cell (ascent and descent)
/// is `cellHeight` pixels high, as a font asked for by its cell height.
QFont CellHeightFont(int cellHeight);

/// The time-zone label font of a height (a cell height).
QFont TimeZoneFont(int pixelHeight);

/// The label font height for a band width, measuring "24h" with TimeZoneFont.
int MeasureTimeZoneFontHeight(int bandWidth);

/// Draws the label boxes and hour texts of the bands into the map image.
void PaintTimeZones(QPainter& painter, const TimeZoneLayout& layout, const DisplayPreferences& prefs);

} // namespace tarvik::map::ui
