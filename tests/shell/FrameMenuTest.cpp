// The menu tree of the frame against the command table of the program: every
// item's menu, text, key hint, command number and its state right after start,
// with every subsystem's commands installed as in the program. A command that
// nothing carries out is grayed.

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <functional>
#include <map>
#include <gtest/gtest.h>

#include "app/InstallSubsystems.h"
#include "shell/ui/FrameWindow.h"
#include "tests/support/TestSupport.h"

namespace tarvik::shell {
namespace {

struct Row {
    const char* menu; // top-level menu / sub-menu path
    int command;
    const char* text;
    const char* hint;
    bool enabled;
    int checked; // -1 no check mark, 0 unchecked, 1 checked
};

// G = grayed at start, E = enabled.
constexpr bool G = false;
constexpr bool E = true;

const Row kRows[] = {
    {"&File", 24331, "&New", "", E, -1},
    {"&File", 24332, "&Open...", "Ctrl+F12", E, -1},
    {"&File", 24333, "&Save", "Shift+F12", G, -1},
    {"&File", 24334, "Save &As...      ", "F12", G, -1},
    {"&File", 251, "&Print", "", G, -1},
    {"&File", 252, "P&rinter setup...", "", E, -1},
    {"&File", 24340, "E&xit", "Alt+F4", E, -1},
    {"&Edit", 24325, "&Undo", "Alt+BkSp", G, -1},
    {"&Edit", 24320, "&Cut", "Shift+Del", G, -1},
    {"&Edit", 24321, "C&opy", "Ctrl+Ins", G, -1},
    {"&Edit", 24322, "&Paste", "Shift+Ins", G, -1},
    {"&Edit", 24323, "&Delete", "Del", G, -1},
    {"&Edit", 24324, "C&lear all ", "Ctrl+Del", G, -1},
    {"&Edit", 24326, "&Find...", "", G, -1},
    {"&Edit", 24327, "&Replace...", "", G, -1},
    {"&Edit", 24328, "&Next", "F3", G, -1},
    {"&Logbook", 101, "&Add logbook entry...", "F5", G, -1},
    // Item 102 is renamed at start: no tab, the hint follows three blanks.
    {"&Logbook", 102, "&View  LOGBOOK.LOG   F4", "", E, -1},
    {"&Logbook", 103, "&Renumber log", "", G, -1},
    {"&Logbook", 290, "&Export ADIF...", "", G, -1},
    {"&Logbook", 291, "&Import ADIF...", "", G, -1},
    {"&Callbook", 201, "&Call search...", "", G, -1},
    {"&Callbook", 202, "&Name search...", "", G, -1},
    {"&Callbook", 230, "&Address search...", "", G, -1},
    {"&Callbook", 211, "A&dd call...", "", G, -1},
    {"&Callbook", 215, "&Edit call...", "", G, -1},
    {"&Satellites", 225, "Select &active satellite...", "F8", E, -1},
    {"&Satellites", 239, "&Quick satellite select...", "F9", E, -1},
    {"&Satellites", 265, "Select satellites &based on criteria...", "", E, -1},
    {"&Satellites", 218, "&Mercator", "", E, -1},
    {"&Satellites", 219, "&Equidistant cilindrical", "", E, -1},
    {"&Satellites", 220, "&Sinusoidal", "", E, -1},
    {"&Satellites", 221, "&Hammer", "", E, -1},
    {"&Satellites", 222, "&Orthographic", "", E, -1},
    // No satellite database in the test's folder: no active satellite.
    {"&Satellites", 261, "&Text tracking", "", G, -1},
    {"&Satellites", 260, "A&dd active satellite to current map", "", G, -1},
    {"&Satellites", 264, "Add t&racking station...", "", G, -1},
    {"&Satellites", 280, "Statio&n control...", "", G, -1},
    {"&Satellites", 281, "S&ky plot", "", G, -1},
    {"&Satellites", 286, "Upcomin&g passes...", "", E, -1},
    {"&Satellites", 262, "&Zoom in", "", G, -1},
    {"&Satellites", 263, "Zoom o&ut", "", G, -1},
    {"&Satellites/Sate&llite elements", 231, "&Manually insert new Keplerian elements...", "", E, -1},
    {"&Satellites/Sate&llite elements", 227, "&Edit Keplerian elements for active satellite...", "", E, -1},
    {"&Satellites/Sate&llite elements", 234, "Ed&it attitude, freq. and modes for active satellite...", "", E, -1},
    {"&Satellites/Sate&llite elements", 228, "&Update elements with AMSAT file...", "", E, -1},
    {"&Satellites/Sate&llite elements", 224, "&Read all elements from AMSAT file...", "", E, -1},
    {"&Satellites/Sate&llite elements", 237, "U&pdate elements with NASA file...", "", E, -1},
    {"&Satellites/Sate&llite elements", 238, "Re&ad all elements from NASA file...", "", E, -1},
    {"&Satellites/Sate&llite elements", 292, "Import &transmitters (SatNOGS list)...", "", E, -1},
    {"&Satellites/Sate&llite elements", 282, "Orbit model: as specified (J2)", "", E, 1},
    {"&Satellites/Sate&llite elements", 283, "SGP4/SDP4", "", E, 0},
    {"&Satellites/Sate&llite elements", 229, "&Delete satellites...", "", E, -1},
    {"&Satellites", 284, "Update elements from the &Internet...", "", E, -1},
    {"&Satellites/Satellite s&chedule", 253, "&Single satellite...", "", E, -1},
    {"&Satellites/Satellite s&chedule", 254, "&Multiple satellites...", "", E, -1},
    {"&Satellites/Satellite s&chedule", 285, "Mutual &visibility with another station...", "", G, -1}, // no active satellite
    // Set from the switches at start: small trace on, thick trace off.
    {"&Satellites/Lea&ve satellite trace on map", 255, "&Small trace", "", E, 1},
    {"&Satellites/Lea&ve satellite trace on map", 233, "&Thick trace", "", E, 0},
    {"&Satellites", 223, "&Preferences...", "", E, -1},
    {"&Satellites", 232, "Set ne&w date...", "", G, -1},
    {"&Antennas", 240, "&3D radiation diagram...", "", E, -1},
    {"&Antennas", 241, "&Fixed length variable frequency analysis...", "", E, -1},
    {"&Antennas", 242, "&Variable length fixed frequency analysis...", "", E, -1},
    {"&Antennas", 243, "Ground wave propagation on f&lat earth...", "", E, -1},
    {"&Antennas", 244, "Ground wave propagation on &round earth...", "", E, -1},
    {"&Antennas", 245, "Ground wave &diffracted around the earth...", "", E, -1},
    {"&Utility", 217, "&Locator...", "", E, -1},
    {"&Utility", 216, "Edit &prefixes", "", E, -1},
    {"&Utility", 214, "&Modify  TARVIK.INI", "", E, -1},
    {"&Utility", 236, "C&hange station elements...", "", E, -1},
    {"&Utility", 266, "So&und settings...", "", E, -1},
    {"&Utility/T&oolbar", 257, "&Big buttons", "", E, 1},
    {"&Utility/T&oolbar", 258, "&Small buttons", "", E, 0},
    {"&Utility", 235, "&Save settings on exit", "", E, 1},
    {"&Window", 24336, "&Tile", "", E, -1},
    {"&Window", 24337, "&Cascade", "", E, -1},
    {"&Window", 24338, "Close A&ll", "", E, -1},
    {"&Window", 24335, "&Arrange Icons", "", E, -1},
    {"&Help", 247, "C&ontext sensitive Help  ", "F1", E, -1},
    {"&Help", 248, "&Contents", "", E, -1},
    {"&Help", 249, "&Search for Help on...", "", E, -1},
    {"&Help", 250, "&How to use Help", "", E, -1},
    {"&Help", 200, "&About Tarvik...", "", E, -1},
};

// Every item of the menu bar with its menu path, in menu order.
void Collect(QMenu* menu, const QString& path, std::vector<std::pair<QString, QAction*>>& out)
{
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            continue;
        if (action->menu())
            Collect(action->menu(), path + QLatin1Char('/') + action->text(), out);
        else if (action->data().isValid())
            out.emplace_back(path, action);
    }
}

class FrameMenu : public ::testing::Test {
protected:
    test::TempDir dir;
    test::ScopedCurrentDir cwd{dir.path()};
    FrameWindow frame{dir.path()};
    void SetUp() override
    {
        InstallSubsystemCommands(frame);
        frame.Start();
    }
};

TEST_F(FrameMenu, EveryItemHasItsTextHintCommandAndInitialState)
{
    std::vector<std::pair<QString, QAction*>> items;
    for (QAction* top : frame.menuBar()->actions())
        Collect(top->menu(), top->text(), items);
    ASSERT_EQ(items.size(), std::size(kRows));
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Row& row = kRows[i];
        const auto& [path, action] = items[i];
        SCOPED_TRACE(row.command);
        EXPECT_EQ(path, QString::fromLatin1(row.menu));
        EXPECT_EQ(action->data().toInt(), row.command);
        const QString expected = QString::fromLatin1(row.text)
            + (row.hint[0] ? QLatin1Char('\t') + QString::fromLatin1(row.hint) : QString());
        EXPECT_EQ(action->text(), expected);
        EXPECT_EQ(action->isEnabled(), row.enabled);
        if (row.checked < 0)
            EXPECT_FALSE(action->isCheckable());
        else
            EXPECT_EQ(action->isChecked(), row.checked == 1);
    }
}

TEST_F(FrameMenu, TopLevelMenusAndSeparatorsAreInPlace)
{
    QStringList tops;
    for (QAction* top : frame.menuBar()->actions())
        tops << top->text();
    EXPECT_EQ(tops, (QStringList{"&File", "&Edit", "&Logbook", "&Callbook", "&Satellites",
                                 "&Antennas", "&Utility", "&Window", "&Help"}));
    // Separators: File has two, Edit two, Logbook two, Callbook one,
    // Satellites seven, Antennas one, Utility two, Help one.
    const int expected[] = {2, 2, 2, 1, 7, 1, 2, -1, 1};
    int index = 0;
    for (QAction* top : frame.menuBar()->actions()) {
        const int want = expected[index++];
        if (want < 0)
            continue; // the window list adds its own separator
        int separators = 0;
        for (QAction* a : top->menu()->actions())
            separators += a->isSeparator() ? 1 : 0;
        EXPECT_EQ(separators, want) << top->text().toStdString();
    }
    EXPECT_EQ(frame.windowTitle(), "Tarvik v3.0 for Windows");
    EXPECT_EQ(frame.HelpContext(), 40000);
    EXPECT_TRUE(frame.TimerRunning());
}

// Alt+letter picks one item: within each menu and sub-menu no two items
// share their mnemonic letter.
TEST_F(FrameMenu, MnemonicsAreUniqueWithinEachMenu)
{
    std::function<void(QMenu*, const QString&)> check = [&](QMenu* menu, const QString& path) {
        std::map<QChar, QString> seen;
        for (QAction* a : menu->actions()) {
            if (a->isSeparator())
                continue;
            const QString text = a->text();
            const int amp = text.indexOf(QLatin1Char('&'));
            if (amp >= 0 && amp + 1 < text.size()) {
                const QChar letter = text.at(amp + 1).toLower();
                const auto [it, fresh] = seen.emplace(letter, text);
                EXPECT_TRUE(fresh) << path.toStdString() << ": \"" << text.toStdString() << "\" and \""
                                   << it->second.toStdString() << "\" share " << QString(letter).toStdString();
            }
            if (a->menu())
                check(a->menu(), path + "/" + text);
        }
    };
    std::map<QChar, QString> tops;
    for (QAction* top : frame.menuBar()->actions()) {
        const QString text = top->text();
        const int amp = text.indexOf(QLatin1Char('&'));
        ASSERT_GE(amp, 0);
        EXPECT_TRUE(tops.emplace(text.at(amp + 1).toLower(), text).second) << text.toStdString();
        check(top->menu(), text);
    }
}

TEST_F(FrameMenu, DefaultLogbookNameIsShownInUpperCase)
{
    FrameWindow other(dir.path());
    other.State().station.qso.logbookFile = "mylog.log";
    other.Start();
    EXPECT_EQ(other.CommandAction(102)->text(), "&View  MYLOG.LOG   F4");
}

TEST_F(FrameMenu, MissingCallbookGraysTheFiveCallbookCommands)
{
    FrameWindow other(dir.path());
    other.State().callbookPresent = false;
    InstallSubsystemCommands(other);
    // Handlers that would carry them out, were the files there.
    for (int id : {201, 202, 230, 211, 215})
        other.Commands().Install(id, {[] {}, {}, {}});
    other.Start();
    for (int id : {201, 202, 230, 211, 215})
        EXPECT_FALSE(other.CommandAction(id)->isEnabled()) << id;
    EXPECT_TRUE(other.CommandAction(225)->isEnabled());
}

TEST_F(FrameMenu, ACommandIsOfferedOnlyWhileSomethingCarriesItOut)
{
    // A bare frame offers only what the frame itself does.
    FrameWindow bare(dir.path());
    bare.Start();
    EXPECT_FALSE(bare.CommandAction(225)->isEnabled());
    EXPECT_TRUE(bare.CommandAction(24332)->isEnabled());
    int runs = 0;
    bare.Commands().Install(225, {[&] { ++runs; }, {}, {}});
    bare.RefreshCommandStates();
    EXPECT_TRUE(bare.CommandAction(225)->isEnabled());
    bare.ExecuteCommand(225);
    EXPECT_EQ(runs, 1);
    bare.Commands().Remove(225);
    bare.RefreshCommandStates();
    EXPECT_FALSE(bare.CommandAction(225)->isEnabled());
    bare.ExecuteCommand(225); // grayed: not carried out
    EXPECT_EQ(runs, 1);
}

} // namespace
} // namespace tarvik::shell
