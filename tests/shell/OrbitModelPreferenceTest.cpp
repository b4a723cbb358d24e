// The orbit model preference: read from TARVIK.INI at start, switched by its
// two menu commands, written back, and applied to the open map windows.

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "map/ui/MapResources.h"
#include "map/ui/MapWindow.h"
#include "orbit/ElementImportFrame.h"
#include "orbit/SatelliteList.h"
#include "app/InstallSubsystems.h"
#include "shell/base/CommandIds.h"
#include "shell/base/ShellState.h"
#include "shell/core/SettingsFile.h"
#include "shell/ui/FrameWindow.h"
#include "tests/support/TestSupport.h"

using namespace tarvik;

namespace {

void WriteIni(const std::filesystem::path& dir, const std::string& extra)
{
    std::ofstream out(dir / "TARVIK.INI", std::ios::binary);
    out << "[Tarvik for Windows]\r\nLocation= Tallinn\r\nLat= 59.26\r\nLong= 24.45\r\nHeight= 30\r\n"
           "TimeZone= 0\r\nDayLiteSavings= 0\r\n"
        << extra;
}

std::string IniValue(const std::filesystem::path& dir)
{
    return shell::ReadSettingValue(test::ReadText(dir / "TARVIK.INI"), "OrbitModel");
}

} // namespace

TEST(OrbitModelPreference, ReadAtStartSwitchedByTheMenuAndKeptInTheSettings)
{
    test::TempDir dir;
    test::ScopedCurrentDir cwd{dir.path()};
    WriteIni(dir.path(), "OrbitModel= sgp4\r\n");
    ASSERT_TRUE(orbit::ImportElementFile(test::Fixture("import/alpha5.tle"), orbit::ElementFileFormat::TwoLine,
                                         orbit::ImportMode::Update, 2026, {}, nullptr, dir.path()));
    shell::FrameWindow frame{dir.path()};
    shell::InstallSubsystemCommands(frame);
    frame.Start();
    EXPECT_EQ(frame.State().orbitModel, orbit::OrbitModelKind::Sgp4);

    // A map window opened now computes with SGP4 for the satellites that have
    // terms; its copies need not carry them (as after a desktop restore).
    const orbit::SatelliteList list = orbit::LoadSatelliteList(2026, dir.path());
    orbit::SatelliteRecord iss = list[*list.Find("Iss (zarya)")];
    iss.sgp4.reset();
    auto* map = new map::ui::MapWindow(frame, map::ui::MapResourcesOf(frame), std::span(&iss, 1),
                                       map::ProjectionKind::Mercator);
    frame.AddChildWindow(map);
    EXPECT_TRUE(map->Tracker().PrimarySatellite().model.usesSgp4());

    frame.ExecuteCommand(shell::cmd::kOrbitModelJ2);
    EXPECT_EQ(frame.State().orbitModel, orbit::OrbitModelKind::J2);
    EXPECT_EQ(IniValue(dir.path()), "J2");
    EXPECT_FALSE(map->Tracker().PrimarySatellite().model.usesSgp4());

    frame.ExecuteCommand(shell::cmd::kOrbitModelSgp4);
    EXPECT_EQ(IniValue(dir.path()), "SGP4");
    EXPECT_TRUE(map->Tracker().PrimarySatellite().model.usesSgp4());
}

TEST(OrbitModelPreference, AnythingButSgp4IsTheJ2Model)
{
    for (const char* setting : {"", "OrbitModel= J2\r\n", "OrbitModel= SGP\r\n", "OrbitModel= SGP4X\r\n"}) {
        test::TempDir dir;
        test::ScopedCurrentDir cwd{dir.path()};
        WriteIni(dir.path(), setting);
        shell::FrameWindow frame{dir.path()};
        shell::InstallSubsystemCommands(frame);
        EXPECT_EQ(frame.State().orbitModel, orbit::OrbitModelKind::J2) << setting;
    }
}

// Choosing SGP4/SDP4 says once which satellites have no SGP4 terms (a set
// read from an AMSAT file carries none) and are computed with the J2 model;
// with every satellite's terms at hand it says nothing.
TEST(OrbitModelPreference, ChoosingSgp4NamesTheSatellitesWithoutTerms)
{
    test::TempDir dir;
    test::ScopedCurrentDir cwd{dir.path()};
    WriteIni(dir.path(), "");
    ASSERT_TRUE(orbit::ImportElementFile(test::Fixture("import/alpha5.tle"), orbit::ElementFileFormat::TwoLine,
                                         orbit::ImportMode::Update, 2026, {}, nullptr, dir.path()));
    shell::FrameWindow frame{dir.path()};
    shell::InstallSubsystemCommands(frame);
    frame.Start();
    QStringList boxes;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxes.append(box->text());
            box->accept();
        }
    });
    poll.start();
    frame.ExecuteCommand(shell::cmd::kOrbitModelSgp4);
    EXPECT_EQ(boxes, QStringList());

    frame.ExecuteCommand(shell::cmd::kOrbitModelJ2);
    ASSERT_TRUE(orbit::ImportElementFile(test::Fixture("import/two_sets_same_satellite.txt"),
                                         orbit::ElementFileFormat::Amsat, orbit::ImportMode::Update, 2026, {}, nullptr,
                                         dir.path()));
    frame.ExecuteCommand(shell::cmd::kOrbitModelSgp4);
    EXPECT_EQ(boxes, QStringList{"SGP4/SDP4 needs the B* term and the catalogue number of a two-line or OMM element "
                                 "set. This satellite has none and is computed with the J2 model: Ao-10."});
    EXPECT_EQ(frame.State().orbitModel, orbit::OrbitModelKind::Sgp4);
}
