// The "Add Tracking Station" dialog on a real map window: its controls, the
// stations OK adds, the default set, picking a station on the map and the
// bound of a new map's stations.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QAbstractItemView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "map/ui/MapWindow.h"
#include "map/ui/TrackingStationDialog.h"
#include "shell/base/CommandIds.h"
#include "shell/base/ControlIds.h"
#include "tests/map_ui/MapTestFrame.h"
#include "tests/support/TestSupport.h"

namespace tarvik::map::test {
namespace {

using namespace ui::station_dialog;
using shell::FindControl;

StationSet Cities()
{
    StationSet cities("Cities", 10, 10);
    cities.Insert({"Napoli, Italy", 40.5059, 14.1506, 17});
    cities.Insert({"Oslo", 59.5442, 10.4509, 23});
    cities.Insert({"Wellington, New Zealand", -41.1720, 174.4634, 12});
    return cities;
}

/// Runs `act` on the dialog as soon as it is open.
void OnNextDialog(std::function<void(ui::TrackingStationDialog&)> act)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        auto* dialog = qobject_cast<ui::TrackingStationDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        timer->stop();
        timer->deleteLater();
        act(*dialog);
    });
    timer->start(10);
}

void Select(ui::TrackingStationDialog& dialog, std::initializer_list<const char*> names)
{
    auto* list = FindControl<QListWidget>(&dialog, kCities);
    for (const char* name : names)
        list->findItems(name, Qt::MatchExactly).front()->setSelected(true);
}

class StationDialog : public ::testing::Test {
protected:
    StationDialog()
    {
        frame.SetDataDirectory(dir.path());
        frame.State().displayPreferences.sunTerminator = false;
        WriteStationSetFile(dir / "CITY.DAT", Cities());
        ui::InstallTrackingStationCommand(frame);
        window = std::make_unique<ui::MapWindow>(frame, frame.Resources(),
                                                 std::vector{LowSatellite("SAT")}, ProjectionKind::Mercator);
        window->resize(900, 500);
        window->show();
        window->EnsureMapImage();
    }

    tarvik::test::TempDir dir;
    MapTestFrame frame;
    std::unique_ptr<ui::MapWindow> window;
};

TEST_F(StationDialog, ControlsFillFromTheHomeStationCitiesAndSets)
{
    StationEditor editor(dir.path());
    ui::TrackingStationDialog dialog(editor, {"52.00", "5.00", "10", "Home"}, false);
    EXPECT_EQ(dialog.objectName(), "AddTrackStaDLG");
    EXPECT_EQ(dialog.windowTitle(), "Add Tracking Station");
    for (int id : {101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 143, 204, 205, 206, 1, 2, 1038})
        EXPECT_NE(FindControl(&dialog, id), nullptr) << id;
    EXPECT_EQ(FindControl<QLineEdit>(&dialog, kLatitude)->text(), "52.00");
    EXPECT_FALSE(FindControl<QCheckBox>(&dialog, kUseAsDefault)->isChecked());

    auto* list = FindControl<QListWidget>(&dialog, kCities);
    ASSERT_EQ(list->count(), 3);
    QListWidgetItem* oslo = list->findItems("Oslo", Qt::MatchExactly).front();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(oslo).center());
    EXPECT_EQ(FindControl<QLineEdit>(&dialog, kLatitude)->text(), "59.54");
    EXPECT_EQ(FindControl<QLineEdit>(&dialog, kLongitude)->text(), "10.45");
    EXPECT_EQ(FindControl<QLineEdit>(&dialog, kHeight)->text(), "23");
    EXPECT_EQ(FindControl<QLineEdit>(&dialog, kLocation)->text(), "Oslo");

    dialog.askSetName = [] { return std::string("North"); };
    FindControl<QPushButton>(&dialog, kNewSet)->click();
    auto* sets = FindControl<QComboBox>(&dialog, kSets);
    ASSERT_EQ(sets->count(), 1);
    EXPECT_EQ(sets->currentText(), "North");
    FindControl<QPushButton>(&dialog, kAddToSet)->click();
    ASSERT_NE(editor.CurrentSet(), nullptr);
    EXPECT_EQ(editor.CurrentSet()->size(), 1u);
    list->clearSelection();
    sets->activated(0);
    EXPECT_TRUE(oslo->isSelected());
    FindControl<QPushButton>(&dialog, kDeleteSet)->click();
    EXPECT_EQ(sets->count(), 0);
    EXPECT_EQ(sets->currentIndex(), -1);
    EXPECT_EQ(editor.CurrentSet(), nullptr);
}

TEST_F(StationDialog, TypingInTheCitySearchOffersAShortListAndChoosingSelectsTheCity)
{
    StationEditor editor(dir.path());
    ui::TrackingStationDialog dialog(editor, {"52.00", "5.00", "10", "Home"}, false);
    dialog.show();
    auto* search = dialog.findChild<QLineEdit*>("CitySearch");
    ASSERT_NE(search, nullptr);
    auto* list = FindControl<QListWidget>(&dialog, kCities);
    list->findItems("Oslo", Qt::MatchExactly).front()->setSelected(true);
    // Letters from anywhere in the name, in any case.
    search->setFocus();
    QTest::keyClicks(search, "ZEAL");
    QCompleter* completer = search->completer();
    ASSERT_TRUE(QTest::qWaitFor([&] { return completer->popup()->isVisible(); }, 5000));
    EXPECT_EQ(completer->completionCount(), 1);
    EXPECT_EQ(completer->currentCompletion(), "Wellington, New Zealand");
    EXPECT_LE(completer->maxVisibleItems(), 10);
    QTest::keyClick(completer->popup(), Qt::Key_Down);
    QTest::keyClick(completer->popup(), Qt::Key_Return);
    // Selected besides Oslo, and in the edits as a click puts it.
    EXPECT_TRUE(list->findItems("Wellington, New Zealand", Qt::MatchExactly).front()->isSelected());
    EXPECT_TRUE(list->findItems("Oslo", Qt::MatchExactly).front()->isSelected());
    EXPECT_EQ(FindControl<QLineEdit>(&dialog, kLocation)->text(), "Wellington, New Zealand");
    EXPECT_EQ(FindControl<QLineEdit>(&dialog, kLatitude)->text(), "-41.17");
}

TEST(StationEditorCities, AFolderWithoutCitiesReadsTheShippedOnesAndAChangeWritesItsOwnCopy)
{
    tarvik::test::TempDir shippedDir, dataDir;
    const auto shipped = shippedDir / "CITY.DAT";
    ASSERT_TRUE(WriteStationSetFile(shipped, Cities()));
    const auto before = tarvik::test::ReadBytes(shipped);
    StationEditor editor(dataDir.path(), shipped);
    EXPECT_TRUE(editor.CitiesReadable());
    EXPECT_TRUE(editor.CityError().empty());
    EXPECT_EQ(editor.Cities().size(), 3u);
    bool written = false;
    ASSERT_TRUE(editor.AddToDatabase({"58.22", "26.43", "57", "Tartu, Estonia"}, &written));
    EXPECT_TRUE(written);
    // The folder's own copy holds the shipped cities and the new one; the
    // program's copy is as it was.
    const auto own = ReadStationSetFile(dataDir / "CITY.DAT");
    ASSERT_TRUE(own);
    EXPECT_EQ(own.value().size(), 4u);
    EXPECT_NE(own.value().Find("Oslo"), nullptr);
    EXPECT_EQ(tarvik::test::ReadBytes(shipped), before);
    // A folder with a CITY.DAT of its own reads that one.
    StationEditor again(dataDir.path(), shipped);
    EXPECT_EQ(again.Cities().size(), 4u);
}

TEST_F(StationDialog, OkAddsTheTypedStationAndKeepsItInTheDefaultSet)
{
    OnNextDialog([](ui::TrackingStationDialog& dialog) {
        FindControl<QLineEdit>(&dialog, kLatitude)->setText("40.4512");
        FindControl<QLineEdit>(&dialog, kLongitude)->setText("14.0500");
        FindControl<QLineEdit>(&dialog, kLocation)->setText("Vesuvio, Italy");
        FindControl<QCheckBox>(&dialog, kUseAsDefault)->setChecked(true);
        FindControl<QPushButton>(&dialog, 1)->click();
    });
    window->HandleCommand(shell::cmd::kAddTrackingStation);
    const auto& stations = window->Tracker().Stations();
    ASSERT_EQ(stations.size(), 2u);
    EXPECT_EQ(stations[1].name, "Vesuvio");
    EXPECT_NEAR(stations[1].latitude, 40.752, 1e-4);
    EXPECT_NEAR(stations[1].longitude, 14.0833, 1e-4);
    auto& defaults = frame.Resources().defaultStations;
    ASSERT_TRUE(defaults);
    EXPECT_DOUBLE_EQ(defaults->Find("Vesuvio")->latitude, 40.4512);
    EXPECT_EQ(frame.pauses, 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "TRK-STN.DAT"));

    // With a default set the box starts checked, so OK keeps it; unchecked, OK drops it.
    OnNextDialog([](ui::TrackingStationDialog& dialog) {
        EXPECT_TRUE(FindControl<QCheckBox>(&dialog, kUseAsDefault)->isChecked());
        Select(dialog, {"Oslo", "Wellington, New Zealand"});
        FindControl<QPushButton>(&dialog, 1)->click();
    });
    window->HandleCommand(shell::cmd::kAddTrackingStation);
    EXPECT_EQ(window->Tracker().Stations().size(), 4u);
    EXPECT_EQ(window->Tracker().Stations()[3].name, "Wellington");
    EXPECT_EQ(defaults->size(), 3u);
    OnNextDialog([](ui::TrackingStationDialog& dialog) {
        FindControl<QCheckBox>(&dialog, kUseAsDefault)->setChecked(false);
        FindControl<QPushButton>(&dialog, 1)->click();
    });
    window->HandleCommand(shell::cmd::kAddTrackingStation);
    EXPECT_FALSE(defaults);
}

TEST_F(StationDialog, MapButtonPicksTheNextClickAndEscapeCancels)
{
    OnNextDialog([](ui::TrackingStationDialog& dialog) { FindControl<QPushButton>(&dialog, kMap)->click(); });
    window->HandleCommand(shell::cmd::kAddTrackingStation);
    ASSERT_TRUE(window->InStationPick());
    EXPECT_EQ(window->cursor().shape(), Qt::CrossCursor);
    EXPECT_EQ(frame.pauses, 1); // tracking waits for the click
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(window->InStationPick());
    EXPECT_EQ(frame.pauses, 0);
    EXPECT_EQ(window->Tracker().Stations().size(), 1u);

    OnNextDialog([](ui::TrackingStationDialog& dialog) { FindControl<QPushButton>(&dialog, kMap)->click(); });
    window->HandleCommand(shell::cmd::kAddTrackingStation);
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, QPoint(window->TextPanelWidth() + 200, 200));
    EXPECT_FALSE(window->InStationPick());
    ASSERT_EQ(window->Tracker().Stations().size(), 2u);
    EXPECT_EQ(window->Tracker().Stations()[1].heightM, 0);
    EXPECT_EQ(frame.pauses, 0);
}

TEST_F(StationDialog, ANewMapTakesOnlyTheDefaultStationsThatFit)
{
    StationSet many("Default", 10, 10);
    for (int i = 0; i < 150; ++i)
        many.Insert({"Station " + std::to_string(100 + i), 10.0 + i * 0.1, 20, 0});
    frame.Resources().defaultStations = many;
    ui::MapWindow fresh(frame, frame.Resources(), std::vector{LowSatellite("SAT")}, ProjectionKind::Mercator);
    EXPECT_LE(fresh.Tracker().Stations().size(), 101u);
    EXPECT_GE(fresh.Tracker().Stations().size(), 100u);
}

} // namespace
} // namespace tarvik::map::test
