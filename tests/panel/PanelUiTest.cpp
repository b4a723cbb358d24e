#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QTimer>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <algorithm>

#include "map/ui/DateDialog.h"
#include "map/ui/PanelPainter.h"
#include "shell/base/ControlIds.h"

namespace tarvik::map::ui {
namespace {

// OK with a field that cannot be taken names that field and keeps the dialog
// open with the caret in it; a valid set closes it.
TEST(DateDialog, OkSaysWhichFieldIsWrong)
{
    struct Case {
        DateFieldTexts texts;
        const char* message; ///< nullptr: accepted
        int focusId;
    };
    const Case cases[] = {
        {{"abc", "5", "1", "0", "0", "0"},
         "The year \"abc\" is not valid: enter a whole number from 0 to 99 (the last two digits of the year).", 101},
        {{"26", "13", "1", "0", "0", "0"}, "The month \"13\" is not valid: enter a whole number from 1 to 12.", 102},
        {{"26", "4", "31", "0", "0", "0"}, "The day \"31\" is not valid: enter a whole number from 1 to 30.", 103},
        {{"25", "2", "29", "0", "0", "0"}, "The day \"29\" is not valid: enter a whole number from 1 to 28.", 103},
        {{"26", "5", "1", "24", "0", "0"}, "The hour \"24\" is not valid: enter a whole number from 0 to 23.", 104},
        {{"26", "5", "1", "0", "", "0"}, "The minute \"\" is not valid: enter a whole number from 0 to 59.", 105},
        {{"26", "5", "1", "0", "0", "-1"}, "The second \"-1\" is not valid: enter a whole number from 0 to 59.", 106},
        {{"24", "2", "29", " 7 ", "0", "0"}, nullptr, 0},
    };
    for (const Case& c : cases) {
        DateDialog dialog(c.texts, nullptr);
        dialog.show();
        QString seen;
        QTimer::singleShot(0, [&seen] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                seen = box->text();
                box->accept();
            }
        });
        dialog.accept();
        if (!c.message) {
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_TRUE(seen.isEmpty());
            continue;
        }
        EXPECT_EQ(seen, c.message);
        EXPECT_TRUE(dialog.isVisible()) << c.message;
        EXPECT_EQ(dialog.focusWidget(), shell::FindControl<QLineEdit>(&dialog, c.focusId)) << c.message;
    }
}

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
