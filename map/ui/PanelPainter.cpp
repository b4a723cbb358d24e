/*
 * Draws the text lines of the side panel and the time-zone labels of the map, and chooses the
 * fonts for them. Colours come from the display preferences at each call, so a changed preference
 * shows at the next drawing. Both paint functions save the painter on entry and restore it at the
 * end, leaving the caller's font, pen and clip as they were. Fonts are asked for by cell height,
 * and the label font is measured with the very font that later draws it.
 */
#include "map/ui/PanelPainter.h"

#include <QFontMetrics>
#include <QPainter>
#include <cmath>

#include "shell/base/Cp1252.h"

namespace tarvik::map::ui {

QColor ToQColor(ColourValue colour)
{
    return QColor(ColourRed(colour), ColourGreen(colour), ColourBlue(colour));
}

QColor PanelQColor(PanelColour colour, const DisplayPreferences& prefs)
{
    switch (colour) {
    case PanelColour::Visible: return ToQColor(prefs.Colour(ColourIndex::VisibleSatText));
    case PanelColour::Invisible: return ToQColor(prefs.Colour(ColourIndex::InvisibleSatText));
    case PanelColour::Normal: break;
    }
    // Normal text ends here, and so does a value outside the enumeration.
    return ToQColor(prefs.Colour(ColourIndex::NormalText));
}

QRect PanelLineRect(int row, int panelWidth, double scale)
{
    // Top and line height are rounded before the row is multiplied in, so neighbouring rows meet
    // without gaps or overlap. At a factor of 1.5 the top is 35 and the height 23, which puts row
    // 2 at 35 + 2 * 23 = 81.
    const int top = int(std::lround(kPanelTop * scale));
    const int height = int(std::lround(kPanelLineHeight * scale));
    // A panel narrower than 4 pixels gives width 0, not a negative one.
    return QRect(0, top + row * height, std::max(0, panelWidth - 4), height);
}

void PaintPanelLines(QPainter& painter, std::span<const PanelLine> lines, const DisplayPreferences& prefs,
                     const QFont& font, int panelWidth, double scale)
{
    painter.save();
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const QColor background = ToQColor(prefs.Colour(ColourIndex::TextBackground));
    for (const auto& line : lines) {
        const QRect rect = PanelLineRect(line.row, panelWidth, scale);
        // The clip keeps long text from running into other rows or past the panel's strip.
        painter.setClipRect(rect);
        painter.fillRect(rect, background);
        const QString first = shell::FromCp1252(line.first);
        const QString second = shell::FromCp1252(line.second);
        // Centres the font's cell in the strip. With a height of 15, an ascent of 11 and a descent
        // of 3 the baseline is (15 + 11 - 3) / 2 = 11 pixels below the top.
        const int baseline = rect.top() + (rect.height() + metrics.ascent() - metrics.descent()) / 2;
        // An inline second part starts where the first one ends, counted from the same 2-pixel
        // margin; otherwise it starts at half the panel width.
        const int secondX = line.secondInline ? rect.left() + 2 + metrics.horizontalAdvance(first) : panelWidth / 2;
        // A long first value (the sun's range) stops short of the second.
        if (!line.secondInline)
            painter.setClipRect(rect.intersected(QRect(rect.left(), rect.top(), secondX - 2 - rect.left(), rect.height())));
        painter.setPen(PanelQColor(line.firstColour, prefs));
        painter.drawText(rect.left() + 2, baseline, first);
        // The second part may use the whole strip again, whatever the first was cut to.
        painter.setClipRect(rect);
        painter.setPen(PanelQColor(line.secondColour, prefs));
        painter.drawText(secondX, baseline, second);
    }
    painter.restore();
}

QFont CellHeightFont(int cellHeight)
{
    // Ascent and descent of Liberation Sans (and Arial) together are 1.117 em.
    constexpr double kCellPerEm = 1.117;
    QFont font("Liberation Sans");
    // A cell of 15 pixels gives 15 / 1.117 = 13.4, so a font of 13 pixels. The lower limit of 1 is
    // there because Qt does not accept a pixel size of 0.
    font.setPixelSize(std::max(1, int(std::lround(cellHeight / kCellPerEm))));
    font.setWeight(QFont::Normal);
    return font;
}

QFont TimeZoneFont(int pixelHeight)
{
    return CellHeightFont(pixelHeight);
}

// TimeZoneFontHeight does the choosing and calls back for the width of each height it tries.
int MeasureTimeZoneFontHeight(int bandWidth)
{
    return TimeZoneFontHeight(bandWidth, [](int height) {
        return QFontMetrics(TimeZoneFont(height)).horizontalAdvance(QStringLiteral("24h"));
    });
}

void PaintTimeZones(QPainter& painter, const TimeZoneLayout& layout, const DisplayPreferences& prefs)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setFont(TimeZoneFont(layout.fontHeight));
    for (const auto& band : layout.bands) {
        const QColor fill = ToQColor(prefs.Colour(band.firstColours ? ColourIndex::TimeZone1Background
                                                                    : ColourIndex::TimeZone2Background));
        const QColor text = ToQColor(prefs.Colour(band.firstColours ? ColourIndex::TimeZone1Text
                                                                    : ColourIndex::TimeZone2Text));
        // The label's trailing blank would push the digits left of centre.
        const QString label = QString::fromStdString(band.label).trimmed();
        // Four boxes mean that the band crosses the map edge and its label is split.
        const bool wraps = band.boxes.size() == 4;
        for (std::size_t k = 0; k < band.boxes.size(); ++k) {
            const TimeZoneBox& box = band.boxes[k];
            // The border lies on left..right-1 and top..bottom-1.
            const QRect rect(box.left, box.top, box.right - box.left, box.bottom - box.top);
            // Set anew for each box, because the text pen of the box before is still in place.
            painter.setPen(QPen(Qt::black, 1));
            painter.setBrush(fill);
            // A 1-pixel outline reaches one pixel past the rectangle's width and height. For left
            // 10 and right 50 the reduced rectangle has its border on columns 10 and 49.
            painter.drawRect(rect.adjusted(0, 0, -1, -1));
            painter.setPen(text);
            if (!wraps) {
                painter.drawText(rect, Qt::AlignCenter | Qt::TextDontClip, label);
                continue;
            }
            // A band over the map edge: each part shows its share of the
            // label, placed as on the whole band, and nothing outside its box
            // (the first two boxes end at the right edge, the others start at
            // the left edge).
            QRect whole = rect;
            // With a band of 80 pixels on a map of 800, a box at 770..799 is widened to 770..849,
            // and its partner at 0..49 becomes -30..49. The label centres, 810 and 10, are then
            // one map width apart, so the two parts fit together.
            if (k < 2)
                whole.setWidth(layout.bandWidth);
            else
                whole.setLeft(rect.right() + 1 - layout.bandWidth);
            // The inner save and restore drop this clip again; otherwise it would cut off the next
            // box.
            painter.save();
            painter.setClipRect(rect);
            painter.drawText(whole, Qt::AlignCenter | Qt::TextDontClip, label);
            painter.restore();
        }
    }
    painter.restore();
}

} // namespace tarvik::map::ui
