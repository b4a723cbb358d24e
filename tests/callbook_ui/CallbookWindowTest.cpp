#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "callbook/Callbook.h"
#include "callbook/ui/CallbookCommands.h"
#include "callbook/ui/CallbookDialogs.h"
#include "callbook/ui/LocationMapWindow.h"
#include "map/LocatorTexts.h"
#include "map/MapGeometry.h"
#include "map/ui/PositionReadout.h"
#include "shell/base/CommandIds.h"
#include "shell/base/ControlIds.h"
#include "shell/base/ShellState.h"
#include "shell/ui/FrameWindow.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/TestSupport.h"

namespace tarvik::callbook::ui {
namespace {

namespace fs = std::filesystem;
using test::AnswerNextModal;
using test::ReadText;

/// Types into a dialog's edits (as keys, so the capitals rule applies) and presses OK.
void FillAndAccept(QWidget* dialog, std::vector<std::pair<int, QString>> edits)
{
    for (const auto& [id, text] : edits) {
        auto* edit = shell::FindControl<QLineEdit>(dialog, id);
        // A missing edit leaves only this helper, before OK is pressed; the calling test runs on
        // with the dialog unanswered.
        ASSERT_TRUE(edit) << id;
        // Selecting the old text makes the typed keys replace it instead of adding to it.
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    shell::FindControl<QPushButton>(dialog, 1)->click();
}

// Walks the application's top-level windows. Hidden maps are left out, so a map closed with its OK
// button no longer counts even if the object still exists.
std::vector<LocationMapWindow*> LocationMaps()
{
    std::vector<LocationMapWindow*> maps;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* m = qobject_cast<LocationMapWindow*>(w); m && m->isVisible())
            maps.push_back(m);
    }
    return maps;
}

class Callbook : public ::testing::Test {
protected:
    // The order of these members matters: the working directory is set from the folder, and
    // destruction in reverse takes the frame down first and the folder last.
    test::TempDir dir;
    test::ScopedCurrentDir cwd{dir.path()};
    std::unique_ptr<shell::FrameWindow> frame;

    void SetUp() override
    {
        // The three data files have to exist, though empty, before entries are added to them.
        for (const char* f : {kCallsFileName, kNamesFileName, kAddressesFileName})
            test::WriteText(dir / f, "");
        fs::copy_file(test::DataFile("PREFIXES.DAT"), dir / "PREFIXES.DAT");
        frame = std::make_unique<shell::FrameWindow>(dir.path());
        frame->Start();
        InstallCallbookCommands(*frame);
        frame->State().station.station.SetPosition(59.43, 24.75);
        frame->show();
        // The searches count on these entries: all three calls hold AB, and two names hold SMITH.
        // AddCallbookEntry gives back something that tests false on success.
        for (const auto& e : std::vector<std::array<const char*, 3>>{
                 {"G3ABC", "JOHN A SMITH", "12 HIGH STREET LONDON UK"},
                 {"DL1ABC", "HANS MUELLER", "BERLIN DE"},
                 {"K1ABX", "JOE SMITHERS", "BOSTON MA"}})
            ASSERT_FALSE(AddCallbookEntry(dir.path(), e[0], e[1], e[2]));
    }
    // Runs before the fixture's members are destroyed, so the maps go while the frame is still
    // there, and the next test starts with none on screen.
    void TearDown() override
    {
        for (LocationMapWindow* m : LocationMaps())
            delete m;
    }
    // Types a search text into the dialog of the given command.
    void Search(int command, const QString& typed)
    {
        AnswerNextModal([typed](QWidget* d) { FillAndAccept(d, {{kSearchEditId, typed}}); });
        frame->ExecuteCommand(command);
    }
    int TextWindows() const { return int(frame->MdiArea()->subWindowList().size()); }
};

TEST_F(Callbook, CallSearchListsEveryEntryHoldingTheKeyInANewResultFile)
{
    Search(shell::cmd::kCallSearch, "ab");
    EXPECT_EQ(frame->State().temporaryFileCounter, 1);
    const std::string result = ReadText(dir / "Calls-1");
    EXPECT_EQ(std::count(result.begin(), result.end(), '\n'), 3);
    // The call is padded to 6 characters before the tab, which makes 7 in all, and the entry added
    // first comes first.
    EXPECT_EQ(result.substr(0, 7), "G3ABC \t");
    EXPECT_EQ(TextWindows(), 1);
    EXPECT_TRUE(LocationMaps().empty());

    // The file number runs on across the kinds of search, so these two write Calls-2 and Calls-3.
    Search(shell::cmd::kNameSearch, "smith");
    Search(shell::cmd::kAddressSearch, "nowhere");
    const std::string names = ReadText(dir / "Calls-2");
    EXPECT_EQ(std::count(names.begin(), names.end(), '\n'), 2);
    EXPECT_EQ(ReadText(dir / "Calls-3"), ""); // an empty result still opens its window
    EXPECT_EQ(TextWindows(), 3);
}

TEST_F(Callbook, CallSearchWithoutAHitShowsTheCountryOnAMap)
{
    Search(shell::cmd::kCallSearch, "vk2xyzab"); // 8 characters: the key is VK2XYZ
    EXPECT_EQ(ReadText(dir / "Calls-1"), "");
    // Unlike an empty name or address search, an empty call search opens no text window, though
    // its result file is written.
    EXPECT_EQ(TextWindows(), 0);
    auto maps = LocationMaps();
    ASSERT_EQ(maps.size(), 1u);
    EXPECT_EQ(maps[0]->windowTitle(), "VK2XYZ - Australia");
    // The prefix table writes degrees and minutes, so -23.42 means 23 + 42/60 = 23.7 degrees
    // south.
    EXPECT_NEAR(maps[0]->Latitude(), -23.7, 0.01);
    // A second search leaves the first map open.
    Search(shell::cmd::kCallSearch, "JA1AA");
    maps = LocationMaps();
    EXPECT_EQ(maps.size(), 2u);
    // A call no prefix covers shows nothing.
    Search(shell::cmd::kCallSearch, "QQ1AA");
    EXPECT_EQ(LocationMaps().size(), 2u);
    // Every one of the three searches used up a file number, with or without a map.
    EXPECT_EQ(frame->State().temporaryFileCounter, 3);
}

TEST_F(Callbook, AddCallStoresCapitalsAndStopsOnFilesOutOfStep)
{
    AnswerNextModal([](QWidget* d) {
        EXPECT_EQ(d->objectName(), "ADDCALLDLG");
        EXPECT_EQ(d->windowTitle(), "Callbook Entry");
        FillAndAccept(d, {{kCallEditId, "on4xyzq"}, {kNameEditId, "jan de vries"}, {kAddressEditId, "gent be"}});
    });
    frame->ExecuteCommand(shell::cmd::kAddCall);
    const auto found = SearchCallbook(dir.path(), SearchField::Call, "ON4");
    ASSERT_TRUE(found.ok());
    ASSERT_EQ(found.value().size(), 1u);
    EXPECT_EQ(found.value()[0].call, "ON4XYZ"); // the edit holds 6 characters
    EXPECT_EQ(found.value()[0].name, PadRecord("JAN DE VRIES", kNameLength));

    // 25 blanks are one whole name record, so the names file now holds five records against four
    // calls.
    test::WriteText(dir / kNamesFileName, ReadText(dir / kNamesFileName) + std::string(25, ' '));
    const auto callsBefore = ReadText(dir / kCallsFileName);
    QString seen;
    AnswerNextModal([&seen](QWidget* d) {
        // The message box comes up while OK is being handled, so its answer has to be waiting
        // before the fields are filled in.
        test::ClickInNextMessageBox("OK", &seen);
        FillAndAccept(d, {{kCallEditId, "K1A"}, {kNameEditId, "A"}, {kAddressEditId, "B"}});
    });
    frame->ExecuteCommand(shell::cmd::kAddCall);
    EXPECT_TRUE(seen.contains("NAMES.DAT")) << seen.toStdString();
    EXPECT_TRUE(seen.contains("different numbers")) << seen.toStdString();
    // The entry is refused before anything is added to the calls file.
    EXPECT_EQ(ReadText(dir / kCallsFileName), callsBefore);
}

TEST_F(Callbook, EditCallRewritesTheFoundEntryInPlace)
{
    AnswerNextModal([](QWidget* ask) {
        EXPECT_EQ(ask->objectName(), "CALLSEARCHDLG");
        // The entry dialog opens once the search dialog is accepted, so its answer is set up
        // first.
        AnswerNextModal([](QWidget* entry) {
            auto* name = shell::FindControl<QLineEdit>(entry, kNameEditId);
            EXPECT_EQ(name->text(), "HANS MUELLER             "); // trailing blanks included
            name->clear();
            FillAndAccept(entry, {{kNameEditId, "hans m mueller"}});
        });
        FillAndAccept(ask, {{kSearchEditId, "dl1"}});
    });
    frame->ExecuteCommand(shell::cmd::kEditCall);
    const auto looked = LookUpCallbook(dir.path(), "DL1ABC");
    ASSERT_TRUE(looked.ok() && looked.value());
    // The look-up gives only the last word of the stored HANS M MUELLER, in mixed case.
    EXPECT_EQ(looked.value()->name, "Mueller");
    // Still three entries: the edit overwrote the record and did not append one.
    EXPECT_EQ(CountEntries(dir.path()).value(), 3u);
    const auto byName = SearchCallbook(dir.path(), SearchField::Name, "HANS M");
    ASSERT_EQ(byName.value().size(), 1u);
    EXPECT_EQ(byName.value()[0].call, "DL1ABC");

    // A call that is not in the callbook: no entry dialog, nothing changes.
    const std::string before = ReadText(dir / kNamesFileName);
    bool second = false;
    AnswerNextModal([&second](QWidget* ask) {
        AnswerNextModal([&second](QWidget* d) { second = true; d->close(); }, 300);
        // G3ABCD is one character longer than the stored G3ABC, so no call contains it.
        FillAndAccept(ask, {{kSearchEditId, "G3ABCD"}});
    });
    frame->ExecuteCommand(shell::cmd::kEditCall);
    // Waits longer than the 300 given with the pending answer, so that a late entry dialog would
    // still show up in the check.
    QTest::qWait(400);
    EXPECT_FALSE(second);
    EXPECT_EQ(ReadText(dir / kNamesFileName), before);
}

TEST_F(Callbook, LocationMapDrawsThePositionAndTheStation)
{
    LocationMapWindow* map = OpenLocationMap(*frame, "Test", 0, 0);
    ASSERT_TRUE(map->isVisible());
    EXPECT_EQ(map->size(), QSize(620, 410));
    EXPECT_EQ(map->pos(), QPoint(3, 58));
    // Centred, with 5 pixels below it: left 310 - 30 = 280, top 410 - 29 = 381, height 24.
    EXPECT_EQ(map->OkButton()->geometry(), QRect(620 / 2 - 30, 410 - 29, 60, 24));
    EXPECT_EQ(shell::ControlId(map->OkButton()), kLocationOkId);
    const QImage& image = map->MapImage();
    // Latitude 0, longitude 0: the centre of the whole-world map, on the equator.
    const auto centre = map->ScreenPointOf(0, 0);
    ASSERT_TRUE(centre);
    EXPECT_EQ(centre->x(), 620 / 2);
    EXPECT_EQ(centre->y(), 410 / 2);
    const QRgb red = qRgb(255, 0, 0);
    // Counts red pixels in a 17 by 17 square around the position. Together with the centre pixel
    // that is not red, this tells a ring from a filled disc.
    int redOnRing = 0;
    for (int dx = -8; dx <= 8; ++dx)
        for (int dy = -8; dy <= 8; ++dy)
            redOnRing += image.pixel(centre->x() + dx, centre->y() + dy) == red;
    EXPECT_GT(redOnRing, 20);
    EXPECT_NE(image.pixel(*centre), red); // not filled
    const auto station = map->ScreenPointOf(59.43, 24.75);
    ASSERT_TRUE(station);
    EXPECT_EQ(image.pixel(*station), qRgb(0, 128, 0));
    EXPECT_EQ(image.pixel(station->x() + 3, station->y() + 3), qRgb(0, 128, 0));

    // A click re-centres the map there.
    const auto tokyo = map->ScreenPointOf(35.7, 139.7);
    ASSERT_TRUE(tokyo);
    QTest::mouseClick(map, Qt::LeftButton, {}, *tokyo);
    // The map keeps its centre in radians; 57.29578 turns it into degrees.
    EXPECT_NEAR(map->Geometry().centreLon * 57.29578, 139.7, 1.0);
    map->MapImage();
    ASSERT_TRUE(map->ScreenPointOf(35.7, 139.7));
    EXPECT_NEAR(map->ScreenPointOf(35.7, 139.7)->x(), 310, 2);

    // An odd width shows the whole-number division: 401 / 2 - 30 puts the button at 170.
    map->resize(401, 300);
    EXPECT_EQ(map->OkButton()->geometry(), QRect(401 / 2 - 30, 300 - 29, 60, 24));
    EXPECT_EQ(map->MapImage().size(), QSize(401, 300));
    map->OkButton()->click();
    QApplication::processEvents();
    EXPECT_TRUE(LocationMaps().empty());
}

/// Pixels of a colour (within `tolerance` in each component: text is drawn smoothed).
int CountColour(const QImage& image, const QRect& r, QRgb colour, int tolerance = 0)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            n += std::abs(qRed(p) - qRed(colour)) <= tolerance && std::abs(qGreen(p) - qGreen(colour)) <= tolerance
                    && std::abs(qBlue(p) - qBlue(colour)) <= tolerance
                ? 1
                : 0;
        }
    return n;
}

TEST_F(Callbook, LocationMapShowsThePositionReadoutWhileTheRightButtonIsHeld)
{
    LocationMapWindow* map = OpenLocationMap(*frame, "Test", 0, 0);
    map->MapImage();
    const QRect box = map::ui::ReadoutBox(map->width(), 0);
    EXPECT_EQ(box, QRect(620 / 2 - 174, 6, 348, 40));
    const auto tokyo = map->ScreenPointOf(35.7, 139.7);
    ASSERT_TRUE(tokyo);
    QTest::mousePress(map, Qt::RightButton, {}, *tokyo);
    QTest::mouseMove(map, *tokyo + QPoint(2, 2));
    const QImage shown = map->grab().toImage();
    EXPECT_GT(CountColour(shown, box, qRgb(192, 192, 192)), 5000);
    EXPECT_GT(CountColour(shown, box, qRgb(255, 0, 0), 40), 40); // locator, distance, azimuth
    EXPECT_GT(CountColour(shown, box, qRgb(0, 128, 0), 40), 40); // latitude and longitude
    QTest::mouseRelease(map, Qt::RightButton, {}, *tokyo);
    EXPECT_LT(CountColour(map->grab().toImage(), box, qRgb(0, 128, 0), 40), 5);
}

TEST_F(Callbook, LocationMapZoomsInToADraggedRectangleAndOut)
{
    LocationMapWindow* map = OpenLocationMap(*frame, "Test", 35.7, 139.7);
    map->SetScreenWidth(1920);
    map->MapImage();
    auto* zoomIn = shell::FindControl<QPushButton>(map, kLocationZoomInId);
    auto* zoomOut = shell::FindControl<QPushButton>(map, kLocationZoomOutId);
    ASSERT_TRUE(zoomIn && zoomOut);
    // Beside "OK", which keeps its place.
    EXPECT_EQ(map->OkButton()->geometry(), QRect(620 / 2 - 30, 410 - 29, 60, 24));
    EXPECT_LT(zoomIn->geometry().right(), map->OkButton()->x());
    EXPECT_GT(zoomOut->x(), map->OkButton()->geometry().right());
    EXPECT_EQ(zoomIn->y(), 410 - 29);

    // Escape gives the zoom mode up without changing anything.
    zoomIn->click();
    EXPECT_TRUE(map->InZoomMode());
    QTest::keyClick(map, Qt::Key_Escape);
    EXPECT_FALSE(map->InZoomMode());
    EXPECT_TRUE(map->isVisible());

    // A rectangle from 45 N 125 E to 25 N 150 E becomes the map.
    const auto from = map->ScreenPointOf(45, 125), to = map->ScreenPointOf(25, 150);
    ASSERT_TRUE(from && to);
    zoomIn->click();
    QTest::mousePress(map, Qt::LeftButton, {}, *from);
    QTest::mouseMove(map, *to);
    QTest::mouseRelease(map, Qt::LeftButton, {}, *to);
    EXPECT_FALSE(map->InZoomMode());
    const double w = 620, rw = to->x() - from->x();
    EXPECT_NEAR(map->Geometry().zoom, w / rw, 1e-9);
    EXPECT_NEAR(map->Geometry().centreLon * 57.29578, 137.5, 0.5);
    EXPECT_NEAR(map->Geometry().centreLat * 57.29578, 35, 0.5);
    map->MapImage();
    const auto tokyo = map->ScreenPointOf(35.7, 139.7);
    ASSERT_TRUE(tokyo);
    EXPECT_NEAR(tokyo->x(), 310 + 2.2 / 25 * 620, 8); // Tokyo near the middle, the circle drawn there
    EXPECT_GT(CountColour(map->MapImage(), QRect(*tokyo - QPoint(9, 9), QSize(19, 19)), qRgb(255, 0, 0)), 20);
    // Neither the readout nor a click leaves the zoomed map.
    QTest::mousePress(map, Qt::RightButton, {}, *tokyo);
    EXPECT_TRUE(map->ReadoutShown());
    QTest::mouseRelease(map, Qt::RightButton, {}, *tokyo);

    // The zoom stops at the limit of the screen: 35840 / 1920, rounded.
    zoomIn->click();
    QTest::mousePress(map, Qt::LeftButton, {}, QPoint(300, 200));
    QTest::mouseMove(map, QPoint(302, 201));
    QTest::mouseRelease(map, Qt::LeftButton, {}, QPoint(302, 201));
    EXPECT_EQ(map->Geometry().zoom, 19.0);

    zoomOut->click();
    EXPECT_EQ(map->Geometry().zoom, 1.0);
    EXPECT_EQ(map->Geometry().centreLat, 0.0);
}

} // namespace
} // namespace tarvik::callbook::ui
