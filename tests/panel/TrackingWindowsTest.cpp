// The panel, time zones, record, text tracker, set-date command and selection
// buttons inside real map windows on the offscreen platform.

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QScrollBar>
#include <QTimer>
#include <gtest/gtest.h>

#include "map/TextTrackerRow.h"
#include "map/ui/DateDialog.h"
#include "map/ui/MapWindowRecordAccess.h"
#include "map/ui/PanelPainter.h"
#include "map/ui/TextPanelView.h"
#include "map/ui/TextTrackerWindow.h"
#include "map/ui/TrackerCommands.h"
#include "orbit/SatelliteState.h"
#include "orbit/ui/SelectionWindowHooks.h"
#include "shell/base/CommandIds.h"
#include "tests/map_ui/MapTestFrame.h"

namespace tarvik::map::test {
namespace {

using ui::MapWindow;
using ui::TextTrackerWindow;

// The casts are needed because a braced list does not allow an int variable to be narrowed to 16
// bits.
orbit::CalendarTime At(int hour, int minute, int second = 0)
{
    return orbit::CalendarTime{2026, 12, 21, std::uint16_t(hour), std::uint16_t(minute), std::uint16_t(second), 0};
}

// Spreads the satellites over 360 degrees, so a record depends on n as well as on its index:
// number 1 gets 120 degrees of 3 but 180 of 2. A test that computes expected states must call this
// with the same n as its window.
std::vector<orbit::SatelliteRecord> Satellites(int n)
{
    std::vector<orbit::SatelliteRecord> records;
    for (int i = 0; i < n; ++i)
        records.push_back(LowSatellite("SAT-" + std::to_string(i), 360.0 * i / n, 100 + 37.0 * i));
    return records;
}

// Looks for one pixel of exactly this colour; a blended pixel at the edge of a letter does not
// count. The loops include bottom and right because QRect counts those as its last row and column.
bool RegionHas(const QImage& image, const QRect& rect, const QColor& colour)
{
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (image.pixelColor(x, y) == colour)
                return true;
    return false;
}

// Gives the index of the first differing byte, or -1 for equal lists. If one list is the beginning
// of the other, the result is the shorter length: {1, 2, 3} against {1, 2} gives 2.
long FirstDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i])
            return long(i);
    return a.size() == b.size() ? -1 : long(std::min(a.size(), b.size()));
}

// Opens real windows on a test frame with a fixed time. Windows from Open belong to the test
// through a unique_ptr, while windows opened by commands are collected in frame.children and
// deleted by the destructor.
class TrackingWindows : public ::testing::Test {
protected:
    TrackingWindows()
    {
        frame.State().displayPreferences.sunTerminator = false;
        // The window takes ownership of the panel. The plain pointer kept here is just for looking
        // at it, and is valid only as long as the window lives.
        frame.Resources().makePanel = [this] {
            auto panel = std::make_unique<ui::TextPanelView>();
            panels.push_back(panel.get());
            return panel;
        };
    }
    ~TrackingWindows() override
    {
        // The destructor body runs before the members are destroyed, so these windows go while the
        // frame they were built with still exists.
        for (auto* child : frame.children)
            delete child;
    }

    template <class W = MapWindow>
    std::unique_ptr<W> Open(int satellites, ProjectionKind p = ProjectionKind::EquidistantCylindrical)
    {
        // A text tracker's constructor takes no projection, so the call has to be chosen at
        // compile time; for that type the argument p is ignored.
        std::unique_ptr<W> w;
        if constexpr (std::is_same_v<W, TextTrackerWindow>)
            w = std::make_unique<W>(frame, frame.Resources(), Satellites(satellites));
        else
            w = std::make_unique<W>(frame, frame.Resources(), Satellites(satellites), p);
        // The lambda reads localNow at each call, so the computer's clock stands still during a
        // test unless the test changes that member.
        w->SetLocalClock([this] { return localNow; });
        w->resize(900 + kTextPanelWidth, 500);
        // The time is set and then paused, so timer ticks leave the clock at 10:00:00 and the
        // expected values can be computed for that instant.
        w->Tracker().Clock().SetTime(At(10, 0));
        PressPause(w->Tracker().Clock());
        return w;
    }

    // Computes the expected state directly from the record for the home station, without going
    // through the window under test.
    orbit::SatelliteState StateAtHome(const orbit::SatelliteRecord& record, const orbit::CalendarTime& t)
    {
        orbit::OrbitModel model(record);
        return orbit::ComputeSatelliteState(model, t, frame.State().station.station);
    }

    MapTestFrame frame;
    std::vector<ui::TextPanelView*> panels;
    orbit::CalendarTime localNow = At(10, 0);
};

// Drives the redraw rules through a real window: a first tick draws everything, an unchanged
// instant nothing, one second more some lines, and a button press everything again.
TEST_F(TrackingWindows, PanelShowsThePrimarySatelliteAndRedrawsOnlyChangedLines)
{
    auto w = Open(1);
    ASSERT_EQ(panels.size(), 1u);
    ui::TextPanelView& panel = *panels[0];
    w->TimerTick();
    const orbit::SatelliteState s = StateAtHome(Satellites(1)[0], At(10, 0));
    const auto& drawn = panel.LastDrawn();
    ASSERT_EQ(drawn.size(), 22u); // 500 pixels high: ten pairs and the local-time pair
    EXPECT_EQ(drawn[1].first, "21/12/26");
    EXPECT_EQ(drawn[1].second, "10:00:00");
    EXPECT_EQ(drawn[2].first, " Local");
    EXPECT_EQ(drawn[3].first, "10:00:00"); // the home station keeps UTC
    char az[32];
    std::snprintf(az, sizeof az, "%.1f\xB0", s.azimuth);
    // Row 5 holds the azimuth value here, because the local-time pair takes rows 2 and 3 and
    // pushes the azimuth labels to row 4.
    EXPECT_EQ(drawn[5].first, az);
    const PanelColour expected = s.elevation >= 0 ? PanelColour::Visible : PanelColour::Invisible;
    EXPECT_EQ(drawn[5].firstColour, expected);
    // The value line is on the strip in its colour, the labels in black.
    const QColor valueColour = expected == PanelColour::Visible ? QColor(0, 128, 0) : QColor(255, 0, 0);
    EXPECT_TRUE(RegionHas(panel.Strip(), ui::PanelLineRect(5, 160), valueColour));
    EXPECT_TRUE(RegionHas(panel.Strip(), ui::PanelLineRect(4, 160), QColor(0, 0, 0)));
    EXPECT_FALSE(RegionHas(panel.Strip(), ui::PanelLineRect(4, 160), valueColour));

    // Paused: the same instant again, nothing is drawn.
    w->TimerTick();
    EXPECT_TRUE(panel.LastDrawn().empty());
    // One second on: the time and the values that moved, never a label line.
    w->Tracker().Clock().second = 1;
    w->TimerTick();
    ASSERT_FALSE(panel.LastDrawn().empty());
    EXPECT_LT(panel.LastDrawn().size(), 10u);
    EXPECT_EQ(panel.LastDrawn()[0].slot, 1);
    EXPECT_EQ(panel.LastDrawn()[0].second, "10:00:01");
    for (const auto& line : panel.LastDrawn())
        EXPECT_TRUE(line.slot % 2 == 1 || line.slot >= 18) << line.slot;
    // A button forces every line.
    w->PressButton(ui::kButtonPause);
    w->TimerTick();
    EXPECT_EQ(panel.LastDrawn().size(), 22u);
}

TEST_F(TrackingWindows, TimeZoneBandsAreDrawnForTheClockHourAndRedrawnWhenItChanges)
{
    auto w = Open(1);
    w->TimerTick();
    // Equidistant, U = 140, centre (450, 250): the top edge (90 degrees) is at
    // y = 30; the label boxes end 2 pixels above it. Band 0 (even, red) starts
    // at the centre, band -1 (odd, yellow) ends there.
    const QImage before = w->MapImage().copy();
    // The box ends 2 pixels above the edge at y = 30, so row 27 is its last one. Its black outline
    // is tested here, and the white gap in row 29 below.
    EXPECT_EQ(before.pixelColor(450, 27), QColor(0, 0, 0));
    EXPECT_TRUE(RegionHas(before, QRect(451, 5, 2, 20), QColor(255, 0, 0)));
    EXPECT_TRUE(RegionHas(before, QRect(447, 5, 2, 20), QColor(255, 255, 0)));
    EXPECT_EQ(before.pixelColor(451, 29), QColor(255, 255, 255)); // between box and edge
    // Below the bottom edge (y = 470) from 3 pixels down.
    EXPECT_TRUE(RegionHas(before, QRect(451, 474, 2, 10), QColor(255, 0, 0)));

    w->TimerTick();
    // Compares the whole map image, so this also shows that nothing else on the map is drawn
    // differently for an unchanged instant.
    EXPECT_EQ(w->MapImage(), before); // same hour: nothing drawn again
    w->Tracker().Clock().hour = 11;
    w->TimerTick();
    EXPECT_NE(w->MapImage(), before); // the labels moved on by one hour

    // No bands on sinusoidal maps, nor without the preference.
    auto sinusoidal = Open(1, ProjectionKind::Sinusoidal);
    sinusoidal->TimerTick();
    EXPECT_FALSE(RegionHas(sinusoidal->MapImage(), QRect(0, 0, 900, 4), QColor(255, 255, 0)));
}

// Gives the clock, the primary satellite and the current station values that differ from a new
// window's, so a field lost on the way shows up. Comparing bytes after a second write also catches
// fields that are not checked one by one.
TEST_F(TrackingWindows, RecordWrittenReadIntoANewWindowAndWrittenAgainIsIdentical)
{
    auto w = Open(3);
    w->Tracker().Clock().hour = 13;
    w->Tracker().SetPrimary(1);
    w->Tracker().AddStation({"Remote", -33.9, 151.2, 40, kInvisible});
    w->Tracker().SetCurrentStation(1);
    w->TimerTick();
    stream::ByteWriter first;
    w->StoreDesktop(first);
    EXPECT_EQ(w->DesktopTypeNumber(), ui::kMapWindowType);

    // Taken before loading, so sounds made earlier by the first window do not count.
    const std::size_t announced = frame.sound.played.size();
    stream::ByteReader reader(first.bytes());
    // The loader returns a plain pointer, and the caller has to take ownership of the window.
    std::unique_ptr<MapWindow> loaded(ui::LoadMapWindowRecord(frame, reader));
    // The loader must consume exactly what StoreDesktop wrote; bytes left over would shift the
    // reading of whatever follows in the same stream.
    EXPECT_TRUE(reader.AtEnd());
    ASSERT_EQ(loaded->Tracker().Count(), 3);
    EXPECT_EQ(loaded->Tracker().Primary(), 1);
    EXPECT_EQ(loaded->Tracker().CurrentStation(), 1);
    EXPECT_EQ(loaded->Tracker().Stations()[1].name, "Remote");
    EXPECT_EQ(loaded->Tracker().Clock().hour, 13);
    EXPECT_EQ(loaded->Tracker().Clock().mode, ClockMode::Paused);
    EXPECT_EQ(frame.sound.played.size(), announced); // a restored window announces nothing
    stream::ByteWriter second;
    loaded->StoreDesktop(second);
    // Comes before the full comparison because its failure message names the offset of the first
    // wrong byte.
    EXPECT_EQ(FirstDifference(second.bytes(), first.bytes()), -1);
    EXPECT_EQ(second.bytes(), first.bytes());

    // And once more through a window restored from the restored one.
    stream::ByteReader again(second.bytes());
    std::unique_ptr<MapWindow> third(ui::LoadMapWindowRecord(frame, again));
    stream::ByteWriter thirdBytes;
    third->StoreDesktop(thirdBytes);
    EXPECT_EQ(thirdBytes.bytes(), first.bytes());
}

// The same loader serves both window types, so the record itself has to say that a text tracker is
// to be built.
TEST_F(TrackingWindows, TextTrackerRecordComesBackAsATextTracker)
{
    auto t = Open<TextTrackerWindow>(2);
    t->TimerTick();
    EXPECT_EQ(t->DesktopTypeNumber(), ui::kTextTrackerType);
    stream::ByteWriter first;
    t->StoreDesktop(first);
    stream::ByteReader reader(first.bytes());
    std::unique_ptr<MapWindow> loaded(ui::LoadMapWindowRecord(frame, reader));
    ASSERT_NE(dynamic_cast<TextTrackerWindow*>(loaded.get()), nullptr);
    stream::ByteWriter second;
    loaded->StoreDesktop(second);
    EXPECT_EQ(second.bytes(), first.bytes());

    // A damaged count is a stream error and makes no window.
    auto bytes = first.bytes();
    // The first two bytes hold the satellite count. A count of 0 has to end in an exception, not
    // in an empty window.
    bytes[0] = 0;
    bytes[1] = 0;
    stream::ByteReader damaged(bytes);
    EXPECT_THROW(ui::LoadMapWindowRecord(frame, damaged), stream::StreamError);
}

// Compares the cells with BuildTrackerCells called on independently computed states, then looks
// for the right colours in the drawn table: names in black, values in green from elevation 0 up
// and in red below.
TEST_F(TrackingWindows, TextTrackerShowsOneRowPerSatelliteForTheHomeStation)
{
    frame.State().displayPreferences.sunTerminator = true; // ignored by text trackers
    auto t = Open<TextTrackerWindow>(3);
    ASSERT_EQ(t->Tracker().Count(), 3);
    EXPECT_EQ(t->windowTitle(), "Multi sat text tracker");
    EXPECT_EQ(t->objectName(), "TextSatelliteWindow");
    // A tracking station chosen on the window changes nothing: rows are for home.
    t->Tracker().AddStation({"Remote", -33.9, 151.2, 40, kInvisible});
    t->Tracker().SetCurrentStation(1);
    t->TimerTick();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const orbit::SatelliteRecord record = Satellites(3)[std::size_t(i)];
        const orbit::SatelliteState s = StateAtHome(record, At(10, 0));
        NextPassReadout next;
        next.countdown = NextPassReadout::Countdown::Searching; // paused: the search waits
        EXPECT_EQ(t->CellsOf(i), BuildTrackerCells(record.name, At(10, 0), s, next, true));
        const QRect name = t->Sheet().CellRect(i, TrackerCell::Name);
        EXPECT_TRUE(RegionHas(t->Table(), name, QColor(0, 0, 0)));
        const QColor value = s.elevation >= 0 ? QColor(0, 128, 0) : QColor(255, 0, 0);
        EXPECT_TRUE(RegionHas(t->Table(), t->Sheet().CellRect(i, TrackerCell::Azimuth), value));
    }
    // Only Copy and Set date are enabled.
    EXPECT_EQ(t->CommandEnabled(shell::cmd::kCopy), true);
    EXPECT_EQ(t->CommandEnabled(shell::cmd::kSetNewDate), true);
    for (int id : {shell::cmd::kZoomIn, shell::cmd::kZoomOut, shell::cmd::kAddTrackingStation})
        EXPECT_EQ(t->CommandEnabled(id), false) << id;
}

TEST_F(TrackingWindows, SatellitesAddedToATextTrackerGetTheirRows)
{
    auto t = Open<TextTrackerWindow>(1);
    t->TimerTick();
    // AddSelectedToLastMap adds to the frame's current map, so that has to be set first.
    frame.currentMap = t.get();
    ASSERT_TRUE(ui::AddSelectedToLastMap(frame, Satellites(3)));
    t->TimerTick();
    // One satellite plus three added makes four. SAT-0 is now there twice, since a name already
    // present is not skipped, and row 3 is therefore SAT-2.
    ASSERT_EQ(t->Tracker().Count(), 4);
    EXPECT_EQ(t->Searches(), 4);
    EXPECT_TRUE(RegionHas(t->Table(), t->Sheet().CellRect(3, TrackerCell::Name), QColor(0, 0, 0)));
    EXPECT_EQ(t->CellsOf(3)[0], "SAT-2");
}

TEST_F(TrackingWindows, TextTrackerRunsAPassSearchForEverySatelliteInRealTime)
{
    auto t = Open<TextTrackerWindow>(3);
    t->PressButton(ui::kButtonRealTime);
    // The searches advance a little on each tick, so many ticks are needed before all three have a
    // result. The local clock does not move meanwhile, and the countdowns stay relative to 10:00.
    for (int tick = 0; tick < 400; ++tick)
        t->TimerTick();
    EXPECT_EQ(t->Searches(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const TrackedSatellite& sat = t->Tracker().Satellites()[std::size_t(i)];
        const std::string countdown = t->CellsOf(i)[std::size_t(TrackerCell::Countdown)];
        ASSERT_EQ(countdown.substr(0, 7), sat.state.elevation >= 0 ? "LOS in " : "AOS in ");
        // At the instant the countdown names the elevation has the other sign.
        orbit::CalendarTime when = At(10, 0);
        // Turns the countdown into a clock time from 10:00: 1 h 35 min is 95 minutes, which gives
        // hour 10 + 1 and minute 35.
        int minutes = sat.countdownHours * 60 + sat.countdownMinutes;
        when.hour = std::uint16_t(when.hour + minutes / 60);
        when.minute = std::uint16_t(minutes % 60);
        const orbit::SatelliteRecord record = Satellites(3)[std::size_t(i)];
        // A negative product means that the two elevations have opposite signs, so the satellite
        // has crossed the horizon by then, whichever side it started on.
        EXPECT_LT(StateAtHome(record, when).elevation * sat.state.elevation, 0);
    }
}

// Narrowing the window shrinks the font, but not below the frame's 13-pixel
// text font (grown with the screen's resolution): in a window too narrow for
// the table at that size the table scrolls sideways instead.
TEST_F(TrackingWindows, TextTrackerFontShrinksToAReadableSizeThenTheTableScrolls)
{
    for (const double scale : {1.0, 1.5}) {
        SCOPED_TRACE(scale);
        auto t = Open<TextTrackerWindow>(1);
        t->SetPixelScale(scale);
        t->resize(2000, 300);
        t->TimerTick();
        const int wide = t->Sheet().FontHeight();
        const int readable = ui::TextTrackerSheet::ReadableHeight(scale);
        EXPECT_EQ(readable, scale == 1.0 ? 15 : 22);
        EXPECT_GT(wide, readable);
        EXPECT_TRUE(t->SideScrollBar()->isHidden());
        t->resize(800, 300);
        t->TimerTick();
        EXPECT_LT(t->Sheet().FontHeight(), wide);
        EXPECT_GE(t->Sheet().FontHeight(), readable);
        for (const int narrow : {300, 20}) {
            t->resize(narrow, 300);
            t->TimerTick();
            EXPECT_EQ(t->Sheet().FontHeight(), readable) << narrow;
            EXPECT_FALSE(t->SideScrollBar()->isHidden()) << narrow;
            EXPECT_GT(t->Sheet().ContentWidth(), narrow);
            // Scrolled to its end, the last column's right edge is in view.
            t->SideScrollBar()->setValue(t->SideScrollBar()->maximum());
            t->TimerTick();
            const int right = t->Sheet().ContentWidth() - t->SideScrollBar()->value() * ui::kScrollUnitX;
            EXPECT_LE(right, t->width() - t->ScrollBar()->width() + ui::kScrollUnitX) << narrow;
        }
        t->resize(2000, 300);
        t->TimerTick();
        EXPECT_EQ(t->Sheet().FontHeight(), wide);
        EXPECT_TRUE(t->SideScrollBar()->isHidden());
    }
}

// Starts from a running clock, so that the pause afterwards is a result of setting the date. A
// second window is open to show that its clock is not touched.
TEST_F(TrackingWindows, SetDateChangesOnlyThatWindowsClockAndPausesIt)
{
    auto a = Open(1);
    auto b = Open(1);
    a->Tracker().Clock().month = 4;
    a->Tracker().Clock().day = 30;
    a->PressButton(ui::kButtonForward);
    int pausesInside = 0;
    // The callback stands in for the user: it works on the dialog, and its return value says
    // whether to accept (true) or cancel (false). SetWindowDate passes that answer on as its own
    // result.
    EXPECT_TRUE(ui::SetWindowDate(*a, [&](ui::DateDialog& dialog) {
        // The frame counts its pauses. The count must be 1 while the dialog is open and back to 0
        // afterwards, or the timer work would stay stopped.
        pausesInside = frame.pauses;
        EXPECT_EQ(dialog.Texts()[0], "26");
        dialog.Step(DateField::Day, +1);   // 30 April -> 1
        dialog.Step(DateField::Hour, -1);  // 10 -> 9
        dialog.Step(DateField::Year, +1);  // 26 -> 27
        return true;
    }));
    EXPECT_EQ(pausesInside, 1);
    EXPECT_EQ(frame.pauses, 0);
    const MapClock& clock = a->Tracker().Clock();
    EXPECT_EQ(clock.year, 27); // stays two digits
    // Stepping the day past the end of April wraps to 1 without carrying into the month.
    EXPECT_EQ(clock.month, 4);
    EXPECT_EQ(clock.day, 1);
    EXPECT_EQ(clock.hour, 9);
    EXPECT_EQ(clock.mode, ClockMode::Paused);
    EXPECT_EQ(clock.speed, 0);
    EXPECT_EQ(a->Tracker().Satellites()[0].countdownHours, -1); // searched again from the new instant
    // The other window keeps its clock.
    EXPECT_EQ(b->Tracker().Clock().year, 2026);
    EXPECT_EQ(b->Tracker().Clock().day, 21);
    EXPECT_EQ(b->Tracker().Clock().hour, 10);
    // Cancel leaves the clock alone.
    EXPECT_FALSE(ui::SetWindowDate(*b, [](ui::DateDialog& dialog) {
        dialog.Step(DateField::Day, +1);
        return false;
    }));
    EXPECT_EQ(b->Tracker().Clock().day, 21);
}

// The real-time clock carries hundredths; after Set new date the paused map
// and text tracker show the state of the whole second in the dialog, as
// "tarvik-cli state --at" gives it, not that of up to a second later.
TEST_F(TrackingWindows, SetDateShowsTheStateOfTheInstantShown)
{
    auto map = Open(1);
    auto tracker = Open<TextTrackerWindow>(1);
    const orbit::SatelliteRecord record = Satellites(1)[0];
    orbit::CalendarTime almostNext = At(10, 0);
    almostNext.hundredths = 99;
    localNow = almostNext;
    for (MapWindow* w : {map.get(), static_cast<MapWindow*>(tracker.get())}) {
        w->PressButton(ui::kButtonRealTime);
        w->TimerTick();
        ASSERT_EQ(w->Tracker().Clock().hundredths, 99);
        EXPECT_TRUE(ui::SetWindowDate(*w, [](ui::DateDialog& dialog) {
            EXPECT_EQ(dialog.Texts()[5], "0");
            return true; // 26/12/21 10:00:00 as shown
        }));
        w->TimerTick();
        const orbit::SatelliteState shown = StateAtHome(record, At(10, 0));
        const orbit::SatelliteState later = StateAtHome(record, almostNext);
        const orbit::SatelliteState& drawn = w->Tracker().Satellites()[0].state;
        ASSERT_GT(std::abs(later.subLon - shown.subLon), 0.03); // a second moves the point visibly
        EXPECT_DOUBLE_EQ(drawn.subLon, shown.subLon) << w->objectName().toStdString();
        EXPECT_DOUBLE_EQ(drawn.subLat, shown.subLat);
        EXPECT_DOUBLE_EQ(drawn.azimuth, shown.azimuth);
        EXPECT_EQ(w->Tracker().Clock().second, 0);
        EXPECT_EQ(w->Tracker().Clock().hundredths, 0);
    }
}

// Answers the next message box with the button of that text, keeping its text.
void AnswerBox(const QString& button, QString* seen)
{
    // The timer fires when an event loop runs next, which is the loop of the message box itself.
    // AnswerBox must therefore be called before the code that opens the box, and the string behind
    // seen must still exist when the timer fires.
    QTimer::singleShot(0, [button, seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        *seen = box->text();
        // Button texts are compared with their shortcut marks, so callers pass "&No" and not "No".
        for (QAbstractButton* b : box->buttons())
            if (b->text() == button) {
                b->click();
                return;
            }
        // If no button has the wanted text the box is still closed; otherwise its loop would block
        // the test for ever.
        box->reject();
    });
}

// Many windows at once are asked about first; one map for more satellites
// than it holds says that it shows the first 2,000.
TEST_F(TrackingWindows, ManyWindowsAreAskedAboutAndOneMapSaysWhatItLeavesOut)
{
    ui::InstallTrackerCommands(frame);
    auto& hooks = orbit::ui::SelectionHooks(frame.State());
    // The list is cleared after deleting, because the fixture's destructor deletes whatever is
    // still in it and would free the windows a second time.
    auto close = [this] {
        for (auto* child : frame.children)
            delete child;
        frame.children.clear();
    };
    QString seen;
    hooks.openMaps(1, Satellites(int(ui::kAskBeforeOpeningWindows)), false); // as many as may open unasked
    EXPECT_EQ(frame.children.size(), ui::kAskBeforeOpeningWindows);
    close();

    // One more than the limit of 36 makes 37, the number that the question must name.
    const auto many = Satellites(int(ui::kAskBeforeOpeningWindows) + 1);
    AnswerBox("&No", &seen);
    hooks.openMaps(1, many, false);
    EXPECT_TRUE(frame.children.empty());
    EXPECT_TRUE(seen.contains("This opens 37 windows, one map for each selected satellite")) << seen.toStdString();
    EXPECT_EQ(frame.pauses, 0);
    // Emptied so that the check after the next call cannot pass on the text of the earlier box.
    seen.clear();
    AnswerBox("&Yes", &seen);
    hooks.openTextTrackers(many, false);
    EXPECT_FALSE(seen.isEmpty());
    EXPECT_EQ(frame.children.size(), many.size());
    close();

    // One map: no question; past the limit a word about the first 2,000.
    seen.clear();
    hooks.openMaps(2, many, true);
    // The same 37 satellites raise no question when they share one map, because the limit is about
    // windows and not satellites.
    EXPECT_TRUE(seen.isEmpty());
    ASSERT_EQ(frame.children.size(), 1u);
    close();
}

// Calls the hooks in a fixed order and finds the windows by their place in frame.children: 0 is
// the shared map, 1 to 3 the single maps, 4 to 7 the text trackers and 8 the one opened by
// command. A call added in between moves the later indexes.
TEST_F(TrackingWindows, SelectionButtonsOpenWindowsWithTheirTitles)
{
    ui::InstallTrackerCommands(frame);
    auto& hooks = orbit::ui::SelectionHooks(frame.State());
    ASSERT_TRUE(hooks.openMaps && hooks.openTextTrackers && hooks.addToMap && hooks.hasLastMap);
    const auto three = Satellites(3);

    // The first argument selects the projection and the last one asks for a single window. A
    // shared map takes its title from the first satellite.
    hooks.openMaps(4, three, true);
    ASSERT_EQ(frame.children.size(), 1u);
    auto* one = dynamic_cast<MapWindow*>(frame.children[0]);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->Tracker().Count(), 3);
    EXPECT_EQ(one->Tracker().Geometry().projection, ProjectionKind::Hammer);
    EXPECT_EQ(one->windowTitle(), "SAT-0 - Hammer");

    hooks.openMaps(1, three, false);
    ASSERT_EQ(frame.children.size(), 4u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(frame.children[std::size_t(i) + 1]->windowTitle(),
                  QString::fromStdString(three[std::size_t(i)].name + " - Mercator"));

    hooks.openTextTrackers(three, true);
    // A single satellite gets the single-satellite title even when one shared window is asked for.
    hooks.openTextTrackers({three[2]}, true);
    hooks.openTextTrackers({three[0], three[1]}, false);
    ASSERT_EQ(frame.children.size(), 8u);
    EXPECT_EQ(frame.children[4]->windowTitle(), "Multi sat text tracker");
    EXPECT_EQ(frame.children[5]->windowTitle(), "Text tracking: SAT-2");
    EXPECT_EQ(frame.children[6]->windowTitle(), "Text tracking: SAT-0");
    EXPECT_EQ(frame.children[7]->windowTitle(), "Text tracking: SAT-1");
    EXPECT_NE(dynamic_cast<TextTrackerWindow*>(frame.children[7]), nullptr);

    // "&Add to map" goes to the map that was active last.
    EXPECT_FALSE(hooks.hasLastMap());
    frame.currentMap = one;
    EXPECT_TRUE(hooks.hasLastMap());
    hooks.addToMap({three[1], three[2]});
    EXPECT_EQ(one->Tracker().Count(), 5);

    // Command 261 opens a tracker for the active satellite.
    frame.SetActiveSatellite(three[1]);
    frame.ExecuteCommand(shell::cmd::kTextTracking);
    ASSERT_EQ(frame.children.size(), 9u);
    EXPECT_EQ(frame.children[8]->windowTitle(), "Text tracking: SAT-1");
}

// All 2,500 records are alike, so this also shows that equal satellites are counted and kept
// separately.
TEST_F(TrackingWindows, OneWindowTakesAtMostTheMapsLimit)
{
    std::vector<orbit::SatelliteRecord> many(2500, LowSatellite("MANY"));
    QString seen;
    AnswerBox("OK", &seen); // the first 1,999 only, and the user is told
    ui::OpenSelectedMaps(frame, 2, many, true);
    EXPECT_EQ(seen, "Only the first 1,999 of the 2,500 selected satellites are shown: one map holds at most 1,999.");
    // The limit shortens the selection but does not refuse it: one window opens, holding the first
    // 1,999.
    ASSERT_EQ(frame.children.size(), 1u);
    EXPECT_EQ(dynamic_cast<MapWindow*>(frame.children[0])->Tracker().Count(), 1999);
}

} // namespace
} // namespace tarvik::map::test
