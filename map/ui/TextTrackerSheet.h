#pragma once

#include <QFont>
#include <QRect>
#include <QRegion>
#include <array>
#include <vector>

#include "map/DisplayPreferences.h"
#include "map/TextTrackerRow.h"

class QPainter;

namespace tarvik::map::ui {

/// The table of a text tracker: the fitted font, the column positions and the
/// text last drawn in each cell of each satellite, so that a cell is drawn
/// again only when its text changes. Satellite i's block is two lines: name,
/// date and the values on the first; the countdown under the name and the time
/// under the date on the second.
class TextTrackerSheet {
public:
    /// Top of the header, below the time-control buttons.
    static constexpr int kTop = 28;
    static constexpr int kLeftMargin = 2;

    /// Fits the font to a client width (pixels), but never below
    /// `minimumHeight` (the table is then wider than the window, which
    /// scrolls), and places the columns; the cached texts are emptied.
    void Fit(int clientWidth, int minimumHeight = 0);
    /// The readable minimum: the cell of the frame's 13-pixel text font,
    /// grown with the screen's resolution (`pixelScale`, 1 at 96 dpi).
    static int ReadableHeight(double pixelScale);
    /// Width of the whole table, its last column included.
    int ContentWidth() const { return m_columnX.back() + kLeftMargin; }

    const QFont& Font() const { return m_font; }
    int FontHeight() const { return m_fontHeight; }
    int LineHeight() const { return m_lineHeight; }
    /// Height of one satellite's block, the gap to the next included.
    int BlockHeight() const { return 2 * m_lineHeight + m_lineHeight / 2; }
    /// Content height for a number of satellites (header included).
    int ContentHeight(int satellites) const;

    /// Where a cell is drawn, before scrolling (content coordinates).
    QRect CellRect(int satellite, TrackerCell cell) const;
    int ColumnX(TrackerColumn column) const { return m_columnX[std::size_t(column)]; }

    /// Empties every cached text: the next rows are drawn whole.
    void Clear();

    /// Draws the header lines; offsetX and offsetY (the scroll position) are
    /// subtracted from every x and y.
    QRegion DrawHeader(QPainter& painter, const DisplayPreferences& prefs, int offsetY, int offsetX = 0) const;

    /// Draws the cells of satellite i whose text differs from the cache (all
    /// when forced) and returns the area drawn. Values in "Visible sat text"
    /// at or above the horizon, else "Invisible sat text"; the name in
    /// "Normal text"; all on an opaque "Text background".
    QRegion DrawRow(QPainter& painter, int satellite, const TrackerCells& cells, bool visible, bool force,
                    const DisplayPreferences& prefs, int offsetY, int offsetX = 0);

private:
    QRect LineRect(int satellite, int line, TrackerColumn column, int width) const;
    void DrawCell(QPainter& painter, const QRect& rect, const QString& text, const QColor& colour,
                  const QColor& background) const;

    QFont m_font;
    int m_fontHeight = 0;
    int m_lineHeight = 15;
    int m_ascent = 12;
    std::array<int, kTrackerColumnCount + 1> m_columnX{};
    std::vector<TrackerCells> m_drawn;
};

/// Liberation Sans, weight 400, of a cell height in pixels.
QFont TrackerFont(int pixelHeight);

} // namespace tarvik::map::ui
