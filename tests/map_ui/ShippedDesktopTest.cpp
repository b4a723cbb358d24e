// The shipped desk as a user first sees it: a copy of data/ started through
// the program's own frame with every subsystem installed, on a 1920 x 1080
// frame.

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

#include "map/ui/MapResources.h"
#include "map/ui/MapWindow.h"
#include "map/ui/TextTrackerWindow.h"
#include "orbit/Geodesy.h"
#include "orbit/ui/SelectionWindowHooks.h"
#include "app/InstallSubsystems.h"
#include "shell/base/ShellState.h"
#include "shell/core/SettingsFile.h"
#include "shell/ui/FrameWindow.h"
#include "tests/support/TestSupport.h"

namespace tarvik::map::test {
namespace {

namespace fs = std::filesystem;

class ShippedDesktop : public ::testing::Test {
protected:
    ShippedDesktop() : cwd(dir.path())
    {
        for (const char* name : {"TARVIK.INI", "TARVIK.CFG", "SATELLIT.DAT", "WORLD.DAT", "CITY.DAT"})
            fs::copy_file(tarvik::test::DataFile(name), dir / name);
        frame = std::make_unique<shell::FrameWindow>(dir.path());
        // Tick by hand only.
        frame->SetTimerStarter([f = frame.get()] { return f->startTimer(3600 * 1000); });
        frame->State().station = *shell::ReadStationSettings(dir / "TARVIK.INI");
        shell::InstallSubsystemCommands(*frame);
        frame->resize(1920, 1080);
        frame->show();
        frame->Start();
        QApplication::processEvents();
    }

    template <class W>
    W* Child() const
    {
        for (shell::BaseChildWindow* child : frame->ChildWindows())
            if (auto* w = dynamic_cast<W*>(child); w && typeid(*w) == typeid(W))
                return w;
        return nullptr;
    }

    void Activate(QWidget* child)
    {
        auto* sub = qobject_cast<QMdiSubWindow*>(child->parentWidget());
        ASSERT_NE(sub, nullptr);
        sub->mdiArea()->setActiveSubWindow(sub);
        QApplication::processEvents();
        ASSERT_EQ(frame->ActiveChild(), child);
    }

    tarvik::test::TempDir dir;
    tarvik::test::ScopedCurrentDir cwd;
    std::unique_ptr<shell::FrameWindow> frame;
};

// "Select satellites based on criteria | Visible satellites" looks from the
// active window's station: from Tallinn, the home station of the shipped
// TARVIK.INI, while the shipped text tracker or the map is active, never
// from 0N 0E.
TEST_F(ShippedDesktop, CriteriaLookFromTheHomeStationWhicheverWindowIsActive)
{
    auto* tracker = Child<ui::TextTrackerWindow>();
    auto* map = Child<ui::MapWindow>();
    ASSERT_TRUE(tracker && map);
    const auto& hook = orbit::ui::SelectionHooks(frame->State()).activeMapStation;
    ASSERT_TRUE(hook);
    for (QWidget* window : {static_cast<QWidget*>(tracker), static_cast<QWidget*>(map)}) {
        Activate(window);
        const std::optional<orbit::StationInfo> station = hook();
        ASSERT_TRUE(station.has_value());
        // 59.26 and 24.45 in degrees and minutes.
        EXPECT_NEAR(station->latitude, 59 + 26 / 60.0, 1e-9) << window->objectName().toStdString();
        EXPECT_NEAR(station->longitude, 24 + 45 / 60.0, 1e-9) << window->objectName().toStdString();
    }
    // Every station the shipped windows carry is a real place.
    for (const ui::MapWindow* w : {static_cast<const ui::MapWindow*>(tracker), static_cast<const ui::MapWindow*>(map)})
        for (const TrackingStation& s : w->Tracker().Stations())
            EXPECT_TRUE(IsUsableStation(s)) << s.name << " " << s.latitude << " " << s.longitude;
}

// A window whose station list holds nothing valid lends the home station.
TEST_F(ShippedDesktop, AStationListWithNothingValidFallsBackToTheHomeStation)
{
    auto* map = Child<ui::MapWindow>();
    ASSERT_NE(map, nullptr);
    Activate(map);
    auto& stations = map->Tracker().Stations();
    stations.push_back({"qth", 0, 0, 0, kInvisible});
    map->Tracker().SetCurrentStation(int(stations.size()) - 1);
    const std::optional<orbit::StationInfo> station = orbit::ui::SelectionHooks(frame->State()).activeMapStation();
    ASSERT_TRUE(station.has_value());
    EXPECT_NEAR(station->latitude, 59 + 26 / 60.0, 1e-9);
    stations.back() = {"Aachen", 50.77, 6.08, 170, kInvisible};
    EXPECT_NEAR(orbit::ui::SelectionHooks(frame->State()).activeMapStation()->latitude, 50.77, 1e-9);
}

// The shipped desk shades the night, with smooth drawing; a folder without
// TARVIK.INI draws smooth but shades nothing.
TEST_F(ShippedDesktop, NightShadingIsOnInTheShippedDeskOffInAnEmptyFolder)
{
    const ui::MapResources& shipped = ui::MapResourcesOf(*frame);
    EXPECT_TRUE(shipped.nightShading);
    EXPECT_TRUE(shipped.antialiased);
    auto* map = Child<ui::MapWindow>();
    ASSERT_NE(map, nullptr);
    map->EnsureMapImage();
    int shaded = 0;
    const QRect area = map->MapArea();
    for (int y = area.top(); y <= area.bottom(); y += 7)
        for (int x = area.left(); x <= area.right(); x += 7)
            shaded += map->NightLevelAt(x, y) > 0;
    EXPECT_GT(shaded, 100); // some of the map is night at any hour
    tarvik::test::TempDir empty;
    EXPECT_FALSE(ui::ReadMapSwitch(empty.path(), ui::kNightShadingKey, false));
    EXPECT_TRUE(ui::ReadMapSwitch(empty.path(), ui::kAntialiasedDrawingKey, true));
}

// The shipped map of every satellite on a 1920 x 1080 frame, at a dozen
// instants through a day: every label inside the map, none over another or
// over the home station's; the primary and the text tracker's satellites
// labelled first; the home station labelled with its name.
TEST_F(ShippedDesktop, MapLabelsStayInsideTheMapAndDoNotOverlap)
{
    auto* map = Child<ui::MapWindow>();
    auto* tracker = Child<ui::TextTrackerWindow>();
    ASSERT_TRUE(map && tracker);
    ASSERT_EQ(frame->frameGeometry().size(), QSize(1920, 1080));
    const QRect shown(0, 0, map->width() - map->TextPanelWidth(), map->height());
    for (int step = 0; step < 12; ++step) {
        SCOPED_TRACE(step);
        MapClock& clock = map->Tracker().Clock();
        clock.SetTime(orbit::CalendarTime{2027, 1, 4, std::uint16_t(2 * step), 7, 0, 0});
        PressPause(clock);
        map->Tracker().Satellites().front().last.x = kForceRedrawX;
        map->TimerTick();
        const QRect area = map->MapArea();
        ASSERT_TRUE(shown.contains(area));
        ASSERT_GT(area.width(), 600);
        const auto& boxes = map->LabelBoxes();
        const auto& labelled = map->LabelledSatellites();
        ASSERT_EQ(boxes.size(), labelled.size());
        EXPECT_GT(boxes.size(), 50u);
        const auto& stations = map->StationLabelBoxes();
        ASSERT_EQ(stations.size(), 1u); // "Tallinn"
        EXPECT_TRUE(area.contains(stations[0]));
        for (std::size_t a = 0; a < boxes.size(); ++a) {
            EXPECT_TRUE(area.contains(boxes[a])) << labelled[a];
            const QRect text = boxes[a].adjusted(1, 1, -1, -1);
            EXPECT_FALSE(text.intersects(stations[0])) << labelled[a];
            for (std::size_t b = 0; b < boxes.size(); ++b)
                if (b != a) {
                    EXPECT_FALSE(text.intersects(boxes[b])) << labelled[a] << " and " << labelled[b];
                }
        }
        // The primary first; then the tracker's satellites have their place.
        ASSERT_FALSE(labelled.empty());
        EXPECT_EQ(labelled.front(), map->Tracker().Primary());
        int trackedLabelled = 0;
        for (const TrackedSatellite& t : tracker->Tracker().Satellites())
            for (std::size_t a = 0; a < labelled.size(); ++a)
                trackedLabelled += map->Tracker().Satellites()[std::size_t(labelled[a])].Name() == t.Name();
        EXPECT_GE(trackedLabelled, tracker->Tracker().Count() - 1);
        // Places go by rank: the primary (and the active satellite), those
        // in view of the station, the text tracker's, the rest.
        const auto& sats = map->Tracker().Satellites();
        const orbit::SatelliteRecord* active = frame->ActiveSatellite();
        const auto rankOf = [&](int i) {
            const TrackedSatellite& s = sats[std::size_t(i)];
            if (i == map->Tracker().Primary() || (active && active->name == s.Name()))
                return 0;
            if (s.state.elevation >= 0)
                return 1;
            for (const TrackedSatellite& t : tracker->Tracker().Satellites())
                if (t.Name() == s.Name())
                    return 2;
            return 3;
        };
        for (std::size_t a = 1; a < labelled.size(); ++a) {
            EXPECT_LE(rankOf(labelled[a - 1]), rankOf(labelled[a]))
                << sats[std::size_t(labelled[a - 1])].Name() << " before " << sats[std::size_t(labelled[a])].Name();
        }
    }
}

} // namespace
} // namespace tarvik::map::test
