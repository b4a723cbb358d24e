// The pass list in TARVIK.CFG through the real frame: written at exit, it
// comes back the same (satellites, filter, look-ahead, sorting and the map it
// follows) and writes the same bytes again; a damaged record keeps what was
// read before it and says so.

#include <QApplication>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QTableView>
#include <gtest/gtest.h>

#include "map/ui/MapResources.h"
#include "map/ui/MapWindow.h"
#include "map/ui/MapWindowRecordAccess.h"
#include "map/ui/PassListCommands.h"
#include "map/ui/PassListWindow.h"
#include "shell/base/DesktopRegistry.h"
#include "shell/ui/DesktopFileStore.h"
#include "shell/ui/FrameWindow.h"
#include "tests/support/TestSupport.h"

namespace tarvik::map::ui {
namespace {

namespace fs = std::filesystem;

std::unique_ptr<shell::FrameWindow> MakeFrame(const fs::path& dir, std::vector<QString>* reports = nullptr)
{
    auto frame = std::make_unique<shell::FrameWindow>(dir);
    frame->SetTimerStarter([f = frame.get()] { return f->startTimer(3600 * 1000); });
    shell::RegisterShellDesktopTypes(*frame);
    RegisterMapDesktopTypes(*frame);
    RegisterPassListDesktopType(*frame);
    auto store = std::make_unique<shell::DesktopFileStore>();
    store->SetErrorReporter([reports](shell::FrameServices&, const QString& message) {
        if (reports)
            reports->push_back(message);
    });
    frame->SetDesktopStore(std::move(store));
    return frame;
}

MapWindow* OpenMap(shell::FrameWindow& frame, std::span<const orbit::SatelliteRecord> satellites)
{
    auto* map = new MapWindow(frame, MapResourcesOf(frame), satellites, ProjectionKind::Mercator);
    map->SetLocalClock([] { return orbit::CalendarTime{2018, 1, 21, 12, 0, 0, 0}; });
    frame.AddChildWindow(map)->setGeometry(0, 0, 500, 300);
    return map;
}

std::vector<std::string> Names(const PassListWindow& list)
{
    std::vector<std::string> out;
    for (const auto& r : list.Satellites())
        out.push_back(r.name);
    return out;
}

struct ListSummary {
    PassListSource source;
    std::vector<std::string> names;
    int minElevation, lookAhead, sortColumn;
    Qt::SortOrder order;
    int followed; ///< index among the frame's windows, -1 none
    QRect place;
    friend bool operator==(const ListSummary&, const ListSummary&) = default;
};

std::vector<ListSummary> Lists(shell::FrameWindow& frame)
{
    std::vector<ListSummary> out;
    const auto children = frame.ChildWindows();
    for (shell::BaseChildWindow* child : children) {
        auto* list = qobject_cast<PassListWindow*>(child);
        if (!list)
            continue;
        list->TimerTick(); // takes up the map it follows
        const auto at = std::find(children.begin(), children.end(), list->FollowedMap());
        const QHeaderView* header = list->Table()->horizontalHeader();
        out.push_back({list->Source(), Names(*list), list->MinElevation(), list->LookAheadHours(),
                       header->sortIndicatorSection(), header->sortIndicatorOrder(),
                       at == children.end() ? -1 : int(at - children.begin()), list->parentWidget()->geometry()});
    }
    return out;
}

class PassListDesktop : public ::testing::Test {
protected:
    PassListDesktop() : cwd(dir.path())
    {
        fs::copy_file(test::DataFile("SATELLIT.DAT"), dir / "SATELLIT.DAT");
    }

    /// A map and three lists: the map's (filtered, sorted by elevation),
    /// three chosen satellites (no map), and all satellites (following the map).
    std::unique_ptr<shell::FrameWindow> Desktop()
    {
        auto frame = MakeFrame(dir.path(), &reports);
        frame->show();
        frame->resize(780, 580);
        all = DatabaseSatellites(*frame);
        MapWindow* map = OpenMap(*frame, std::span(all).first(6));
        PassListWindow* ofMap = OpenPassList(*frame, PassListSource::Map, MapSatellites(*map), map);
        ofMap->SetMinElevation(5);
        ofMap->SetLookAheadHours(12);
        ofMap->SortBy(PassListColumn::MaxElevation, Qt::DescendingOrder);
        ofMap->parentWidget()->setGeometry(30, 40, 600, 260);
        PassListWindow* chosen =
            OpenPassList(*frame, PassListSource::Chosen, {all[10], all[20], all[30]}, nullptr);
        chosen->SetLookAheadHours(48);
        chosen->SortBy(PassListColumn::Satellite, Qt::AscendingOrder);
        chosen->parentWidget()->setGeometry(60, 80, 560, 240);
        OpenPassList(*frame, PassListSource::All, all, map)->parentWidget()->setGeometry(90, 120, 620, 300);
        QApplication::processEvents();
        return frame;
    }

    test::TempDir dir;
    test::ScopedCurrentDir cwd;
    std::vector<orbit::SatelliteRecord> all;
    std::vector<QString> reports;
};

TEST_F(PassListDesktop, ExitAndStartAgainGiveTheSameListsAndTheSameBytes)
{
    std::vector<ListSummary> before;
    {
        auto frame = Desktop();
        before = Lists(*frame);
        frame->Start();
        ASSERT_TRUE(frame->close());
    }
    ASSERT_EQ(before.size(), 3u);
    EXPECT_EQ(before[0].followed, 0);
    EXPECT_EQ(before[1].followed, -1);
    EXPECT_EQ(before[2].followed, 0);
    const auto written = test::ReadBytes(dir / "TARVIK.CFG");

    auto again = MakeFrame(dir.path(), &reports);
    again->show();
    again->Start();
    QApplication::processEvents();
    EXPECT_TRUE(reports.empty());
    // Before the first tick the lists still hold the place of their map.
    EXPECT_EQ(shell::DesktopFileStore::DesktopBytes(*again), written);
    EXPECT_EQ(Lists(*again), before);
    const auto lists = again->findChildren<PassListWindow*>();
    ASSERT_EQ(lists.size(), 3);
    EXPECT_EQ(lists[2]->Satellites().size(), 114u);
    EXPECT_EQ(shell::DesktopFileStore::DesktopBytes(*again), written);
    ASSERT_TRUE(again->close());
    EXPECT_EQ(test::ReadBytes(dir / "TARVIK.CFG"), written);
}

TEST_F(PassListDesktop, DamagedRecordsKeepWhatWasReadAndSaySo)
{
    std::vector<std::uint8_t> good, withoutList;
    std::size_t recordAt = 0;
    {
        auto frame = MakeFrame(dir.path());
        all = DatabaseSatellites(*frame);
        MapWindow* map = OpenMap(*frame, std::span(all).first(2));
        withoutList = shell::DesktopFileStore::DesktopBytes(*frame);
        PassListWindow* list = OpenPassList(*frame, PassListSource::Chosen, {all[4], all[5]}, map);
        good = shell::DesktopFileStore::DesktopBytes(*frame);
        stream::ByteWriter own;
        list->StoreDesktop(own);
        recordAt = good.size() - own.bytes().size();
    }
    const auto patched = [&](std::size_t offset, std::initializer_list<std::uint8_t> bytes) {
        auto b = good;
        std::size_t i = recordAt + offset;
        for (std::uint8_t v : bytes)
            b[i++] = v;
        return b;
    };
    const auto cut = [&](std::size_t n) { return std::vector<std::uint8_t>(good.begin(), good.begin() + long(n)); };
    // The second name, as it is stored, replaced by one the database does not hold.
    const std::string second = all[5].name;
    std::vector<std::uint8_t> unknownName = good;
    std::fill(unknownName.end() - long(second.size()), unknownName.end(), std::uint8_t('Q'));

    struct Case {
        std::string name;
        std::vector<std::uint8_t> bytes;
        int windowsBack;
        bool message;
        std::size_t satellites = 0; ///< of the list, when it comes back
    };
    const std::vector<Case> cases = {
        {"the whole file", good, 2, false, 2},
        {"a file of the time before the list", withoutList, 1, false},
        {"source 4", patched(0, {4, 0}), 1, true},
        {"followed map -2", patched(2, {0xFE, 0xFF}), 1, true},
        {"followed map 30 (no such window)", patched(2, {30, 0}), 2, false, 2},
        {"minimum elevation 91", patched(4, {91, 0}), 1, true},
        {"look-ahead 0", patched(6, {0, 0}), 1, true},
        {"look-ahead 169", patched(6, {169, 0}), 1, true},
        {"sort column 11", patched(8, {11, 0}), 1, true},
        {"sort order 2", patched(10, {2, 0}), 1, true},
        {"satellite count 2001", patched(12, {0xD1, 0x07}), 1, true},
        {"satellite count -1", patched(12, {0xFF, 0xFF}), 1, true},
        {"satellite count 3, two names there", patched(12, {3, 0}), 1, true},
        {"name length past the end", patched(14, {0xFF, 0x00}), 1, true},
        {"empty name", patched(14, {0, 0}), 1, true},
        {"cut in the record", cut(recordAt + 9), 1, true},
        {"cut in a name", cut(good.size() - 1), 1, true},
        {"a satellite gone from the database", unknownName, 2, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::WriteBytes(dir / "TARVIK.CFG", c.bytes);
        std::vector<QString> seen;
        auto frame = MakeFrame(dir.path(), &seen);
        frame->Start();
        EXPECT_EQ(int(frame->ChildWindows().size()), c.windowsBack);
        EXPECT_EQ(seen.size(), c.message ? 1u : 0u);
        const auto lists = frame->findChildren<PassListWindow*>();
        if (c.windowsBack == 2) {
            ASSERT_EQ(lists.size(), 1);
            EXPECT_EQ(lists.front()->Satellites().size(), c.satellites);
        }
        EXPECT_EQ(test::ReadBytes(dir / "TARVIK.CFG"), c.bytes);
    }
}

} // namespace
} // namespace tarvik::map::ui
