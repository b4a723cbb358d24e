// TARVIK.CFG through the real frame: a desktop written at exit comes back
// the same at the next start and writes the same bytes again; damaged files
// keep what was read and say so; a full disk keeps the old file.

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include "callbook/ui/LocationMapWindow.h"
#include "logbook/ui/LogBookView.h"
#include "map/ui/MapCommands.h"
#include "map/ui/MapResources.h"
#include "map/ui/TrackingStationDialog.h"
#include "shell/base/CommandIds.h"
#include "map/ui/MapWindow.h"
#include "map/ui/MapWindowRecordAccess.h"
#include "map/ui/TextTrackerWindow.h"
#include "orbit/SatelliteList.h"
#include "shell/base/DesktopRegistry.h"
#include "shell/core/DesktopFile.h"
#include "shell/ui/DesktopFileStore.h"
#include "shell/ui/FrameWindow.h"
#include "shell/ui/LargeTextViewer.h"
#include "shell/ui/NormalGeometry.h"
#include "shell/ui/TextFileWindow.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/TestSupport.h"

namespace tarvik::shell {
namespace {

namespace fs = std::filesystem;

// MakeFrame keeps only a pointer to this, so it has to outlive the frame it is given to.
struct Reports {
    std::vector<QString> messages;
};

/// A frame of the program with the desktop file installed; read errors are
/// recorded instead of shown.
std::unique_ptr<FrameWindow> MakeFrame(const fs::path& dir, Reports* reports = nullptr)
{
    auto frame = std::make_unique<FrameWindow>(dir);
    // The first tick is an hour away, so none falls into a test.
    frame->SetTimerStarter([f = frame.get()] { return f->startTimer(3600 * 1000); });
    // Each call makes window types known by the number they are stored under. All four have to
    // come before Start reads the file, because a number without a registered type counts as
    // damage, as the "unknown window type" case shows.
    RegisterShellDesktopTypes(*frame);
    map::ui::RegisterMapDesktopTypes(*frame);
    logbook::ui::RegisterLogBookDesktopType(*frame);
    callbook::ui::RegisterLocationMapDesktopType(*frame);
    auto store = std::make_unique<DesktopFileStore>();
    // Without a Reports the message is dropped.
    store->SetErrorReporter([reports](FrameServices&, const QString& message) {
        if (reports)
            reports->messages.push_back(message);
    });
    frame->SetDesktopStore(std::move(store));
    return frame;
}

std::vector<orbit::SatelliteRecord> ShippedSatellites(const fs::path& dir, std::size_t count)
{
    const orbit::SatelliteList list = orbit::LoadSatelliteList(2026, dir);
    std::vector<orbit::SatelliteRecord> out;
    // Index 0 is the sun, so copying starts at 1. A list with too few entries gives fewer than
    // count records.
    for (std::size_t i = 1; i < list.size() && out.size() < count; ++i)
        out.push_back(list[i]);
    return out;
}

// Opens a map or, for kTextTrackerProjection, a text tracker, which callers handle through the
// same MapWindow pointer. Other numbers are cast straight to ProjectionKind, so the caller must
// pass a valid one. The window is in its sub-window on return, so callers can place it through
// parentWidget().
map::ui::MapWindow* OpenMap(FrameWindow& frame, std::span<const orbit::SatelliteRecord> sats, int projection)
{
    auto& resources = map::ui::MapResourcesOf(frame);
    map::ui::MapWindow* window = projection == map::kTextTrackerProjection
        ? new map::ui::TextTrackerWindow(frame, resources, sats)
        : new map::ui::MapWindow(frame, resources, sats, map::ProjectionKind(projection));
    // A fixed noon makes the window independent of the machine's clock.
    window->SetLocalClock([] { return orbit::CalendarTime{2026, 12, 21, 12, 0, 0, 0}; });
    frame.AddChildWindow(window);
    return window;
}

// What must be equal for two desktops to count as the same. The defaulted comparison takes in each
// field, so a field added here is compared too.
struct WindowSummary {
    std::uint16_t type;
    QString title;
    QRect geometry; ///< the normal one
    bool maximised;
    friend bool operator==(const WindowSummary&, const WindowSummary&) = default;
};

std::vector<WindowSummary> Summary(FrameWindow& frame)
{
    std::vector<WindowSummary> out;
    for (BaseChildWindow* child : frame.ChildWindows()) {
        // NormalGeometry gives the place that Restore would bring back, so a maximised window is
        // compared by that place and by its flag, not by its enlarged rectangle. A child without a
        // sub-window gets an empty rectangle. The result follows the order of ChildWindows, so a
        // changed window order makes two summaries differ as well.
        auto* sub = qobject_cast<QMdiSubWindow*>(child->parentWidget());
        out.push_back({child->DesktopTypeNumber(), child->windowTitle(), sub ? NormalGeometry(sub) : QRect(),
                       sub && sub->isMaximized()});
    }
    return out;
}

class DesktopFile : public ::testing::Test {
protected:
    // Members are built in the order of their declaration: dir comes before cwd, so the directory
    // exists when cwd uses it and outlives it at the end. The satellite file has to be copied
    // before ShippedSatellites can load it from there.
    DesktopFile() : cwd(dir.path())
    {
        fs::copy_file(test::DataFile("SATELLIT.DAT"), dir / "SATELLIT.DAT");
        sats = ShippedSatellites(dir.path(), 6);
    }

    /// A frame with every kind of window and every setting changed.
    std::unique_ptr<FrameWindow> FullDesktop()
    {
        // The order in which windows are added fixes the indexes that the tests use: maps 0 to 4,
        // text tracker 5, notes 6, untitled report 7, large viewer 8, logbook 9, maximised text
        // 10. That makes 11 MDI children; the location map is not one of them. A window inserted
        // here shifts the numbers behind it.
        auto frame = MakeFrame(dir.path(), &reports);
        frame->show();
        frame->move(10, 20);
        frame->resize(700, 500);
        auto& state = frame->State();
        // A new frame has frameOnly true, so false later shows that the settings came from the
        // file.
        state.displayPreferences.frameOnly = false;
        state.displayPreferences.thickTrace = true;
        state.displayPreferences.smallTrace = false;
        state.displayPreferences.Colour(map::ColourIndex(3)) = 0x030201;
        state.displayPreferences.customColours[5] = 0x070809;
        state.announcements = {257, 0, 257, 0, 257, 257, 0, 0};
        state.activeSatellite.Set(sats[2]);
        map::StationSet set("Default");
        set.Insert({"Berlin", 52.31, 13.24, 34});
        set.Insert({"Oslo", 59.55, 10.45, 23});
        map::ui::MapResourcesOf(*frame).defaultStations = set;
        // Map n gets the first n satellites and a place of its own: map 3 lies at 60,30 and asks
        // for 503 by 303. Maps that changed places on reading would therefore show up in the
        // summary.
        for (int projection = 1; projection <= 5; ++projection)
            OpenMap(*frame, std::span(sats).first(std::size_t(projection)), projection)
                ->parentWidget()
                ->setGeometry(20 * projection, 10 * projection, 500 + projection, 300 + projection);
        OpenMap(*frame, std::span(sats).first(4), map::kTextTrackerProjection);
        test::WriteText(dir / "NOTES.TXT", "first line\r\nsecond line\r\n");
        frame->AddChildWindow(new TextFileWindow(*frame, DocumentKind::PlainText, "NOTES.TXT"))
            ->setGeometry(40, 50, 300, 200);
        // No file stands behind this window, so its title can only come back from the desktop
        // file.
        auto* report = new TextFileWindow(*frame, DocumentKind::PlainText);
        report->SetUntitledCaption("Multiple satellites schedule");
        frame->AddChildWindow(report);
        // Every line has a tab and two raw 0xE9 bytes, which the restored viewer must show as
        // U+00E9.
        std::string big;
        for (int i = 0; i < 3000; ++i)
            big += "line " + std::to_string(i) + "\t\xE9t\xE9 of the large file\r\n";
        test::WriteText(dir / "BIG.TXT", big);
        auto* viewer = new LargeTextViewer(*frame, "BIG.TXT", DocumentKind::PlainText);
        frame->AddChildWindow(viewer)->setGeometry(60, 40, 220, 260);
        // A scroll bar clamps setValue to its range, and the range is known only when the window
        // has been laid out. Without handling the events first, 1234 could end up as a smaller
        // value.
        QApplication::processEvents();
        viewer->View()->verticalScrollBar()->setValue(1234);
        viewer->View()->horizontalScrollBar()->setValue(3);

        // A logbook window with an entry half typed in.
        test::WriteText(dir / "LOGBOOK.LOG", "No.\tCall\r\n1\tDL1ABC\tHans\r\n");
        auto* logbook = new logbook::ui::LogBookView(*frame, "LOGBOOK.LOG");
        // rstOut is left alone, so that one empty text is seen to stay empty among the filled
        // ones.
        logbook::EntryState& entry = logbook->Entry();
        entry.call = "OH2XYZ";
        entry.name = "Matti";
        entry.qth = "Espoo \xE4";
        entry.frequency.text = "14";
        entry.mode.text = "CW";
        entry.rstIn.text = "5 9+10";
        entry.date.text = "21/12/26";
        entry.time.text = "12:34";
        entry.qslOut.text = "Y";
        entry.notes = std::string(119, 'n');
        entry.daylightSaving = true;
        frame->AddChildWindow(logbook)->setGeometry(80, 60, 400, 250);

        // The last child maximised, and scrolled: Restore gives its place back.
        std::string long_text;
        for (int i = 0; i < 400; ++i)
            long_text += "row " + std::to_string(i) + "\r\n";
        test::WriteText(dir / "LONG.TXT", long_text);
        auto* maximised = new TextFileWindow(*frame, DocumentKind::PlainText, "LONG.TXT");
        QMdiSubWindow* sub = frame->AddChildWindow(maximised);
        sub->setGeometry(100, 70, 330, 210);
        maximisedPlace = sub->geometry(); // as large as the window lets it be
        sub->showMaximized();
        // Lays the window out at its maximised size, so that the scroll bar has its final range
        // before 120 is set.
        QApplication::processEvents();
        maximised->Editor()->verticalScrollBar()->setValue(120);

        // A location map beside the frame, moved, resized and centred elsewhere.
        auto* location = callbook::ui::OpenLocationMap(*frame, "Espoo    ( Locator: KP20KE )", 60.2, 24.7);
        location->setGeometry(300, 200, 500, 330);
        location->SetView(0, 0.5, 1.0);
        QApplication::processEvents();
        return frame;
    }

    test::TempDir dir;
    test::ScopedCurrentDir cwd;
    std::vector<orbit::SatelliteRecord> sats;
    Reports reports;
    QRect maximisedPlace;
};

TEST_F(DesktopFile, ExitAndStartAgainGiveTheSameDesktopAndTheSameBytes)
{
    std::vector<WindowSummary> before;
    map::DisplayPreferences prefs;
    QRect locationPlace;
    {
        auto frame = FullDesktop();
        before = Summary(*frame);
        // The location map is not among ChildWindows, so Summary does not see it and its place has
        // to be kept separately.
        locationPlace = frame->findChild<callbook::ui::LocationMapWindow*>()->geometry();
        prefs = frame->State().displayPreferences;
        // There is no TARVIK.CFG yet, so Start adds no windows to those that FullDesktop made;
        // close() then writes the file.
        frame->Start();
        ASSERT_TRUE(frame->close());
    }
    ASSERT_TRUE(fs::exists(dir / "TARVIK.CFG"));
    EXPECT_FALSE(fs::exists(dir / "TARVIK.TMP"));
    const auto written = test::ReadBytes(dir / "TARVIK.CFG");

    auto again = MakeFrame(dir.path(), &reports);
    again->show();
    again->Start();
    QApplication::processEvents();
    EXPECT_TRUE(reports.messages.empty());
    EXPECT_EQ(Summary(*again), before);
    const auto& state = again->State();
    EXPECT_EQ(state.displayPreferences, prefs);
    EXPECT_EQ(state.announcements, (std::array<std::uint16_t, 8>{257, 0, 257, 0, 257, 257, 0, 0}));
    ASSERT_TRUE(state.activeSatellite.has());
    EXPECT_EQ(state.activeSatellite.record().name, sats[2].name);
    ASSERT_TRUE(map::ui::MapResourcesOf(*again).defaultStations);
    EXPECT_EQ(map::ui::MapResourcesOf(*again).defaultStations->size(), 2u);
    EXPECT_EQ(again->pos(), QPoint(10, 20));
    EXPECT_EQ(again->size(), QSize(700, 500));
    EXPECT_TRUE(again->CommandAction(233)->isChecked()); // thick trace came back

    // The contents: the viewer's lines from the file, the text window's from its file.
    const auto children = again->ChildWindows();
    ASSERT_EQ(children.size(), 11u);
    auto* viewer = qobject_cast<LargeTextViewer*>(children[8]);
    ASSERT_NE(viewer, nullptr);
    // The text ends with a line break and still gives 3000 lines, not 3001: the last break opens
    // no empty line.
    EXPECT_EQ(viewer->Lines().size(), 3000);
    EXPECT_EQ(viewer->Lines()[7], QString::fromUtf8("line 7\t\u00E9t\u00E9 of the large file"));
    EXPECT_EQ(viewer->View()->verticalScrollBar()->value(), 1234);
    EXPECT_EQ(viewer->View()->horizontalScrollBar()->value(), 3);

    // The logbook window with its file and the texts of its entry.
    auto* logbook = qobject_cast<logbook::ui::LogBookView*>(children[9]);
    ASSERT_NE(logbook, nullptr);
    EXPECT_EQ(logbook->DesktopTypeNumber(), desktop::kLogBookView);
    EXPECT_EQ(logbook->Lines().size(), 2);
    const logbook::EntryState& entry = logbook->Entry();
    EXPECT_EQ(entry.call, "OH2XYZ");
    EXPECT_EQ(entry.name, "Matti");
    EXPECT_EQ(entry.qth, "Espoo \xE4");
    EXPECT_EQ(entry.frequency.text, "14");
    EXPECT_EQ(entry.mode.text, "CW");
    EXPECT_EQ(entry.rstIn.text, "5 9+10");
    EXPECT_EQ(entry.rstOut.text, "");
    EXPECT_EQ(entry.date.text, "21/12/26");
    EXPECT_EQ(entry.time.text, "12:34");
    EXPECT_EQ(entry.qslOut.text, "Y");
    EXPECT_EQ(entry.notes, std::string(119, 'n'));
    EXPECT_TRUE(entry.daylightSaving);
    // The drop-down lists are the ones a new window builds.
    EXPECT_EQ(entry.frequency.items, logbook::InitialEntryState().frequency.items);
    EXPECT_EQ(entry.time.items, logbook::InitialEntryState().time.items);

    // The maximised window: maximised and scrolled as it was, Restore gives
    // the place it had before.
    auto* maximised = qobject_cast<TextFileWindow*>(children[10]);
    ASSERT_NE(maximised, nullptr);
    auto* sub = qobject_cast<QMdiSubWindow*>(maximised->parentWidget());
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(sub->isMaximized());
    EXPECT_EQ(again->ActiveChild(), maximised);
    EXPECT_EQ(maximised->Editor()->verticalScrollBar()->value(), 120);
    sub->showNormal();
    QApplication::processEvents();
    EXPECT_EQ(sub->geometry(), maximisedPlace);
    // Maximised again, because the bytes compared at the end were written while this window was
    // maximised.
    sub->showMaximized();
    QApplication::processEvents();

    // The location map: a pop-up of the frame again, with its title, place,
    // size, centre and position.
    const auto locations = again->findChildren<callbook::ui::LocationMapWindow*>();
    ASSERT_EQ(locations.size(), 1);
    callbook::ui::LocationMapWindow* location = locations.front();
    EXPECT_TRUE(location->isWindow());
    EXPECT_TRUE(location->isVisible());
    EXPECT_EQ(location->windowTitle(), "Espoo    ( Locator: KP20KE )");
    EXPECT_EQ(location->geometry(), locationPlace);
    EXPECT_NEAR(location->Latitude(), 60.2, 1e-9); // as a Real48 holds it
    EXPECT_NEAR(location->Longitude(), 24.7, 1e-9);
    EXPECT_NEAR(location->Geometry().centreLon, 0.5, 1e-9);
    EXPECT_EQ(location->Geometry().projection, map::ProjectionKind::EquidistantCylindrical);
    auto* notes = qobject_cast<TextFileWindow*>(children[6]);
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->Lines(), QStringList({"first line", "second line"}));
    auto* tracker = qobject_cast<map::ui::MapWindow*>(children[5]);
    ASSERT_NE(tracker, nullptr);
    EXPECT_EQ(tracker->DesktopTypeNumber(), desktop::kTextTracker);
    EXPECT_EQ(tracker->Tracker().Count(), 4u);

    // The first comparison takes the bytes made in memory from the restored frame, the next the
    // file that close() writes. A difference in the first means that something changed between
    // reading and writing; one in the second alone lies in the saving at exit.
    EXPECT_EQ(DesktopFileStore::DesktopBytes(*again), written);
    ASSERT_TRUE(again->close());
    EXPECT_EQ(test::ReadBytes(dir / "TARVIK.CFG"), written);
}

TEST_F(DesktopFile, MaximisedAndMinimisedWindowsComeBackSoAndRestoreToTheirPlace)
{
    enum class State { Maximised, Minimised };
    for (State state : {State::Maximised, State::Minimised}) {
        SCOPED_TRACE(state == State::Maximised ? "maximised" : "minimised");
        QRect childPlace, mapPlace;
        // The file of the maximised round has to go, or Start would bring back its windows beside
        // the new ones in the minimised round.
        fs::remove(dir / "TARVIK.CFG");
        {
            auto frame = MakeFrame(dir.path(), &reports);
            frame->show();
            frame->resize(900, 700);
            test::WriteText(dir / "NOTES.TXT", "first line\r\n");
            QMdiSubWindow* sub = frame->AddChildWindow(new TextFileWindow(*frame, DocumentKind::PlainText, "NOTES.TXT"));
            sub->setGeometry(30, 40, 460, 330);
            // Read back rather than assumed, since a window need not take exactly the size asked
            // for, and read before the state changes, since geometry() then gives the maximised or
            // minimised rectangle.
            childPlace = sub->geometry();
            auto* location = callbook::ui::OpenLocationMap(*frame, "Locator: JO62QM", 52.5, 13.4);
            location->setGeometry(200, 150, 400, 260);
            mapPlace = location->geometry();
            if (state == State::Maximised) {
                sub->showMaximized();
                location->showMaximized();
            } else {
                sub->showMinimized();
                location->showMinimized();
            }
            QApplication::processEvents();
            frame->Start();
            ASSERT_TRUE(frame->close());
        }
        auto again = MakeFrame(dir.path(), &reports);
        again->show();
        again->resize(900, 700);
        again->Start();
        QApplication::processEvents();
        ASSERT_EQ(again->ChildWindows().size(), 1u);
        auto* sub = qobject_cast<QMdiSubWindow*>(again->ChildWindows().front()->parentWidget());
        auto* location = again->findChild<callbook::ui::LocationMapWindow*>();
        ASSERT_TRUE(sub && location);
        EXPECT_EQ(sub->isMaximized(), state == State::Maximised);
        EXPECT_EQ(sub->isMinimized(), state == State::Minimised);
        EXPECT_EQ(location->isMaximized(), state == State::Maximised);
        EXPECT_EQ(location->isMinimized(), state == State::Minimised);
        // Leaving the state shows whether the normal rectangle was stored apart from it: both
        // windows must return to the places they had in the first frame.
        sub->showNormal();
        location->showNormal();
        QApplication::processEvents();
        EXPECT_EQ(sub->geometry(), childPlace);
        EXPECT_EQ(location->geometry(), mapPlace);
    }
    EXPECT_TRUE(reports.messages.empty());
}

// A desk kept on a larger screen opens inside this one: a window that would
// lie partly outside the area comes in, and one too large for it shrinks.
TEST_F(DesktopFile, WindowsFromALargerDeskComeInsideTheArea)
{
    {
        auto frame = MakeFrame(dir.path(), &reports);
        frame->show();
        frame->resize(1400, 1000);
        test::WriteText(dir / "NOTES.TXT", "first line\r\n");
        // The far corner lies at 700 + 500 = 1200 and 500 + 300 = 800, beyond a frame of 640 by
        // 480. The second window, 1300 by 800, is larger than such a frame both ways, so moving it
        // would not be enough.
        frame->AddChildWindow(new TextFileWindow(*frame, DocumentKind::PlainText, "NOTES.TXT"))
            ->setGeometry(700, 500, 500, 300);
        frame->AddChildWindow(new TextFileWindow(*frame, DocumentKind::PlainText, "NOTES.TXT"))
            ->setGeometry(10, 10, 1300, 800);
        QApplication::processEvents();
        frame->Start();
        ASSERT_TRUE(frame->close());
    }
    auto again = MakeFrame(dir.path(), &reports);
    again->show();
    again->resize(640, 480);
    again->Start();
    QApplication::processEvents();
    ASSERT_EQ(again->ChildWindows().size(), 2u);
    // Taken after Start, so the windows are held against the area as the restored frame really has
    // it. An empty area would make the check meaningless, hence the assertion.
    const QRect area = again->MdiArea()->viewport()->rect();
    ASSERT_FALSE(area.isEmpty());
    for (BaseChildWindow* child : again->ChildWindows()) {
        const QRect r = child->parentWidget()->geometry();
        EXPECT_TRUE(area.contains(r)) << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    }
    EXPECT_TRUE(reports.messages.empty());
}

TEST_F(DesktopFile, SavingSwitchedOffWritesNineBytesAndRestoresOnlyTheFlag)
{
    {
        auto frame = FullDesktop();
        // This flag alone reduces the file to its nine-byte head, although the frame has windows
        // and changed settings to save.
        frame->State().saveSettingsOnExit = false;
        ASSERT_TRUE(frame->close());
    }
    const auto bytes = test::ReadBytes(dir / "TARVIK.CFG");
    EXPECT_EQ(bytes, std::vector<std::uint8_t>(9, 0));
    auto again = MakeFrame(dir.path(), &reports);
    again->Start();
    EXPECT_FALSE(again->State().saveSettingsOnExit);
    EXPECT_FALSE(again->CommandAction(235)->isChecked());
    // FullDesktop had 11 children and frameOnly set to false. An empty list and the default true
    // show that neither came back.
    EXPECT_TRUE(again->ChildWindows().empty());
    EXPECT_TRUE(again->State().displayPreferences.frameOnly);
    EXPECT_TRUE(reports.messages.empty());
}

TEST_F(DesktopFile, MaximisedFrameIsSavedAtTheCornerWithTheScreenSize)
{
    auto frame = MakeFrame(dir.path());
    frame->showMaximized();
    QApplication::processEvents();
    const auto bytes = DesktopFileStore::DesktopBytes(*frame);
    stream::ByteReader reader(bytes);
    // Behind the nine bytes of the head come four 16-bit numbers: x at 9, y at 11, width at 13 and
    // height at 15. The damaged-file test relies on the same layout when it patches offset 13 to
    // get a width of 0.
    reader.Skip(9, "head");
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(reader.ReadI16("x"), 0);
    EXPECT_EQ(reader.ReadI16("y"), 0);
    EXPECT_EQ(reader.ReadI16("w"), screen.width());
    EXPECT_EQ(reader.ReadI16("h"), screen.height());
}

TEST_F(DesktopFile, LeftoverReadingCopyIsDeletedAndNotRead)
{
    // Nine zero bytes are a valid desktop with saving switched off. Had this copy been read,
    // saveSettingsOnExit would be false below.
    test::WriteBytes(dir / "TARVIK.TMP", std::vector<std::uint8_t>(9, 0));
    auto frame = MakeFrame(dir.path(), &reports);
    frame->Start();
    EXPECT_FALSE(fs::exists(dir / "TARVIK.TMP"));
    EXPECT_TRUE(frame->State().saveSettingsOnExit);
    EXPECT_TRUE(reports.messages.empty());
}

/// Offsets of the file's parts, for the damaged-file table.
struct Layout {
    // 9 for the head, 8 for the frame's four numbers, 159, and 16 for the eight announcements make
    // 192, where the station set begins. A file cut here or later still gives the preferences
    // back. The sum is written out by hand and has to follow any change of the stored form.
    std::size_t afterSwitches = 9 + 8 + 159 + 16; ///< fields 1 to 5
    std::size_t windowCount = 0;                  ///< offset of the window list's count
};

TEST_F(DesktopFile, DamagedFilesKeepWhatWasReadAndSaySo)
{
    // good is the whole desktop, with three MDI windows and one location map. withoutLocationMap
    // is the same frame just before that map opened, so its length tells where the logbook
    // window's record ends inside good.
    std::vector<std::uint8_t> good, withoutLocationMap;
    {
        auto frame = MakeFrame(dir.path());
        // This is what preferencesBack looks for: false can only come from the file, since a new
        // frame starts with true.
        frame->State().displayPreferences.frameOnly = false;
        frame->State().announcements[6] = 0;
        frame->State().activeSatellite.Set(sats[1]);
        map::StationSet set("Default");
        set.Insert({"Oslo", 59.55, 10.45, 23});
        map::ui::MapResourcesOf(*frame).defaultStations = set;
        OpenMap(*frame, std::span(sats).first(2), 2);
        test::WriteText(dir / "NOTES.TXT", "text\r\n");
        frame->AddChildWindow(new TextFileWindow(*frame, DocumentKind::PrefixTable, "NOTES.TXT"));
        auto* logbook = new logbook::ui::LogBookView(*frame, "NOTES.TXT");
        logbook->Entry().call = "OH2XYZ";
        frame->AddChildWindow(logbook);
        withoutLocationMap = DesktopFileStore::DesktopBytes(*frame);
        callbook::ui::OpenLocationMap(*frame, "Locator: KP20KE", 60.2, 24.7);
        good = DesktopFileStore::DesktopBytes(*frame);
    }
    // The logbook window ends with its entry state; the location map follows
    // it and ends with its button reference, latitude and longitude.
    const std::size_t entryStateAt = withoutLocationMap.size() - logbook::kEntryRecordSize;
    // Counted from the end: the longitude takes the last 6 bytes, the latitude the 6 before it and
    // the button reference the 2 before that, which gives 12 and 14.
    const std::size_t okReferenceAt = good.size() - 14;
    const std::size_t latitudeAt = good.size() - 12;
    // The map record lies right before the button reference. Its length is measured by storing an
    // empty record, which is correct as long as the location map's record holds no satellites.
    const std::size_t mapRecordAt = okReferenceAt - [] {
        map::MapWindowRecord none;
        none.primary = 0;
        stream::ByteWriter writer;
        none.Store(writer);
        return writer.bytes().size();
    }();
    // Encoded by the stream's own writer, so the six bytes are a well-formed Real48 and only the
    // latitude's range is wrong.
    const std::vector<std::uint8_t> latitude100 = [] {
        stream::ByteWriter writer;
        writer.WriteReal48(100.0, "latitude");
        return writer.Take();
    }();
    Layout at;
    // One stored set: 2 bytes of type, 6 for count, limit and delta, one item, the duplicates byte
    // and the 31-byte name. The window count follows this set and one satellite record, so the
    // frame above must keep exactly one station and an active satellite for the offset to be
    // right.
    const std::size_t stationSetBytes = 2 + 6 + map::StationItem::kStoredSize + 1 + 31;
    at.windowCount = at.afterSwitches + stationSetBytes + orbit::SatelliteRecord::kStoredSize;

    // One file to read and what must survive it. A damaged file is expected to give one message;
    // readsWhole marks a changed file that must be accepted in silence.
    struct Case {
        std::string name;
        std::vector<std::uint8_t> bytes;
        int windowsBack;     ///< MDI children; -1: do not check
        bool preferencesBack;
        int locationMapsBack = -1; ///< -1: do not check
        bool readsWhole = false;   ///< no message
    };
    std::vector<Case> cases;
    // Keeps the first n bytes, so n must not exceed good.size().
    auto cut = [&](std::size_t n) { return std::vector<std::uint8_t>(good.begin(), good.begin() + long(n)); };
    // Overwrites bytes in a copy, so the length and the other offsets stay valid. 16-bit values
    // are given low byte first: {0x30, 0x75} is 0x7530 = 30000, and {0xFB, 0xFF} is -5.
    auto patched = [&](std::size_t offset, std::initializer_list<std::uint8_t> bytes) {
        auto b = good;
        std::size_t i = offset;
        for (std::uint8_t v : bytes)
            b[i++] = v;
        return b;
    };
    // Cut short: everywhere in the head, then through the windows.
    for (std::size_t n = 1; n < at.windowCount + 40; n += (n < at.afterSwitches ? 7 : 3))
        cases.push_back({"cut at " + std::to_string(n), cut(n), 0, n >= at.afterSwitches});
    // How many windows are complete at these lengths depends on the sizes of their records, so the
    // number is left open. The preferences lie far in front of the cut and must be back.
    for (std::size_t n = at.windowCount + 40; n < good.size(); n += 1009)
        cases.push_back({"cut at " + std::to_string(n), cut(n), -1, true});
    // The first loop goes from 1 in steps of 7 and passes from 190 to 197, so it misses the exact
    // end of the switches at 192. This case adds it.
    cases.push_back({"cut after field 5", cut(at.afterSwitches), 0, true});
    // The lost byte belongs to the location map's longitude, the last value in the file. The three
    // MDI windows stay, and the map does not open half read.
    cases.push_back({"cut one byte short", cut(good.size() - 1), 3, true, 0});
    // Out-of-range counts and indexes.
    cases.push_back({"flag 2", patched(0, {2}), 0, false});
    cases.push_back({"frame width 0", patched(13, {0, 0}), 0, false});
    cases.push_back({"station count -1", patched(at.afterSwitches + 2, {0xFF, 0xFF}), 0, true});
    cases.push_back({"station count huge", patched(at.afterSwitches + 2, {0xFF, 0x7F}), 0, true});
    // The length byte of the first name comes after 2 bytes of set type, 6 for the three numbers
    // and 2 of item type, so at 10. The field has room for 30 characters.
    cases.push_back({"station name length 200", patched(at.afterSwitches + 10, {200}), 0, true});
    cases.push_back({"satellite tag wrong", patched(at.afterSwitches + stationSetBytes, {151, 0}), 0, true});
    cases.push_back({"window count -1", patched(at.windowCount, {0xFF, 0xFF}), 0, true});
    cases.push_back({"window count 30000", patched(at.windowCount, {0x30, 0x75}), 0, true});
    cases.push_back({"unknown window type", patched(at.windowCount + 2, {0x39, 0x30}), 0, true});
    // The first window's record starts 2 bytes after the window count, with its type. Its child
    // count is 7 bytes into the record and the title length 9.
    cases.push_back({"child count -5", patched(at.windowCount + 2 + 7, {0xFB, 0xFF}), 0, true});
    cases.push_back({"title length past the end", patched(at.windowCount + 2 + 9, {0xFF, 0xFF}), 0, true});
    // The extra byte costs no window: all of them are kept, and yet the message has to come.
    cases.push_back({"bytes after the end", [&] { auto b = good; b.push_back(0); return b; }(), 3, true, 1});
    // The logbook window and the location map.
    cases.push_back({"cut in the entry state", cut(entryStateAt + 100), 2, true, 0});
    // The reader passes over these four bytes, since the drop-down lists are built anew, so other
    // values there are no damage.
    cases.push_back({"entry state with list references of the run that wrote it",
                     patched(entryStateAt + 69, {0x34, 0x12, 0x00, 0x80}), 3, true, 1, true});
    cases.push_back({"cut in the location map", cut(mapRecordAt + 5000), 3, true, 0});
    cases.push_back({"location map satellite count -1", patched(mapRecordAt, {0xFF, 0xFF}), 3, true, 0});
    // An ordinary map may have projection 1, and FullDesktop opens one, but for a location map it
    // counts as damage.
    cases.push_back({"location map projection 1", patched(mapRecordAt + 17, {1, 0}), 3, true, 0});
    cases.push_back({"OK button reference names no child", patched(okReferenceAt, {1, 0}), 3, true, 0});
    cases.push_back({"location latitude 100", [&] {
                         auto b = good;
                         std::copy(latitude100.begin(), latitude100.end(), b.begin() + long(latitudeAt));
                         return b;
                     }(), 3, true, 0});
    // Flipped bytes through the whole file: whatever they do, nothing breaks.
    for (std::size_t i = 0; i < good.size(); i += 211) {
        // A flipped byte may hit a coordinate as well as a count, so its effect is not predicted.
        // The window numbers stay at -1, and the prefix of the name switches off the message count
        // and the preferences check below. What remains is that Start returns, that a message has
        // the right text and that the file is left as it was.
        auto b = good;
        b[i] ^= 0xFF;
        cases.push_back({"flipped " + std::to_string(i), b, -1, i >= at.afterSwitches});
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::WriteBytes(dir / "TARVIK.CFG", c.bytes);
        // Declared before frame, so it is destroyed after the frame whose store points to it.
        Reports seen;
        auto frame = MakeFrame(dir.path(), &seen);
        frame->Start();
        // A patch may happen to write what was there already; such a file is whole and must give
        // no message. For a damaged one exactly one message is expected, however much of the file
        // is lost.
        const bool same = c.bytes == good;
        const bool flipped = c.name.rfind("flipped", 0) == 0;
        if (!flipped) {
            EXPECT_EQ(seen.messages.size(), same || c.readsWhole ? 0u : 1u);
        }
        if (c.locationMapsBack >= 0) {
            EXPECT_EQ(int(frame->findChildren<callbook::ui::LocationMapWindow*>().size()), c.locationMapsBack);
        }
        if (!seen.messages.empty()) {
            EXPECT_EQ(seen.messages.front(), DesktopReadErrorText());
        }
        if (c.windowsBack >= 0) {
            EXPECT_EQ(int(frame->ChildWindows().size()), c.windowsBack);
        }
        if (c.preferencesBack && !flipped) {
            EXPECT_FALSE(frame->State().displayPreferences.frameOnly);
        }
        // The file is back under its name, as it was.
        EXPECT_EQ(test::ReadBytes(dir / "TARVIK.CFG"), c.bytes);
        // close() has not been called, so no save has replaced the file. Start itself must have
        // put it back under its name and removed the reading copy.
        EXPECT_FALSE(fs::exists(dir / "TARVIK.TMP"));
    }
}

TEST_F(DesktopFile, FullDiskAtExitKeepsTheOldFile)
{
    {
        auto frame = FullDesktop();
        frame->State().saveSettingsOnExit = true;
        ASSERT_TRUE(frame->close());
    }
    const auto old = test::ReadBytes(dir / "TARVIK.CFG");
    // The file must be well above the 4096 bytes allowed below, so that writing the same desktop
    // again breaks off partway.
    ASSERT_GT(old.size(), 20000u);

    auto frame = MakeFrame(dir.path(), &reports);
    frame->Start();
    ASSERT_EQ(frame->ChildWindows().size(), 11u);
    // The disk fills up after 4 KiB of the new file.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // A write beyond RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. With the
    // signal ignored the write fails with an error instead, and the store can react to it as to a
    // full disk.
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered. The hard limit keeps its value, so the process may raise the
    // soft one again afterwards.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString message;
    // Arranged before close(), because the message box opens inside that call and waits there for
    // its click.
    test::ClickInNextMessageBox("OK", &message);
    const bool closed = frame->close();
    // The limit and the signal setting hold for the whole process, so both are put back before the
    // checks, whose output may itself go to a file.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    // A failed save does not keep the program open: the frame closes once the message is
    // confirmed.
    EXPECT_TRUE(closed);
    EXPECT_EQ(message, "Unable to write desktop file.");
    EXPECT_EQ(test::ReadBytes(dir / "TARVIK.CFG"), old);
    // No partly written file may stay beside the old one under a name that continues
    // "TARVIK.CFG.".
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find("TARVIK.CFG."), std::string::npos) << entry.path();
}

TEST_F(DesktopFile, ShippedDesktopOpensTheMapOfEverySatelliteAndATracker)
{
    fs::copy_file(test::DataFile("TARVIK.CFG"), dir / "TARVIK.CFG");
    auto frame = MakeFrame(dir.path(), &reports);
    frame->Start();
    EXPECT_TRUE(reports.messages.empty());
    const auto children = frame->ChildWindows();
    ASSERT_EQ(children.size(), 2u);
    auto* map = qobject_cast<map::ui::MapWindow*>(children[0]);
    auto* tracker = qobject_cast<map::ui::MapWindow*>(children[1]);
    ASSERT_TRUE(map && tracker);
    EXPECT_EQ(map->Tracker().Geometry().projection, map::ProjectionKind::Mercator);
    const std::size_t shipped = orbit::LoadSatelliteList(2026, dir.path()).size() - 1; // without the sun
    // The map's satellites can include the sun, which the number above leaves out, so it is
    // skipped here too.
    std::size_t onMap = 0;
    for (const auto& sat : map->Tracker().Satellites())
        onMap += sat.model.record().IsSun() ? 0 : 1;
    EXPECT_EQ(onMap, shipped);
    // Primary() is an index into Satellites(), not a satellite number.
    EXPECT_EQ(map->Tracker().Satellites()[std::size_t(map->Tracker().Primary())].model.record().name, "Iss (zarya)");
    EXPECT_EQ(tracker->DesktopTypeNumber(), desktop::kTextTracker);
    EXPECT_GE(tracker->Tracker().Count(), 3u);
    EXPECT_FALSE(frame->State().displayPreferences.frameOnly);
    ASSERT_TRUE(frame->State().activeSatellite.has());
    EXPECT_EQ(frame->State().activeSatellite.record().name, "Iss (zarya)");
}

TEST_F(DesktopFile, WithATextTrackerActiveTheMenusOfferNothingThatNeedsAMap)
{
    fs::copy_file(test::DataFile("TARVIK.CFG"), dir / "TARVIK.CFG");
    auto frame = MakeFrame(dir.path(), &reports);
    map::ui::InstallMapCommands(*frame);
    map::ui::InstallTrackingStationCommand(*frame);
    frame->Start();
    frame->SetActiveSatellite(frame->State().activeSatellite.record());
    const auto children = frame->ChildWindows();
    ASSERT_EQ(children.size(), 2u);
    const auto activate = [&](QWidget* child) {
        for (QMdiSubWindow* sub : frame->MdiArea()->subWindowList())
            if (sub->widget() == child)
                frame->MdiArea()->setActiveSubWindow(sub);
        ASSERT_EQ(frame->ActiveChild(), child);
    };
    struct Case {
        int command;
        bool withTracker;
        bool withMap;
    };
    const Case cases[] = {
        {cmd::kAddToCurrentMap, false, true},
        {cmd::kZoomIn, false, true},
        {cmd::kZoomOut, false, true},
        {cmd::kAddTrackingStation, false, true},
        {cmd::kSetNewDate, true, true},
        {cmd::kCopy, true, true},
    };
    activate(children[1]); // the text tracker
    for (const Case& c : cases)
        EXPECT_EQ(frame->CommandIsEnabled(c.command), c.withTracker) << c.command;
    activate(children[0]); // the map
    for (const Case& c : cases)
        EXPECT_EQ(frame->CommandIsEnabled(c.command), c.withMap) << c.command;
}

} // namespace
} // namespace tarvik::shell
