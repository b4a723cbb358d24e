#include "map/ui/TextTrackerSheet.h"

#include <QFontMetrics>
#include <QPainter>
#include <cmath>

#include "map/ui/PanelPainter.h"
#include "shell/base/Cp1252.h"

namespace tarvik::map::ui {

namespace {

struct CellPlace {
    int line;
    TrackerColumn column;
};

// Where each cell of a block goes.
constexpr std::array<CellPlace, kTrackerCellCount> kPlaces = {{
    {0, TrackerColumn::Name},      {0, TrackerColumn::DateTime},  {1, TrackerColumn::DateTime},
    {1, TrackerColumn::Name},      {0, TrackerColumn::Azimuth},   {0, TrackerColumn::Elevation},
    {0, TrackerColumn::Range},     {0, TrackerColumn::Latitude},  {0, TrackerColumn::Longitude},
    {0, TrackerColumn::Doppler},   {0, TrackerColumn::Phase},     {0, TrackerColumn::Squint},
    {0, TrackerColumn::Mode},
}};

} // namespace

QFont TrackerFont(int pixelHeight)
{
    return CellHeightFont(pixelHeight);
}

int TextTrackerSheet::ReadableHeight(double pixelScale)
{
    // The frame's text font is 13 pixels at 96 dpi; a cell holds 1.117 of it.
    return int(std::lround(13 * 1.117 * (pixelScale > 0 ? pixelScale : 1.0)));
}

void TextTrackerSheet::Fit(int clientWidth, int minimumHeight)
{
    const QString rowTemplate = shell::FromCp1252(TrackerRowTemplate());
    m_fontHeight = std::max(minimumHeight, FitTrackerFontHeight(clientWidth, [&rowTemplate](int height) {
                                return QFontMetrics(TrackerFont(height)).horizontalAdvance(rowTemplate);
                            }));
    m_font = TrackerFont(m_fontHeight);
    const QFontMetrics metrics(m_font);
    m_lineHeight = std::max(1, metrics.height());
    m_ascent = metrics.ascent();
    m_columnX[0] = kLeftMargin;
    for (int c = 0; c < kTrackerColumnCount; ++c) {
        int width = metrics.horizontalAdvance(shell::FromCp1252(kTrackerTemplates[std::size_t(c)]));
        // The date template has no blank after it and is narrower than its
        // heading "UTC Date": the column takes the heading's width and one
        // blank (the trailing blanks of the last column make room for it).
        if (TrackerColumn(c) == TrackerColumn::DateTime)
            width = std::max(width, metrics.horizontalAdvance(QStringLiteral("UTC Date")))
                    + metrics.horizontalAdvance(QLatin1Char(' '));
        m_columnX[std::size_t(c) + 1] = m_columnX[std::size_t(c)] + width;
    }
    Clear();
}

int TextTrackerSheet::ContentHeight(int satellites) const
{
    return kTop + BlockHeight() * (satellites + 1);
}

QRect TextTrackerSheet::LineRect(int satellite, int line, TrackerColumn column, int width) const
{
    // Block 0 is the header; satellite i is block i + 1.
    const int y = kTop + BlockHeight() * (satellite + 1) + line * m_lineHeight;
    return QRect(ColumnX(column), y, width, m_lineHeight);
}

QRect TextTrackerSheet::CellRect(int satellite, TrackerCell cell) const
{
    const CellPlace place = kPlaces[std::size_t(cell)];
    const auto c = std::size_t(place.column);
    int width = m_columnX[c + 1] - m_columnX[c];
    if (place.column == TrackerColumn::DateTime) // the countdown column shares it
        width = m_columnX[c + 2] - m_columnX[c];
    return LineRect(satellite, place.line, place.column, width);
}

void TextTrackerSheet::Clear()
{
    m_drawn.clear();
}

void TextTrackerSheet::DrawCell(QPainter& painter, const QRect& rect, const QString& text, const QColor& colour,
                                const QColor& background) const
{
    painter.fillRect(rect, background);
    painter.save();
    painter.setClipRect(rect);
    painter.setPen(colour);
    painter.drawText(rect.left(), rect.top() + m_ascent, text);
    painter.restore();
}

QRegion TextTrackerSheet::DrawHeader(QPainter& painter, const DisplayPreferences& prefs, int offsetY,
                                     int offsetX) const
{
    painter.setFont(m_font);
    const QColor normal = ToQColor(prefs.Colour(ColourIndex::NormalText));
    const QColor background = ToQColor(prefs.Colour(ColourIndex::TextBackground));
    QRegion drawn;
    // Headings are not clipped to their column: "UTC Date" is a little wider
    // than the dates under it, and the next heading starts with a blank.
    auto header = [&](int line, TrackerColumn column, int width, std::string_view text) {
        const int y = kTop + line * m_lineHeight - offsetY;
        const QString label = shell::FromCp1252(text);
        const QRect rect(ColumnX(column) - offsetX, y,
                         std::max(width, painter.fontMetrics().horizontalAdvance(label)), m_lineHeight);
        painter.fillRect(rect, background);
        painter.setPen(normal);
        painter.drawText(rect.left(), rect.top() + m_ascent, label);
        drawn += rect;
    };
    // Right to left, so that a heading running past its column is not covered.
    for (int c = kTrackerColumnCount - 1; c >= 0; --c) {
        const auto column = TrackerColumn(c);
        const std::string_view text = kTrackerHeaders[std::size_t(c)];
        if (text.empty())
            continue;
        const int width = m_columnX[std::size_t(c) + 1] - m_columnX[std::size_t(c)];
        if (column == TrackerColumn::DateTime) {
            // "UTC Date     Time": the date's heading over the dates, the time's
            // over the times.
            const auto gap = text.find("  ");
            const int shared = m_columnX[std::size_t(c) + 2] - m_columnX[std::size_t(c)];
            header(0, column, shared, text.substr(0, gap));
            header(1, column, shared, text.substr(text.find_first_not_of(' ', gap)));
        } else {
            header(0, column, width, text);
        }
    }
    return drawn;
}

QRegion TextTrackerSheet::DrawRow(QPainter& painter, int satellite, const TrackerCells& cells, bool visible,
                                  bool force, const DisplayPreferences& prefs, int offsetY, int offsetX)
{
    if (satellite < 0)
        return {};
    if (m_drawn.size() <= std::size_t(satellite))
        m_drawn.resize(std::size_t(satellite) + 1);
    TrackerCells& cached = m_drawn[std::size_t(satellite)];
    painter.setFont(m_font);
    const QColor background = ToQColor(prefs.Colour(ColourIndex::TextBackground));
    const QColor normal = ToQColor(prefs.Colour(ColourIndex::NormalText));
    const QColor value =
        ToQColor(prefs.Colour(visible ? ColourIndex::VisibleSatText : ColourIndex::InvisibleSatText));
    QRegion drawn;
    for (int i = 0; i < kTrackerCellCount; ++i) {
        const auto cell = TrackerCell(i);
        // The colour of a value follows the horizon: keep it in the cache key.
        const std::string key = (cell == TrackerCell::Name ? "" : visible ? "+" : "-") + cells[std::size_t(i)];
        if (!force && cached[std::size_t(i)] == key)
            continue;
        cached[std::size_t(i)] = key;
        const QRect rect = CellRect(satellite, cell).translated(-offsetX, -offsetY);
        DrawCell(painter, rect, shell::FromCp1252(cells[std::size_t(i)]), cell == TrackerCell::Name ? normal : value,
                 background);
        drawn += rect;
    }
    return drawn;
}

} // namespace tarvik::map::ui
