// Commands 225, 239, 265 and 229 through the registry with scripted dialogs.

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QCheckBox>
#include <QRadioButton>

#include "orbit/ElementImport.h"
#include "orbit/OrbitModel.h"
#include "orbit/SatelliteState.h"
#include "orbit/TimeUtil.h"
#include "orbit/ui/SatelliteSelectionDialog.h"
#include "orbit/ui/SelectionList.h"
#include "orbit/ui/SelectionWindowHooks.h"
#include "tests/orbit_ui/CommandTestSupport.h"

using namespace tarvik;
using namespace tarvik::orbit;
using namespace tarvik::orbit::ui;
using namespace tarvik::orbit::ui::test;

namespace {

SatelliteRecord Geostationary(const std::string& name, double meanAnomaly, double epoch = 18020.5)
{
    KeplerElements e;
    e.epoch = epoch;
    e.meanMotion = 1.00273791;
    e.inclination = 0.05;
    e.eccentricity = 0.0001;
    e.meanAnomaly = meanAnomaly;
    return NewElementRecord(name, e);
}

QStringList Rows(const QDialog& dialog)
{
    QStringList rows;
    const auto* list = static_cast<const SatelliteSelectionDialog&>(dialog).List();
    for (int i = 0; i < list->count(); ++i)
        rows << list->item(i)->text();
    return rows;
}

std::vector<int> Selected(const QDialog& dialog)
{
    return static_cast<const SatelliteSelectionDialog&>(dialog).SelectedRows();
}

void SelectOnly(QDialog& dialog, std::initializer_list<int> rows)
{
    QListWidget* list = static_cast<SatelliteSelectionDialog&>(dialog).List();
    list->clearSelection();
    for (int row : rows)
        list->item(row)->setSelected(true);
}

/// The station longitude under which the geostationary satellite at mean
/// anomaly 0 stands at the bench's clock.
double LongitudeUnderGeo(const CommandBench& bench)
{
    OrbitModel model(Geostationary("probe", 0));
    return ComputeSatelliteState(model, bench.clock, StationInfo{}).subLon;
}

} // namespace

TEST(SelectionCommands, SelectActiveMarksVisibleSatellitesAndPicksTheFirstSelected)
{
    CommandBench bench;
    bench.frame().State().station.station.SetPosition(0, LongitudeUnderGeo(bench));
    bench.WriteList({Geostationary("Geo-east", 0), Geostationary("Geo-west", 180), Geostationary("Hidden", 90)});
    bench.frame().SetActiveSatellite(bench.List()[2]); // Geo-west
    bench.script.push_back([](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), "SATELLITEDLG");
        // (the sun's mark depends on the hour)
        EXPECT_TRUE(Rows(dialog).value(0).startsWith(" sun"));
        EXPECT_EQ(Rows(dialog).mid(1), (QStringList{QString::fromUtf8("Geo-east ¤"), "Geo-west", "Hidden"}));
        EXPECT_EQ(Selected(dialog), std::vector<int>{2}); // the active satellite
        SelectOnly(dialog, {3, 1});
        return static_cast<int>(QDialog::Accepted);
    });
    bench.Run(225);
    EXPECT_EQ(bench.seen[0].helpContext, 40003);
    EXPECT_TRUE(bench.seen[0].trackingPaused);
    EXPECT_EQ(bench.frame().ActiveSatellite()->name, "Geo-east"); // first in list order

    // Quick select: plain names, Cancel leaves the active satellite.
    bench.script.push_back([](QDialog& dialog) {
        EXPECT_EQ(Rows(dialog), (QStringList{" sun", "Geo-east", "Geo-west", "Hidden"}));
        EXPECT_EQ(Selected(dialog), std::vector<int>{1});
        return static_cast<int>(QDialog::Rejected);
    });
    bench.Run(239);
    EXPECT_EQ(bench.frame().ActiveSatellite()->name, "Geo-east");
}

TEST(SelectionCommands, ALineUnderTheListTellsWhatItsMarksMean)
{
    struct Case {
        int command;
        const char* legend; // UTF-8
    };
    const Case cases[] = {
        {225, "¤  in view now      (decayed)  orbit has come down      (*)  elements older than 30 days"},
        {239, "(*)  elements older than 30 days"},
    };
    for (const Case& c : cases) {
        CommandBench bench;
        bench.WriteList({Geostationary("Geo-east", 0)});
        QString legend;
        bench.script.push_back([&legend](QDialog& dialog) {
            legend = static_cast<SatelliteSelectionDialog&>(dialog).Legend();
            EXPECT_EQ(dialog.findChild<QLabel*>("SelectionLegend")->isVisibleTo(&dialog), !legend.isEmpty());
            return static_cast<int>(QDialog::Rejected);
        });
        bench.Run(c.command);
        EXPECT_EQ(legend, QString::fromUtf8(c.legend)) << c.command;
    }
    // The delete command's mark counts the days asked for; none asked, none told.
    EXPECT_EQ(SelectionLegend(false, 90), "(*)  elements older than 90 days");
    EXPECT_EQ(SelectionLegend(false, 0), "");
}

TEST(SelectionCommands, CriteriaFilterTheListForTheActiveMapsStation)
{
    CommandBench bench;
    const double under = LongitudeUnderGeo(bench);
    bench.frame().State().station.station.SetPosition(0, under + 180); // sees Geo-west only
    bench.WriteList({Geostationary("Geo-east", 0), Geostationary("Geo-west", 180)});

    const auto criteriaStep = [](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), "SATCRITERIADLG");
        qobject_cast<QRadioButton*>(FindControl(&dialog, 107))->setChecked(true); // visible only
        qobject_cast<QCheckBox*>(FindControl(&dialog, 101))->setChecked(true);     // and not the sun
        SetField(dialog, 111, "100000");
        return static_cast<int>(QDialog::Accepted);
    };
    bench.script.push_back(criteriaStep);
    bench.script.push_back([](QDialog& dialog) {
        EXPECT_EQ(Rows(dialog), QStringList{QString::fromUtf8("Geo-west ¤")});
        EXPECT_EQ(Selected(dialog), std::vector<int>{0}); // no active satellite: the first
        return static_cast<int>(QDialog::Accepted);
    });
    bench.Run(265);
    ASSERT_EQ(bench.seen.size(), 2u);
    EXPECT_EQ(bench.seen[0].helpContext, 40016);
    EXPECT_EQ(bench.seen[1].helpContext, 40003);
    EXPECT_EQ(bench.frame().ActiveSatellite()->name, "Geo-west");

    // With a map window active, its tracking station decides.
    SelectionHooks(bench.frame().State()).activeMapStation = [under] {
        StationInfo station;
        station.SetPosition(0, under);
        return std::optional<StationInfo>(station);
    };
    bench.script.push_back(criteriaStep);
    bench.script.push_back([](QDialog& dialog) {
        EXPECT_EQ(Rows(dialog), QStringList{QString::fromUtf8("Geo-east ¤")});
        return static_cast<int>(QDialog::Rejected);
    });
    bench.Run(265);
    // ...only for this command: the user's station is untouched.
    EXPECT_NEAR(bench.frame().State().station.station.longitude, under + 180, 1e-9);

    // Cancel in the criteria dialog ends the command.
    bench.script.push_back([](QDialog&) { return static_cast<int>(QDialog::Rejected); });
    bench.Run(265);
}

TEST(SelectionCommands, WindowButtonsGoThroughTheHooksWithTheFirstSelectedActive)
{
    CommandBench bench;
    bench.WriteList({Geostationary("A", 0), Geostationary("B", 90), Geostationary("C", 180)});
    int projection = 0;
    std::vector<std::string> names;
    bool oneWindow = false;
    SelectionWindowHooks& hooks = SelectionHooks(bench.frame().State());
    hooks.openMaps = [&](int p, const std::vector<SatelliteRecord>& sats, bool one) {
        projection = p;
        oneWindow = one;
        for (const SatelliteRecord& r : sats)
            names.push_back(r.name);
        EXPECT_EQ(bench.frame().ActiveSatellite()->name, sats.front().name);
    };
    bench.script.push_back([](QDialog& dialog) {
        EXPECT_TRUE(FindControl(&dialog, 108)->isEnabled());
        EXPECT_FALSE(FindControl(&dialog, 115)->isEnabled()); // no text tracker hook
        SelectOnly(dialog, {3, 2});
        qobject_cast<QCheckBox*>(FindControl(&dialog, 113))->setChecked(false);
        static_cast<QAbstractButton*>(FindControl(&dialog, 108))->click(); // Hammer
        return dialog.result();
    });
    bench.Run(239);
    EXPECT_EQ(projection, 4);
    EXPECT_EQ(names, (std::vector<std::string>{"B", "C"}));
    EXPECT_FALSE(oneWindow);
    EXPECT_EQ(bench.frame().ActiveSatellite()->name, "B");
}

TEST(SelectionCommands, DeleteOldSatellitesPreselectsMarkedSetsAndKeepsTheSun)
{
    CommandBench bench; // today 2018-01-21
    bench.WriteList({Geostationary("Fresh", 0, 18015.0), Geostationary("Old", 0, 17300.0),
                     Geostationary("Older", 0, 99100.0)});
    bench.frame().SetActiveSatellite(bench.List()[*bench.List().Find("Old")]);
    const auto before = tarvik::test::ReadBytes(bench.dir() / "SATELLIT.DAT");
    bench.script.push_back([](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), "DELOLDSATDLG");
        EXPECT_EQ(Field(dialog, 102), "0");
        SetField(dialog, 102, "30");
        return static_cast<int>(QDialog::Accepted);
    });
    bench.script.push_back([](QDialog& dialog) {
        EXPECT_EQ(Rows(dialog), (QStringList{" sun", "Fresh", "Old  (*)", "Older  (*)"}));
        EXPECT_EQ(Selected(dialog), (std::vector<int>{2, 3}));
        QListWidget* list = static_cast<SatelliteSelectionDialog&>(dialog).List();
        list->item(0)->setSelected(true); // the sun is never deleted
        for (int id : {105, 115, 110})
            EXPECT_FALSE(FindControl(&dialog, id)->isEnabled());
        return static_cast<int>(QDialog::Accepted);
    });
    bench.Run(229);
    EXPECT_EQ(bench.seen[0].helpContext, 40004);
    EXPECT_EQ(bench.seen[1].helpContext, 40004);
    const SatelliteList list = bench.List();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name, " sun");
    EXPECT_EQ(list[1].name, "Fresh");
    EXPECT_EQ(bench.frame().ActiveSatellite()->name, " sun"); // Old was active
    EXPECT_EQ(tarvik::test::ReadBytes(bench.dir() / "SATELLIT.BAK"), before);
}
