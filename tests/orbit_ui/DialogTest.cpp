// The dialogs under the offscreen platform: names, control numbers, steppers,
// list behaviour and the conversions of their fields.

#include <QMessageBox>
#include <QTimer>
#include <QApplication>
#include <gtest/gtest.h>
#include <QFileDialog>
#include <QRegularExpression>
#include <algorithm>

#include <cmath>

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include "orbit/ui/DeleteOldDialog.h"
#include "orbit/ui/OldElementsNotice.h"
#include "orbit/ui/ElementCommands.h"
#include "orbit/ui/KeplerElementsDialog.h"
#include "orbit/ui/ModesDialog.h"
#include "orbit/ui/SatelliteSelectionDialog.h"
#include "orbit/ui/ScheduleDialog.h"
#include "orbit/ui/SelectionCriteriaDialog.h"
#include "orbit/ui/UiSupport.h"
#include "tests/orbit_ui/FakeFrame.h"
#include "tests/support/TestSupport.h"

using namespace tarvik::orbit;
using namespace tarvik::orbit::ui;

namespace {

// Looks up a control by its number and checks its widget type. qobject_cast gives null both for a
// missing control and for one of another class, so either case records a failure. EXPECT_NE does
// not stop the test, so the null still reaches the caller, and a test that chains -> onto the
// result needs the control to exist.
template <class T>
T* Control(const QWidget& dialog, int id)
{
    auto* control = qobject_cast<T*>(FindControl(&dialog, id));
    EXPECT_NE(control, nullptr) << "control " << id << " of " << dialog.objectName().toStdString();
    return control;
}

// Gives an empty string when the line edit is missing, so the caller's comparison can go on. The
// failure has already been recorded by Control.
QString Text(const QWidget& dialog, int id)
{
    auto* edit = Control<QLineEdit>(dialog, id);
    return edit ? edit->text() : QString();
}

// Presses the button through click(), which does nothing on a disabled button. A test must
// therefore enable a button before it expects an effect.
void Click(const QWidget& dialog, int id)
{
    if (auto* button = Control<QPushButton>(dialog, id))
        button->click();
}

} // namespace

TEST(ScheduleDialog, StartsTodayAndStepsWrapWithTheMonthAndYearFields)
{
    // Each date field starts at its upper end, so a single step up makes it wrap. The year 2099
    // shows as its last two digits.
    ScheduleDialog dialog(nullptr, ScheduleDialog::Kind::Single, 31, 12, 2099);
    EXPECT_EQ(dialog.objectName(), "SCHDLSINGLEDLG");
    EXPECT_EQ(dialog.windowTitle(), "Satellite schedule");
    EXPECT_EQ(Text(dialog, 103), "31");
    EXPECT_EQ(Text(dialog, 102), "12");
    EXPECT_EQ(Text(dialog, 101), "99");
    EXPECT_EQ(Text(dialog, 104), "1");
    EXPECT_EQ(Text(dialog, 105), "10");
    EXPECT_FALSE(Control<QCheckBox>(dialog, 106)->isChecked());
    EXPECT_EQ(Control<QLineEdit>(dialog, 104)->maxLength(), 10);
    // Called only for its check: Control records a failure if no push button has this number.
    Control<QPushButton>(dialog, 1038);

    // The fields wrap on their own, without a carry. The month is still 12 after the day went from
    // 31 to 1, since the next step takes it from 12 to 1. In the same way the year is still 99
    // after the month has wrapped.
    Click(dialog, 153); // day up from 31
    EXPECT_EQ(Text(dialog, 103), "1");
    Click(dialog, 152); // month up from 12
    EXPECT_EQ(Text(dialog, 102), "1");
    Click(dialog, 151); // year up from 99
    EXPECT_EQ(Text(dialog, 101), "0");
    Click(dialog, 141);
    EXPECT_EQ(Text(dialog, 101), "99");
    Click(dialog, 152); // February
    EXPECT_EQ(Text(dialog, 102), "2");
    // The lower end wraps to the length of the month on show, so the month has to be set to 2
    // before this step.
    Click(dialog, 143); // day down from 1: February of 99 has 28 days
    EXPECT_EQ(Text(dialog, 103), "28");
    // The year goes from 99 to 0 and the day from 28 to 29 instead of 1. Year 0 thus counts as
    // 2000, a leap year, and not as 1900, which was none.
    Click(dialog, 151); // year 0: leap
    Click(dialog, 153);
    EXPECT_EQ(Text(dialog, 103), "29");
    Click(dialog, 142);
    EXPECT_EQ(Text(dialog, 102), "1");

    // The bad number must not spoil the rest: the date left by the steps above, 29.1.0, is still
    // read in full.
    Control<QLineEdit>(dialog, 104)->setText("x3");
    Control<QCheckBox>(dialog, 106)->setChecked(true);
    const ScheduleDialogValues values = dialog.Values();
    EXPECT_EQ(values.daysAhead, 0); // not a number: 0
    EXPECT_EQ(values.day, 29);
    EXPECT_EQ(values.month, 1);
    EXPECT_EQ(values.year, 0);
    EXPECT_TRUE(values.detailed);

    // The multiple schedule has no controls 105 and 106. FindControl is called directly here
    // because Control would record a failure for the null this test wants.
    ScheduleDialog multi(nullptr, ScheduleDialog::Kind::Multiple, 5, 6, 2026);
    EXPECT_EQ(multi.objectName(), "SCHDLMULTIDLG");
    EXPECT_EQ(multi.windowTitle(), "Multiple satellite schedule");
    EXPECT_EQ(FindControl(&multi, 105), nullptr);
    EXPECT_EQ(FindControl(&multi, 106), nullptr);
    EXPECT_EQ(Text(multi, 101), "26");
}

TEST(KeplerElementsDialog, ShowsAndReturnsTheElevenFields)
{
    KeplerElementsDialog dialog(nullptr);
    EXPECT_EQ(dialog.objectName(), "PRIMARYELEMDLG");
    EXPECT_EQ(dialog.windowTitle(), "Keplerian Elements");
    // The table drives the check, so a field added to kElementFieldControls is covered without a
    // change here.
    for (const ElementFieldControl& field : kElementFieldControls)
        EXPECT_EQ(Control<QLineEdit>(dialog, field.id)->maxLength(), 17) << field.id;
    ElementFieldTexts texts;
    // The texts hold one byte per character. Byte E9 is é in Latin-1, so the line edit must show
    // the Unicode letter, and reading it back must give the single byte E9 again, not the two
    // bytes of UTF-8.
    texts.name = "Caf\xE9";
    texts.year = "1996";
    texts.day = "123.5";
    dialog.SetTexts(texts);
    EXPECT_EQ(Text(dialog, 101), QString::fromUtf8("Café"));
    EXPECT_EQ(Text(dialog, 112), "1996");
    EXPECT_EQ(Text(dialog, 102), "123.5");
    // Texts hands back what was typed, without parsing it: 1e-5 stays 1e-5 and is not rewritten as
    // a decimal.
    Control<QLineEdit>(dialog, 111)->setText("1e-5");
    EXPECT_EQ(dialog.Texts().decayRate, "1e-5");
    EXPECT_EQ(dialog.Texts().name, "Caf\xE9");

    // The check refuses the first call (1 > 1 is false) and lets the second pass (2 > 1). The
    // result of a QDialog starts as Rejected, so the first expectation shows that the refused
    // accept did not set it.
    int checks = 0;
    dialog.SetAcceptCheck([&](const ElementFieldTexts&) { return ++checks > 1; });
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Rejected); // refused: still open
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(SatelliteSelectionDialog, ColumnsGreenMarksPreselectionAndTypeAhead)
{
    // After the text come the visible flag and the preselected flag. No row is preselected here,
    // so the row number given to the dialog, 3 for Fo-20, decides the selection.
    const std::vector<SelectionRow> rows = {
        {QStringLiteral(" sun"), false, false}, {QStringLiteral("Ao-10"), false, false},
        {QString::fromUtf8("Ao-27 ¤"), true, false}, {QStringLiteral("Fo-20"), false, false},
        {QStringLiteral("fo-29"), false, false}, {QStringLiteral("Uo-11"), false, false},
    };
    SatelliteSelectionDialog dialog(nullptr, rows, 3);
    EXPECT_EQ(dialog.objectName(), "SATELLITEDLG");
    EXPECT_EQ(dialog.windowTitle(), "Satellite selection");
    QListWidget* list = dialog.List();
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_TRUE(list->isWrapping());
    EXPECT_EQ(list->flow(), QListView::TopToBottom);
    // These names are short, so the columns keep a width of 16 average characters. The test with
    // the long name covers columns that must grow.
    EXPECT_EQ(list->gridSize().width(), list->fontMetrics().averageCharWidth() * 16);
    EXPECT_EQ(dialog.SelectedRows(), std::vector<int>{3});
    EXPECT_TRUE(Control<QCheckBox>(dialog, 113)->isChecked());
    // The window buttons start disabled and stay so until EnableWindowButtons is called further
    // down.
    for (int id : {105, 106, 107, 108, 109, 115, 110})
        EXPECT_FALSE(Control<QPushButton>(dialog, id)->isEnabled()) << id;

    // The visible entry is drawn in green, others in the text colour.
    dialog.resize(600, 300);
    // The list must be shown before it is grabbed, so that it has its final layout, and the
    // selection is cleared so that the entries are painted in their unselected colours.
    dialog.show();
    list->clearSelection();
    const QImage image = list->viewport()->grab().toImage();
    const QRect visibleRect = list->visualItemRect(list->item(2));
    const QRect plainRect = list->visualItemRect(list->item(1));
    // Looks for the exact colour in a rectangle of the grabbed image. One pixel is enough, since
    // smoothed letter edges blend into the background and only the inner strokes keep the pure
    // colour. Widget and image coordinates agree at a device pixel ratio of 1.
    const auto hasColour = [&](const QRect& rect, QRgb colour) {
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                if (image.pixel(x, y) == colour)
                    return true;
        return false;
    };
    EXPECT_TRUE(hasColour(visibleRect, qRgb(0, 128, 0)));
    EXPECT_FALSE(hasColour(plainRect, qRgb(0, 128, 0)));
    EXPECT_GT(visibleRect.height(), 0);
    EXPECT_EQ(visibleRect.height(), list->fontMetrics().height() - 2);

    // Type-ahead: the first name with that letter, case-free; the previous
    // current entry loses its selection, others keep theirs.
    list->item(5)->setSelected(true);
    // Select adds row 1 without clearing row 5, so both are selected before the first key. F then
    // goes to Fo-20 in row 3, ahead of fo-29, and only row 1 is dropped. A goes back to Ao-10 in
    // row 1, ahead of Ao-27, and drops row 3. Row 5 was never the current entry and survives both.
    list->setCurrentRow(1, QItemSelectionModel::Select);
    QTest::keyClick(list, Qt::Key_F, Qt::NoModifier);
    EXPECT_EQ(list->currentRow(), 3);
    EXPECT_EQ(dialog.SelectedRows(), (std::vector<int>{3, 5}));
    QTest::keyClick(list, Qt::Key_A, Qt::NoModifier);
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(dialog.SelectedRows(), (std::vector<int>{1, 5}));

    // Button 107 must be enabled by this call, or the click below would have no effect. Button 110
    // stays disabled.
    dialog.EnableWindowButtons(true, true, false);
    EXPECT_TRUE(Control<QPushButton>(dialog, 105)->isEnabled());
    EXPECT_FALSE(Control<QPushButton>(dialog, 110)->isEnabled());
    Click(dialog, 107);
    // A window button closes the dialog with a result code of its own, and PressedButton tells
    // which button it was.
    EXPECT_EQ(dialog.result(), SatelliteSelectionDialog::kWindowsOpened);
    EXPECT_EQ(dialog.PressedButton(), SelectionWindowButton::Sinusoidal);
}

namespace {

/// WCAG contrast ratio of two colours (1 to 21).
double Contrast(const QColor& a, const QColor& b)
{
    // Relative luminance: each sRGB channel is made linear, then weighted by how bright it looks,
    // green most. The dark green 0, 128, 0 gives about 0.154, white gives 1 and black 0.
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. The 0.05
    // keeps the divisor above zero for black. Green 0, 128, 0 on white gives 1.05 / 0.204, about
    // 5.1, which is above the 4.5 asked for below.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

// Long names and their marks are not cut: the columns take the widest entry.
// Every kind of row is readable, selected or not (a visible satellite was green
// on the blue highlight); a visible one still shows green when selected, a
// decayed one is gray.
TEST(SatelliteSelectionDialog, ColumnsFitTheNamesAndEveryRowIsReadable)
{
    // The marks after the name are part of the text and count towards the column width.
    const QString longest = QString::fromUtf8("Cubebug-1 (capitan beto) \u00a4  (*)");
    const std::vector<SelectionRow> rows = {
        {QStringLiteral("Ao-7"), false, false},
        {longest, true, false},
        {QStringLiteral("Osnsat (decayed)  (*)"), false, false, true},
    };
    SatelliteSelectionDialog dialog(nullptr, rows, 0);
    QListWidget* list = dialog.List();
    EXPECT_GE(list->gridSize().width(), list->fontMetrics().horizontalAdvance(longest) + 4);

    const QPalette palette = list->palette();
    // The visible and the decayed rows as readable as plain text should be
    // (a contrast of 4.5); selected rows of the other kinds keep the
    // platform's own highlight colours.
    const SelectionRowColours plain = RowColours(palette, rows[0], true);
    // The platform's highlight may itself have a contrast below 4.5, so it serves as the measure
    // for the selected rows that are not visible satellites.
    const double plainSelected = Contrast(plain.text, plain.background);
    for (const SelectionRow& row : rows) {
        for (bool selected : {false, true}) {
            const SelectionRowColours c = RowColours(palette, row, selected);
            // A selected decayed row only has to match the plain highlight. An unselected row, and
            // a visible one in either state, must reach 4.5.
            const double wanted = selected && !row.visible ? plainSelected : 4.5;
            EXPECT_GE(Contrast(c.text, c.background), wanted) << row.text.toStdString() << selected;
        }
    }
    // Selecting a visible row moves the green from the text to the background.
    EXPECT_EQ(RowColours(palette, rows[1], true).background, QColor(0, 128, 0));
    EXPECT_EQ(RowColours(palette, rows[1], false).text, QColor(0, 128, 0));
    EXPECT_NE(RowColours(palette, rows[2], false).text, RowColours(palette, rows[0], false).text);

    dialog.show();
    // ClearAndSelect leaves row 1 as the only selected row, so the grab shows it in its selected
    // colours.
    list->setCurrentRow(1, QItemSelectionModel::ClearAndSelect);
    const QImage image = list->viewport()->grab().toImage();
    const QRect rect = list->visualItemRect(list->item(1));
    // The background of this row is green when selected, so pure white can only be counted where
    // something is drawn on it. The limit of 20 pixels asks for more than a few stray ones.
    int white = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            white += image.pixel(x, y) == qRgb(255, 255, 255);
    EXPECT_GT(white, 20);
}

TEST(SatelliteSelectionDialog, PreselectedEntriesWinOverTheCurrentOne)
{
    // Row 1 is passed as the current one but must not be selected, since rows 0 and 2 carry the
    // preselected flag.
    const std::vector<SelectionRow> rows = {
        {QStringLiteral("A"), false, true}, {QStringLiteral("B"), false, false}, {QStringLiteral("C"), false, true}};
    SatelliteSelectionDialog dialog(nullptr, rows, 1);
    EXPECT_EQ(dialog.SelectedRows(), (std::vector<int>{0, 2}));
}

TEST(SelectionCriteriaDialog, ReadsTheCriteriaWithZeroForBadNumbers)
{
    SelectionCriteriaDialog dialog(nullptr);
    EXPECT_EQ(dialog.objectName(), "SATCRITERIADLG");
    EXPECT_EQ(dialog.windowTitle(), "Selection Criteria");
    // The defaults of the two radio groups are the neutral choices: 106 sets neither visibleOnly
    // nor invisibleOnly, and 109 leaves useOr off.
    EXPECT_TRUE(Control<QRadioButton>(dialog, 106)->isChecked());
    EXPECT_TRUE(Control<QRadioButton>(dialog, 109)->isChecked());
    for (int id = 111; id <= 115; ++id) {
        EXPECT_TRUE(Text(dialog, id).isEmpty());
        EXPECT_EQ(Control<QLineEdit>(dialog, id)->maxLength(), 20);
    }
    SelectionCriteria none = dialog.Criteria();
    EXPECT_FALSE(none.visibleOnly || none.invisibleOnly || none.useOr || none.minutesOn);

    Control<QCheckBox>(dialog, 101)->setChecked(true);
    // Blanks around a number are accepted. A text that is no number gives 0, but its criterion
    // stays switched on, as rangeAboveOn shows below.
    Control<QLineEdit>(dialog, 111)->setText(" 1000 ");
    Control<QCheckBox>(dialog, 104)->setChecked(true);
    Control<QLineEdit>(dialog, 114)->setText("far");
    Control<QCheckBox>(dialog, 105)->setChecked(true);
    // Minutes above 59 are cut to 59, not turned into hours or set to 0.
    Control<QLineEdit>(dialog, 115)->setText("120");
    Control<QRadioButton>(dialog, 107)->setChecked(true);
    Control<QRadioButton>(dialog, 110)->setChecked(true);
    const SelectionCriteria c = dialog.Criteria();
    EXPECT_TRUE(c.heightBelowOn);
    EXPECT_EQ(c.heightBelow, 1000);
    EXPECT_TRUE(c.rangeAboveOn);
    EXPECT_EQ(c.rangeAbove, 0);
    EXPECT_TRUE(c.minutesOn);
    EXPECT_EQ(c.minutes, 59);
    EXPECT_TRUE(c.visibleOnly);
    EXPECT_FALSE(c.invisibleOnly);
    EXPECT_TRUE(c.useOr);
}

TEST(ModesDialog, ShowsAndParsesBeaconAttitudeAndModes)
{
    SatelliteRecord record;
    record.name = "Ao-10";
    record.beaconMHz = 145.81;
    // An unset attitude is an ordinary number outside the range of angles. The dialog shows it as
    // 1000.00 and does not leave the field empty.
    record.attitudeLat = kNoAttitude;
    record.attitudeLon = kNoAttitude;
    record.modes[0] = {"B", 0, 128};
    ModesDialog dialog(nullptr, record);
    EXPECT_EQ(dialog.objectName(), "MODESDLG");
    EXPECT_EQ(dialog.windowTitle(), "Satellite's frequency, attitude and TRX modes");
    EXPECT_EQ(Control<QLabel>(dialog, 153)->text(), "Ao-10");
    EXPECT_EQ(Text(dialog, 100), "145.810");
    EXPECT_EQ(Text(dialog, 101), "1000.00");
    // Each mode takes three fields in a row, name, first phase and last phase: mode 0 has 103 to
    // 105 and mode 1 has 106 to 108.
    EXPECT_EQ(Text(dialog, 103), "B");
    EXPECT_EQ(Text(dialog, 105), "128");
    EXPECT_EQ(Control<QLineEdit>(dialog, 103)->maxLength(), 10);
    EXPECT_EQ(Control<QLineEdit>(dialog, 114)->maxLength(), 17);

    Control<QLineEdit>(dialog, 100)->setText("435.795");
    // A bad text gives 0, a real angle, and does not bring back kNoAttitude.
    Control<QLineEdit>(dialog, 101)->setText("abc");
    Control<QLineEdit>(dialog, 106)->setText("L");
    Control<QLineEdit>(dialog, 107)->setText("129");
    Control<QLineEdit>(dialog, 108)->setText("99999"); // beyond a 16-bit phase: 0
    Control<QLineEdit>(dialog, 102)->setText("1e300"); // beyond the stored real: 0
    const SatelliteRecord edited = dialog.Edited();
    // Equality is exact because the typed text is parsed to the nearest double, the same one as
    // the literal. Nothing has passed through the shorter reals of the file yet.
    EXPECT_EQ(edited.beaconMHz, 435.795);
    EXPECT_EQ(edited.attitudeLat, 0);
    EXPECT_EQ(edited.attitudeLon, 0);
    EXPECT_EQ(edited.modes[1].name, "L");
    EXPECT_EQ(edited.modes[1].phaseFrom, 129);
    EXPECT_EQ(edited.modes[1].phaseTo, 0);
    // Fields that were not touched must come back unchanged, so opening and accepting the dialog
    // does not alter a mode.
    EXPECT_EQ(edited.modes[0], record.modes[0]);
}

TEST(DeleteOldDialog, StartsAtZero)
{
    DeleteOldDialog dialog(nullptr);
    EXPECT_EQ(dialog.objectName(), "DELOLDSATDLG");
    EXPECT_EQ(dialog.windowTitle(), "Delete Satellites");
    // Days reads the field at the time of the call, so the value set below is seen without
    // accepting the dialog.
    EXPECT_EQ(Text(dialog, 102), "0");
    EXPECT_EQ(dialog.Days(), 0);
    Control<QLineEdit>(dialog, 102)->setText("30");
    EXPECT_EQ(dialog.Days(), 30);
}

// The start-up notice about an old active set: past 30 days only, never for
// the sun, naming the set's age and the update commands.
TEST(OldElementsNotice, OnlyForSetsOlderThanThirtyDays)
{
    SatelliteRecord record;
    record.name = "Ao-7";
    record.elements.epoch = 18017.5; // 17 January 2018, noon
    record.elements.meanMotion = 12.5;
    CalendarTime utc;
    utc.year = 2018;
    utc.month = 2;
    utc.day = 15; // day 46: 28.5 days after the epoch
    utc.hour = 0;
    EXPECT_FALSE(OldElementsText(record, utc));
    utc.day = 17; // 30.5 days
    const auto text = OldElementsText(record, utc);
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("Ao-7 are 30 days old (epoch 2018, day 17)"), std::string::npos) << *text;
    EXPECT_NE(text->find("\"Update elements with NASA file...\""), std::string::npos);
    EXPECT_NE(text->find("\"Update elements with AMSAT file...\""), std::string::npos);
    // The Internet update is named first.
    EXPECT_LT(text->find("\"Update elements from the Internet...\""), text->find("NASA file"));
    utc.year = 2026;
    utc.month = 12;
    utc.day = 25;
    EXPECT_TRUE(OldElementsText(record, utc));
    record.name = SatelliteRecord::kSunName;
    EXPECT_FALSE(OldElementsText(record, utc));
}

// Each old set is pointed out once a run, when it is or becomes the active
// satellite; a fresh one, the sun and an unchanged active satellite never.
TEST(OldElementsNotice, EachOldSetOnceWhenItBecomesActive)
{
    const auto set = [](const char* name, double epoch) {
        SatelliteRecord r;
        r.name = name;
        r.elements.epoch = epoch;
        r.elements.meanMotion = 12.5;
        return r;
    };
    const SatelliteRecord oldA = set("Ao-7", 18017.5), fresh = set("Iss", 18050.0), oldB = set("Fo-29", 17300.0);
    SatelliteRecord sun = set(SatelliteRecord::kSunName, 18050.0);
    CalendarTime utc;
    utc.year = 2018;
    utc.month = 2;
    utc.day = 20;
    struct Step {
        const SatelliteRecord* active;
        bool notice;
    };
    const Step steps[] = {
        {&oldA, true},   // at start
        {&oldA, false},  // unchanged
        {&fresh, false}, // a recent set
        {&oldB, true},   // another old one becomes active
        {&oldA, false},  // told already this run
        {nullptr, false}, {&sun, false}, {&oldB, false},
    };
    OldElementsWatch watch;
    int i = 0;
    for (const Step& s : steps) {
        const auto text = watch.Next(s.active, utc);
        EXPECT_EQ(text.has_value(), s.notice) << "step " << i;
        if (text) {
            EXPECT_NE(text->find(s.active->name), std::string::npos);
        }
        ++i;
    }
}

TEST(OldElementsNotice, ComesWhenAnOldSetBecomesTheActiveSatelliteLater)
{
    tarvik::test::TempDir dir;
    tarvik::orbit::ui::test::FakeFrame frame(dir.path());
    const auto set = [](const char* name, double epoch) {
        SatelliteRecord r;
        r.name = name;
        r.elements.epoch = epoch;
        r.elements.meanMotion = 12.5;
        return r;
    };
    frame.SetActiveSatellite(set("Iss", 18050.0));
    CalendarTime utc;
    utc.year = 2018;
    utc.month = 2;
    utc.day = 20;
    ScheduleOldElementsNotice(frame, [utc] { return utc; });
    std::vector<QString> boxes;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxes.push_back(box->windowTitle() + ": " + box->text());
            EXPECT_TRUE(frame.TrackingPaused());
            box->accept();
        }
    });
    closer.start(10);
    // A fresh set at start: the watch has looked once it runs, and said nothing.
    auto* watch = frame.FrameWidget()->findChild<QTimer*>("OldElementsWatch");
    ASSERT_NE(watch, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return watch->isActive(); }, 5000));
    EXPECT_TRUE(boxes.empty());
    // An old set becomes active later, as a click on a map makes it.
    frame.SetActiveSatellite(set("Ao-7", 18017.5));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.empty(); }, 5000));
    EXPECT_TRUE(boxes.front().startsWith("Old element set: The elements of the active satellite Ao-7"))
        << boxes.front().toStdString();
    EXPECT_FALSE(frame.TrackingPaused());
    // Back to the fresh one and to Ao-7 again: told once a run.
    for (const char* name : {"Iss", "Ao-7"}) {
        frame.SetActiveSatellite(set(name, std::string(name) == "Iss" ? 18050.0 : 18017.5));
        QSignalSpy looked(watch, &QTimer::timeout);
        ASSERT_TRUE(looked.wait(5000)) << name;
    }
    EXPECT_EQ(boxes.size(), 1u);
}

TEST(ElementFileDialog, FiltersKeepTheirLabelsAndMatchAnyCase)
{
    // Qt takes the patterns from the last pair of brackets, so the first pair is only part of the
    // label. A pair such as [tT] for each letter makes a pattern match both cases on file systems
    // that tell them apart.
    EXPECT_EQ(ElementFileFilters(ElementFileKind::Amsat),
              (QStringList{"Text files (*.TXT) (*.[tT][xX][tT])", "All Files (*.*) (*)"}));
    const QStringList twoLine = ElementFileFilters(ElementFileKind::TwoLine);
    ASSERT_EQ(twoLine.size(), 6);
    EXPECT_EQ(twoLine[0], "Two-line element files (*.TLE, *.TXT) (*.[tT][lL][eE] *.[tT][xX][tT])");
    EXPECT_EQ(twoLine[1], "TLE files (TLE*.*) ([tT][lL][eE]*.*)");
    EXPECT_EQ(twoLine[2], "TLE files (*.TLE) (*.[tT][lL][eE])");
    EXPECT_EQ(twoLine[3], "NAS Files (*.NAS) (*.[nN][aA][sS])");
    EXPECT_EQ(twoLine[4], "Text Files (*.TXT) (*.[tT][xX][tT])");
    EXPECT_EQ(twoLine[5], "All Files (*.*) (*)");
    // The first filter shows amateur.tle and amateur.txt, in any case.
    QFileDialog dialog;
    // Qt's own dialog is used, so the result does not depend on the platform's file dialog.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setNameFilters(twoLine);
    EXPECT_EQ(dialog.selectedNameFilter(), twoLine[0]);
    // Takes what follows the last opening bracket, drops the closing one and splits at the blank,
    // which leaves the two patterns for TLE and TXT.
    const QStringList patterns = QString(twoLine[0]).section('(', -1).chopped(1).split(' ');
    for (const char* name : {"amateur.tle", "AMATEUR.TXT", "nasabare.txt"})
        EXPECT_TRUE(std::any_of(patterns.begin(), patterns.end(), [&](const QString& p) {
            // The converted wildcard is anchored, so it must match the whole name. No
            // case-insensitive option is set, so AMATEUR.TXT passes only through the letter pairs
            // in the pattern.
            return QRegularExpression(QRegularExpression::wildcardToRegularExpression(p)).match(name).hasMatch();
        })) << name;
}
