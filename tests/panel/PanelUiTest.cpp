#include <gtest/gtest.h>

#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <algorithm>

#include "map/ui/DateDialog.h"
#include "map/ui/PanelPainter.h"
#include "shell/base/ControlIds.h"

namespace tarvik::map::ui {
namespace {

TEST(DateDialog, SteppersWrapThroughTheButtons)
{
    DateDialog dialog(DateFieldsFromClock(2026, 4, 30, 23, 59, 0), nullptr);
    EXPECT_EQ(dialog.objectName(), "DATEDLG");
    EXPECT_EQ(dialog.windowTitle(), "Enter new date and time");
    auto edit = [&](int id) { return shell::FindControl<QLineEdit>(&dialog, id); };
    auto press = [&](int id) { shell::FindControl<QPushButton>(&dialog, id)->click(); };
    ASSERT_NE(edit(101), nullptr);
    EXPECT_EQ(edit(101)->text(), "26");
    EXPECT_EQ(edit(101)->maxLength(), 10);
    press(153); // day ">" in April: 30 -> 1
    EXPECT_EQ(edit(103)->text(), "1");
    press(143); // day "<": 1 -> 30
    EXPECT_EQ(edit(103)->text(), "30");
    press(154); // hour 23 -> 0
    EXPECT_EQ(edit(104)->text(), "0");
    press(155); // minute 59 -> 0
    EXPECT_EQ(edit(105)->text(), "0");
    press(146); // second 0 -> 59
    EXPECT_EQ(edit(106)->text(), "59");
    edit(102)->setText("5");
    press(153); // May has 31 days
    EXPECT_EQ(edit(103)->text(), "31");
    const DateFieldTexts expected = {"26", "5", "31", "0", "0", "59"};
    EXPECT_EQ(dialog.Texts(), expected);
}

TEST(PanelPainter, LinesAndTimeZoneBoxesUseThePreferenceColours)
{
    DisplayPreferences prefs;
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        PanelLine line{1, 0, "22/12/26", "14:05:09", PanelColour::Normal, PanelColour::Normal, false};
        PaintPanelLines(painter, std::span(&line, 1), prefs, QFont("Liberation Sans"), 160);
        TimeZoneFrame frame{40, 150, 0, 60, 180};
        PaintTimeZones(painter, LayoutTimeZones(frame, 0, 8), prefs);
    }
    // Panel line: text background inside, clipped 4 pixels short of the edge.
    EXPECT_EQ(image.pixelColor(155, kPanelTop + 1), QColor(192, 192, 192));
    EXPECT_EQ(image.pixelColor(157, kPanelTop + 1), QColor(Qt::white));
    // Band j = 0 (hour 00, even: Time Zone 2, red) right of the centre; band
    // j = -1 (odd: Time Zone 1, yellow) left of it. Black border at x = 150.
    // Top boxes from y = 58 - 12 to 58, bottom boxes from 183 to 193.
    EXPECT_EQ(image.pixelColor(155, 46), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(155, 45), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(151, 47), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(141, 47), QColor(255, 255, 0));
    EXPECT_EQ(image.pixelColor(141, 184), QColor(255, 255, 0));
    EXPECT_EQ(image.pixelColor(141, 182), QColor(Qt::white));
}

TEST(PanelPainter, ABandOverTheMapEdgeKeepsItsLabelInsideItsBoxes)
{
    // Centred on 7.5 E the band of 180..195 E runs over the edge: its label is
    // shared by the two parts and nothing is written beside the map.
    DisplayPreferences prefs;
    QImage image(800, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    TimeZoneFrame frame{80, 400, 7.5 * 0.017453292519943295, 60, 180};
    const TimeZoneLayout layout = LayoutTimeZones(frame, 0, MeasureTimeZoneFontHeight(TimeZoneBandWidth(frame)));
    int wrapped = 0;
    int mapLeft = 800, mapRight = 0;
    for (const auto& band : layout.bands) {
        wrapped += band.boxes.size() == 4;
        for (const auto& box : band.boxes) {
            mapLeft = std::min(mapLeft, box.left);
            mapRight = std::max(mapRight, box.right);
        }
    }
    ASSERT_EQ(wrapped, 1);
    {
        QPainter painter(&image);
        PaintTimeZones(painter, layout, prefs);
    }
    int outside = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((x < mapLeft || x >= mapRight) && image.pixelColor(x, y) != QColor(Qt::white))
                ++outside;
    EXPECT_EQ(outside, 0);
}

} // namespace
} // namespace tarvik::map::ui
