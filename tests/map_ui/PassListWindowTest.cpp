// "Upcoming passes": its rows are the passes `tarvik-cli passes` lists for the
// same time, station and orbit model; a pass in progress at a date set in
// the map is highlighted and counts down as the map's clock runs; a double
// click opens the sky plot of that pass; it copies and prints the rows as
// shown.

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMimeData>
#include <QPrinter>
#include <QProcess>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <cmath>
#include <filesystem>

#include "map/ui/DateDialog.h"
#include "map/ui/MapWindow.h"
#include "map/ui/PassListCommands.h"
#include "map/ui/PassListModel.h"
#include "map/ui/PassListWindow.h"
#include "map/ui/SkyPlotWindow.h"
#include "map/ui/StationControlCommands.h"
#include "map/ui/TextTrackerWindow.h"
#include "map/ui/TrackerCommands.h"
#include "orbit/Sgp4Companion.h"
#include "shell/base/CommandIds.h"
#include "shell/base/ControlIds.h"
#include "shell/core/SettingsFile.h"
#include "tests/cli/CliRun.h"
#include "tests/map_ui/MapTestFrame.h"
#include "tests/support/TestSupport.h"

namespace tarvik::map::ui {
namespace {

namespace fs = std::filesystem;

/// 21 January 2018, 12:00:00 UTC: the shipped elements are a few days old.
const UnixSeconds kNoon = ToUnixSeconds({2018, 1, 21, 12, 0, 0, 0});

std::string Iso(UnixSeconds t)
{
    return QDateTime::fromSecsSinceEpoch(qint64(t), Qt::UTC).toString(Qt::ISODate).toStdString();
}

UnixSeconds FromIso(const QString& iso)
{
    return double(QDateTime::fromString(iso, Qt::ISODate).toSecsSinceEpoch());
}

/// One pass of `tarvik-cli passes --json`.
struct CliPass {
    QString satellite;
    UnixSeconds aos, max, los;
    double aosAzimuth, maxElevation, losAzimuth;
    bool sunlit, inProgress;
};

/// A frame whose printer is a PDF file.
class PrintingFrame : public test::MapTestFrame {
public:
    QPrinter* ChoosePrinter() override { return printer.get(); }
    std::unique_ptr<QPrinter> printer;
};

class PassList : public ::testing::Test {
protected:
    PassList()
    {
        for (const char* name : {"SATELLIT.DAT", "TARVIK.INI"})
            fs::copy_file(tarvik::test::DataFile(name), dir / name);
        frame.SetDataDirectory(dir.path());
        frame.State().station = *shell::ReadStationSettings(dir / "TARVIK.INI");
    }

    std::vector<CliPass> Cli(std::vector<std::string> args)
    {
        args.insert(args.begin(), {"--dir", dir.path().string(), "passes"});
        args.push_back("--json");
        const tarvik::test::CliRun run = tarvik::test::Cli(args);
        EXPECT_EQ(run.code, 0) << run.err;
        std::vector<CliPass> out;
        for (const QJsonValue& v : QJsonDocument::fromJson(QByteArray::fromStdString(run.out)).array()) {
            const QJsonObject o = v.toObject();
            out.push_back({o["satellite"].toString(), FromIso(o["aos"].toString()), FromIso(o["max"].toString()),
                           FromIso(o["los"].toString()), o["aosAzimuth"].toDouble(), o["maxElevation"].toDouble(),
                           o["losAzimuth"].toDouble(), o["sunlit"].toBool(), o["inProgress"].toBool()});
        }
        return out;
    }

    /// Ticks the window until its rows are those of its clock's instant.
    static void WaitUntilUpToDate(PassListWindow& list)
    {
        QElapsedTimer elapsed;
        elapsed.start();
        list.TimerTick();
        while (!list.UpToDate() && elapsed.elapsed() < 60000) {
            QTest::qWait(5);
            list.TimerTick();
        }
        ASSERT_TRUE(list.UpToDate());
    }

    /// Every row equals the pass tarvik-cli lists from `from`: the same
    /// passes, and for a pass already in view there, the whole pass as
    /// tarvik-cli lists it from its rise.
    void ExpectRowsAreTheCliPasses(const PassListWindow& list, UnixSeconds from, int hours, int minElevation,
                                   const std::vector<std::string>& extra = {})
    {
        std::vector<std::string> args = {"--all", "--from", Iso(from), "--hours", std::to_string(hours), "--min-el",
                                         std::to_string(minElevation)};
        args.insert(args.end(), extra.begin(), extra.end());
        const std::vector<CliPass> cli = Cli(args);
        ASSERT_GT(cli.size(), 10u);
        std::size_t matched = 0, inProgress = 0;
        for (int row = 0; row < list.RowCount(); ++row) {
            const ListedPass& p = list.PassAtRow(row);
            const QString name = list.CellText(row, PassListColumn::Satellite);
            SCOPED_TRACE(name.toStdString() + " " + Iso(p.aos));
            CliPass expected{};
            if (p.aos < from) {
                // In view at the start: the pass from its rise.
                ++inProgress;
                std::vector<std::string> whole = {name.toStdString(), "--from", Iso(p.aos), "--hours", "1"};
                whole.insert(whole.end(), extra.begin(), extra.end());
                const auto fromRise = Cli(whole);
                ASSERT_FALSE(fromRise.empty());
                expected = fromRise.front();
            } else {
                const auto it = std::find_if(cli.begin(), cli.end(), [&](const CliPass& c) {
                    return c.satellite == name && c.aos == p.aos;
                });
                ASSERT_NE(it, cli.end());
                EXPECT_FALSE(it->inProgress);
                expected = *it;
                ++matched;
            }
            EXPECT_EQ(p.aos, expected.aos);
            EXPECT_EQ(p.max, expected.max);
            EXPECT_EQ(p.los, expected.los);
            EXPECT_NEAR(p.aosAzimuth, expected.aosAzimuth, 0.0051);
            EXPECT_NEAR(p.maxElevation, expected.maxElevation, 0.0051);
            EXPECT_NEAR(p.losAzimuth, expected.losAzimuth, 0.0051);
            EXPECT_EQ(p.sunlit, expected.sunlit);
        }
        // And every pass of tarvik-cli is a row: those that rise within the
        // time, and those in view at its start (which tarvik-cli lists from
        // the start, and leaves out when what is left of them is too low).
        const std::size_t rising = std::size_t(std::count_if(cli.begin(), cli.end(), [](const CliPass& c) {
            return !c.inProgress;
        }));
        EXPECT_EQ(matched, rising);
        EXPECT_GT(inProgress, 0u);
        for (const CliPass& c : cli) {
            if (!c.inProgress)
                continue;
            bool found = false;
            for (int row = 0; row < list.RowCount() && !found; ++row)
                found = list.CellText(row, PassListColumn::Satellite) == c.satellite && list.PassAtRow(row).los == c.los
                    && list.PassAtRow(row).aos < from;
            EXPECT_TRUE(found) << c.satellite.toStdString();
            --inProgress;
        }
        if (minElevation == 0) {
            EXPECT_EQ(inProgress, 0u) << "as many in view as tarvik-cli lists";
        }
    }

    ~PassList() override
    {
        for (shell::BaseChildWindow* window : frame.children)
            delete window;
    }

    tarvik::test::TempDir dir;
    PrintingFrame frame;
};

TEST_F(PassList, RowsAreThePassesOfTarvikCliForTheSameTime)
{
    const auto all = DatabaseSatellites(frame);
    ASSERT_EQ(all.size(), 114u);
    PassListWindow list(frame, PassListSource::All, all, nullptr);
    list.SetClock([] { return kNoon; });
    WaitUntilUpToDate(list);
    EXPECT_GT(list.RowCount(), 900);
    ExpectRowsAreTheCliPasses(list, kNoon, 24, 0);

    // The texts: the AOS in local time (UTC+2 in Tallinn) and UTC as the
    // panel shows them, the azimuth and elevation with one decimal.
    list.SortBy(PassListColumn::AosUtc, Qt::AscendingOrder);
    int firstRising = 0;
    while (list.PassAtRow(firstRising).aos < kNoon)
        ++firstRising;
    const ListedPass& p = list.PassAtRow(firstRising);
    const QDateTime aos = QDateTime::fromSecsSinceEpoch(qint64(p.aos), Qt::UTC);
    EXPECT_EQ(list.CellText(firstRising, PassListColumn::AosUtc), aos.toString("dd/MM/yy HH:mm:ss"));
    EXPECT_EQ(list.CellText(firstRising, PassListColumn::AosLocal), aos.addSecs(7200).toString("dd/MM/yy HH:mm:ss"));
    EXPECT_EQ(list.CellText(firstRising, PassListColumn::MaxElevation),
              QString::number(p.maxElevation, 'f', 1) + QChar(0x00B0));

    // A minimum elevation and a shorter look-ahead: the same as tarvik-cli's.
    list.SetMinElevation(20);
    list.SetLookAheadHours(6);
    WaitUntilUpToDate(list);
    ExpectRowsAreTheCliPasses(list, kNoon, 6, 20);
    for (int row = 0; row < list.RowCount(); ++row)
        EXPECT_GE(list.PassAtRow(row).maxElevation, 20);
}

TEST_F(PassList, FollowsTheOrbitModelPreference)
{
    // Sets with their SGP4 terms, from a two-line file.
    for (const char* name : {"SATELLIT.DAT", "SATELLIT.BAK"})
        fs::remove(dir / name);
    ASSERT_EQ(tarvik::test::Cli({"--dir", dir.path().string(), "import", "tle", tarvik::test::Fixture("orbit/sgp4_sets.tle").string()})
                  .code,
              0);
    const UnixSeconds from = ToUnixSeconds({2018, 1, 21, 0, 0, 0, 0});
    PassListWindow list(frame, PassListSource::All, DatabaseSatellites(frame), nullptr);
    list.SetClock([from] { return from; });
    list.SetLookAheadHours(48);
    WaitUntilUpToDate(list);
    std::vector<UnixSeconds> j2;
    for (int row = 0; row < list.RowCount(); ++row)
        j2.push_back(list.PassAtRow(row).aos);

    frame.State().orbitModel = orbit::OrbitModelKind::Sgp4;
    list.UseOrbitModel(orbit::OrbitModelKind::Sgp4, orbit::ReadSgp4CompanionFile(dir.path()));
    WaitUntilUpToDate(list);
    EXPECT_EQ(list.Inputs().model, orbit::OrbitModelKind::Sgp4);
    ExpectRowsAreTheCliPasses(list, from, 48, 0, {"--model", "sgp4"});
    std::vector<UnixSeconds> sgp4;
    for (int row = 0; row < list.RowCount(); ++row)
        sgp4.push_back(list.PassAtRow(row).aos);
    EXPECT_NE(sgp4, j2);
}

TEST_F(PassList, APassInProgressAtADateSetInTheMapIsHighlightedAndCountsDown)
{
    frame.LoadShippedWorld();
    const auto all = DatabaseSatellites(frame);
    MapWindow map(frame, frame.Resources(), all, ProjectionKind::Mercator);
    map.resize(900, 500);
    // Set new date: 21/01/18 12:00:00 (the map is paused there).
    ASSERT_TRUE(SetWindowDate(map, [](DateDialog& dialog) {
        const char* texts[] = {"18", "1", "21", "12", "0", "0"};
        for (int i = 0; i < 6; ++i)
            shell::FindControl<QLineEdit>(&dialog, 101 + i)->setText(texts[i]);
        return true;
    }));
    PassListWindow* list = OpenPassList(frame, PassListSource::Map, MapSatellites(map), &map);
    ASSERT_EQ(list->FollowedMap(), &map);
    // The date set (the hundredths of the old time stay).
    EXPECT_EQ(std::floor(list->Now()), kNoon);
    EXPECT_EQ(list->windowTitle().toStdString(), "Upcoming passes - " + map.windowTitle().toStdString());
    WaitUntilUpToDate(*list);
    ExpectRowsAreTheCliPasses(*list, kNoon, 24, 0);

    // Sorted by the status: the passes in view first, the one that sets first on top.
    list->SortBy(PassListColumn::Status, Qt::AscendingOrder);
    const auto model = list->Table()->model();
    int inView = 0;
    for (int row = 0; row < list->RowCount(); ++row) {
        const ListedPass& p = list->PassAtRow(row);
        const bool now = p.aos <= kNoon && kNoon < p.los;
        EXPECT_EQ(list->RowInProgress(row), now) << row;
        const QVariant background = model->index(row, 0).data(Qt::BackgroundRole);
        EXPECT_EQ(background.isValid() && background.value<QColor>() == PassListModel::InProgressColour(), now);
        if (now) {
            EXPECT_EQ(row, inView) << "passes in view come first";
            ++inView;
        }
    }
    ASSERT_GE(inView, 5);
    const ListedPass first = list->PassAtRow(0);
    const UnixSeconds now = list->Now();
    EXPECT_EQ(list->CellText(0, PassListColumn::Status), "in view, LOS in " + CountdownText(first.los - now));
    EXPECT_LT(first.los, list->PassAtRow(1).los);
    EXPECT_EQ(list->CellText(inView, PassListColumn::Status),
              "AOS in " + CountdownText(list->PassAtRow(inView).aos - now));

    // ">>": the map runs on a second a tick; the row counts down with it.
    map.PressButton(kButtonForward);
    for (int i = 0; i < 7; ++i)
        map.TimerTick();
    list->TimerTick();
    const UnixSeconds later = list->Now();
    EXPECT_EQ(later, now + 7);
    EXPECT_EQ(list->PassAtRow(0).aos, first.aos);
    EXPECT_EQ(list->CellText(0, PassListColumn::Status), "in view, LOS in " + CountdownText(first.los - later));

    // Past its LOS the pass leaves the list; the next one to set is on top.
    ASSERT_TRUE(SetWindowDate(map, [&](DateDialog& dialog) {
        const QDateTime t = QDateTime::fromSecsSinceEpoch(qint64(first.los) + 1, Qt::UTC);
        const int values[] = {t.date().year() % 100, t.date().month(), t.date().day(),
                              t.time().hour(),        t.time().minute(), t.time().second()};
        for (int i = 0; i < 6; ++i)
            shell::FindControl<QLineEdit>(&dialog, 101 + i)->setText(QString::number(values[i]));
        return true;
    }));
    WaitUntilUpToDate(*list);
    for (int row = 0; row < list->RowCount(); ++row)
        EXPECT_FALSE(list->PassAtRow(row).satelliteIndex == first.satelliteIndex && list->PassAtRow(row).aos == first.aos);
    EXPECT_TRUE(list->RowInProgress(0));
}

TEST_F(PassList, FollowingATextTrackerListsThePassesOfTheHomeStation)
{
    // A text tracker shows every row for the home station; its desktop
    // record's first tracking station may be anywhere (the shipped desktop
    // file's is 0 N 0 E).
    const auto all = DatabaseSatellites(frame);
    TextTrackerWindow tracker(frame, frame.Resources(), std::span(all).first(5));
    tracker.Tracker().Stations().front() = {"", 0.0, 0.0, 0.0, kInvisible};
    ASSERT_TRUE(SetWindowDate(tracker, [](DateDialog& dialog) {
        const char* texts[] = {"18", "1", "21", "12", "0", "0"};
        for (int i = 0; i < 6; ++i)
            shell::FindControl<QLineEdit>(&dialog, 101 + i)->setText(texts[i]);
        return true;
    }));
    const orbit::StationInfo home = frame.State().station.station;
    const orbit::StationInfo used = CurrentStationOf(tracker);
    EXPECT_EQ(used.latitude, home.latitude);
    EXPECT_EQ(used.longitude, home.longitude);

    PassListWindow* list = OpenPassList(frame, PassListSource::All, all, &tracker);
    ASSERT_EQ(list->FollowedMap(), &tracker);
    EXPECT_EQ(std::floor(list->Now()), kNoon);
    WaitUntilUpToDate(*list);
    EXPECT_EQ(list->Inputs().station.latitude, home.latitude);
    EXPECT_EQ(list->Inputs().station.longitude, home.longitude);
    ExpectRowsAreTheCliPasses(*list, kNoon, 24, 0);
}

TEST_F(PassList, TheStatusColumnHoldsEveryCountdownToCome)
{
    // Opened when none of its satellites is in view, its columns fit the
    // first rows; the bold countdown of a pass that comes into view later
    // still fits.
    auto five = DatabaseSatellites(frame);
    const std::vector<std::string> names = {"Iss (zarya)", "So-50", "Ao-91", "Fo-29", "Ao-7"};
    std::erase_if(five, [&](const orbit::SatelliteRecord& r) { return std::ranges::count(names, r.name) == 0; });
    ASSERT_EQ(five.size(), 5u);
    UnixSeconds now = ToUnixSeconds({2018, 1, 21, 12, 8, 0, 0});
    PassListWindow* list = OpenPassList(frame, PassListSource::Chosen, five, nullptr);
    list->SetClock([&now] { return now; });
    WaitUntilUpToDate(*list);
    for (int row = 0; row < list->RowCount(); ++row)
        ASSERT_FALSE(list->RowInProgress(row));
    now += 9 * 60;
    WaitUntilUpToDate(*list);
    const auto model = list->Table()->model();
    const int width = list->Table()->columnWidth(int(PassListColumn::Status));
    int inView = 0;
    for (int row = 0; row < list->RowCount(); ++row) {
        const QModelIndex cell = model->index(row, int(PassListColumn::Status));
        const QVariant font = cell.data(Qt::FontRole);
        const QFontMetrics metrics(font.isValid() ? font.value<QFont>() : list->Table()->font());
        EXPECT_LE(metrics.horizontalAdvance(cell.data().toString()), width - 2 * kPassListCellPadding)
            << cell.data().toString().toStdString();
        inView += list->RowInProgress(row);
    }
    EXPECT_GE(inView, 1);
}

TEST_F(PassList, DoubleClickOpensTheSkyPlotOfThatPass)
{
    PassListWindow* list = OpenPassList(frame, PassListSource::All, DatabaseSatellites(frame), nullptr);
    list->SetClock([] { return kNoon; });
    list->resize(1000, 500);
    list->show();
    WaitUntilUpToDate(*list);
    list->SortBy(PassListColumn::MaxElevation, Qt::DescendingOrder);
    // A pass still to come that is not its satellite's next one (the plot
    // shows the next by itself), not so high that the plot's samples 5 s
    // apart miss its top by much; and one in view now.
    const auto laterPass = [&](int row) {
        const ListedPass& p = list->PassAtRow(row);
        if (list->RowInProgress(row) || p.maxElevation > 60)
            return false;
        for (int other = 0; other < list->RowCount(); ++other)
            if (list->PassAtRow(other).satelliteIndex == p.satelliteIndex && list->PassAtRow(other).aos < p.aos)
                return true;
        return false;
    };
    int coming = 0;
    while (!laterPass(coming))
        ++coming;
    int inView = 0;
    while (!list->RowInProgress(inView))
        ++inView;
    for (int row : {coming, inView}) {
        const ListedPass pass = list->PassAtRow(row);
        SCOPED_TRACE(pass.satellite);
        const QModelIndex index = list->Table()->model()->index(row, int(PassListColumn::Satellite));
        QApplication::processEvents(); // the layout of the sorted rows
        list->Table()->scrollTo(index);
        const std::size_t before = frame.children.size();
        const QPoint at = list->Table()->visualRect(index).center();
        ASSERT_TRUE(list->Table()->viewport()->rect().contains(at));
        // A click, then the second click of the double click.
        QTest::mouseClick(list->Table()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->Table()->viewport(), Qt::LeftButton, {}, at);
        ASSERT_EQ(frame.children.size(), before + 1);
        auto* plot = qobject_cast<SkyPlotWindow*>(frame.children.back());
        ASSERT_NE(plot, nullptr);
        EXPECT_EQ(plot->windowTitle(), list->CellText(row, PassListColumn::Satellite) + " - Sky plot");
        ASSERT_TRUE(plot->Pass());
        EXPECT_EQ(plot->Pass()->los, pass.los);
        EXPECT_NEAR(plot->Pass()->maxElevation, pass.maxElevation, 0.5);
        if (row == coming) {
            EXPECT_EQ(plot->Pass()->aos, pass.aos);
            EXPECT_FALSE(plot->Pass()->inProgress);
        } else {
            EXPECT_NEAR(plot->Pass()->aos, pass.aos, 1.0);
            plot->TimerTick();
            EXPECT_TRUE(plot->Live()) << "the satellite's place now";
        }
        delete plot;
        frame.children.pop_back();
    }
}

TEST_F(PassList, CopiesAndPrintsTheRowsAsShown)
{
    PassListWindow* list = OpenPassList(frame, PassListSource::All, DatabaseSatellites(frame), nullptr);
    list->SetClock([] { return kNoon; });
    list->SetLookAheadHours(3);
    list->resize(1000, 400);
    list->show();
    WaitUntilUpToDate(*list);
    list->SortBy(PassListColumn::Satellite, Qt::DescendingOrder);

    // Copy: all rows (nothing selected) as tab-separated text, and a picture.
    ASSERT_TRUE(list->HandleCommand(shell::cmd::kCopy));
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(copied->hasImage());
    const QStringList lines = copied->text().split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), list->RowCount() + 1);
    EXPECT_TRUE(lines[0].startsWith("Satellite\tStatus\tAOS (local)\tAOS (UTC)\tAOS az\tMax el"));
    for (int row = 0; row < list->RowCount(); ++row) {
        QStringList cells;
        for (int c = 0; c < kPassListColumnCount; ++c)
            cells << list->CellText(row, PassListColumn(c));
        EXPECT_EQ(lines[row + 1], cells.join('\t'));
    }
    // Two rows selected: those two.
    list->Table()->selectRow(2);
    list->Table()->selectionModel()->select(list->Table()->model()->index(5, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    list->HandleCommand(shell::cmd::kCopy);
    const QStringList two = QApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(two.size(), 3);
    EXPECT_EQ(two[1], lines[3]);
    EXPECT_EQ(two[2], lines[6]);

    // Print: the title, the clock and every row in the order shown.
    const fs::path pdf = dir / "passes.pdf";
    frame.printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    frame.printer->setOutputFormat(QPrinter::PdfFormat);
    frame.printer->setOutputFileName(QString::fromStdString(pdf.string()));
    ASSERT_EQ(list->CommandEnabled(shell::cmd::kPrint), true);
    ASSERT_TRUE(list->HandleCommand(shell::cmd::kPrint));
    QProcess text;
    text.start(QString::fromStdString(tarvik::test::OutsideProgram("pdftotext")),
               {"-layout", QString::fromStdString(pdf.string()), "-"});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(printed.contains("Upcoming passes - all satellites"));
    EXPECT_TRUE(printed.contains("21/01/18 12:00:00 UTC"));
    qsizetype at = 0;
    for (int row = 0; row < list->RowCount(); ++row) {
        const QString name = list->CellText(row, PassListColumn::Satellite);
        at = printed.indexOf(name, at);
        ASSERT_GE(at, 0) << "row " << row << " " << name.toStdString();
        at += name.size();
        EXPECT_TRUE(printed.contains(list->CellText(row, PassListColumn::AosUtc)));
    }
    EXPECT_EQ(frame.pauses, 0);
}

TEST_F(PassList, TheCommandOffersAllAMapsOrChosenSatellites)
{
    int dialogs = 0;
    PassListCommandSeams seams;
    PassListSource want = PassListSource::All;
    seams.runDialog = [&](PassListDialog& dialog) {
        ++dialogs;
        EXPECT_EQ(frame.pauses, 1) << "tracking waits while the dialog is open";
        EXPECT_EQ(frame.HelpContext(), shell::help::kUpcomingPasses);
        dialog.SetSource(want);
        return true;
    };
    seams.choose = [](const std::vector<orbit::SatelliteRecord>& all) {
        return std::optional(std::vector<orbit::SatelliteRecord>{all[3], all[7]});
    };
    // No map: all satellites, the PC clock and the home station.
    PassListWindow* all = RunUpcomingPasses(frame, seams);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->Source(), PassListSource::All);
    EXPECT_EQ(all->Satellites().size(), 114u);
    EXPECT_EQ(all->FollowedMap(), nullptr);
    EXPECT_NEAR(all->Now(), QDateTime::currentMSecsSinceEpoch() / 1000.0, 5);
    EXPECT_EQ(all->Inputs().station.latitude, frame.State().station.station.latitude);
    EXPECT_EQ(all->ActiveHelpContext(), shell::help::kUpcomingPasses);

    // With a map: its satellites (not the sun), its clock and station.
    frame.State().displayPreferences.sunTerminator = true;
    auto satellites = DatabaseSatellites(frame);
    satellites.resize(5);
    auto* map = new MapWindow(frame, frame.Resources(), satellites, ProjectionKind::Hammer);
    frame.currentMap = map;
    ASSERT_EQ(map->Tracker().Count(), 6);
    want = PassListSource::Map;
    PassListWindow* ofMap = RunUpcomingPasses(frame, seams);
    ASSERT_NE(ofMap, nullptr);
    EXPECT_EQ(ofMap->Satellites().size(), 5u);
    EXPECT_EQ(ofMap->FollowedMap(), map);
    // A satellite added to the map joins the list.
    ASSERT_TRUE(map->AddSatellite(DatabaseSatellites(frame)[9]));
    ofMap->TimerTick();
    EXPECT_EQ(ofMap->Satellites().size(), 6u);
    EXPECT_EQ(ofMap->Inputs().satellites.size(), 6u);

    want = PassListSource::Chosen;
    PassListWindow* chosen = RunUpcomingPasses(frame, seams);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->Satellites().size(), 2u);
    EXPECT_EQ(chosen->windowTitle(), "Upcoming passes - 2 satellites");
    EXPECT_EQ(dialogs, 3);
    EXPECT_EQ(frame.pauses, 0);

    // The map closes: the list goes on with the PC clock and the home station.
    delete map;
    frame.currentMap = nullptr;
    ofMap->TimerTick();
    EXPECT_EQ(ofMap->FollowedMap(), nullptr);
    EXPECT_NEAR(ofMap->Now(), QDateTime::currentMSecsSinceEpoch() / 1000.0, 5);
    EXPECT_EQ(ofMap->Satellites().size(), 6u);
    for (shell::BaseChildWindow* w : frame.children)
        delete w;
    frame.children.clear();
}

} // namespace
} // namespace tarvik::map::ui
