// The element commands through the registry: imports with the file dialog
// replaced, the Keplerian Elements dialog and the modes dialog.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QListWidget>
#include <QTimer>
#include <algorithm>
#include <chrono>

#include "orbit/ActiveSatellite.h"
#include "orbit/ElementImport.h"
#include "orbit/TwoLineReader.h"
#include "orbit/ui/SatelliteSelectionDialog.h"
#include "orbit/ui/ElementCommands.h"
#include "shell/base/BaseChildWindow.h"
#include "shell/base/CommandIds.h"
#include "tests/orbit_ui/CommandTestSupport.h"
#include "tests/support/ElementServer.h"

using namespace tarvik;
using namespace tarvik::orbit;
using namespace tarvik::orbit::ui;
using namespace tarvik::orbit::ui::test;
using tarvik::test::Fixture;
using tarvik::test::ReadBytes;

namespace {

// SATELLIT.DAT holds 6-byte reals: 39 bits of fraction.
constexpr double kEpochStep = 2e-8;
// Tolerances for values read back from the file. Neighbouring reals near 18020 are 2^-25 apart,
// about 3e-8, so rounding costs at most 1.5e-8 and stays within kEpochStep. Below 512 they are at
// most 2^-31 apart, about 4.7e-10, which fits in kStored.
constexpr double kStored = 1e-9;

/// A map window as far as a refresh sees it.
class FakeMap : public shell::BaseChildWindow, public OrbitModelHolder {
public:
    using BaseChildWindow::BaseChildWindow;
    // Keeps only the size of the list it was given. A value of 0 means that no reload has reached
    // the window.
    void ReloadOrbitModels(const SatelliteList& list) override { reloadedWith = list.size(); }
    std::size_t reloadedWith = 0;
};

// Finds a record by its exact name. A missing name is recorded as a failure and entry 0 is
// returned in its place, so that the test can go on; the list must therefore hold at least one
// entry.
const SatelliteRecord& Entry(const SatelliteList& list, const std::string& name)
{
    const auto index = list.Find(name);
    EXPECT_TRUE(index) << name;
    return list[index.value_or(0)];
}

} // namespace

TEST(ElementCommands, NasaUpdateAndReadAllThroughTheMenu)
{
    CommandBench bench;
    // The frame reaches its windows through children, so the map has to be added there before the
    // import to be told of the new list.
    FakeMap map(bench.frame());
    bench.frame().children.push_back(&map);

    // The bench returns this file in place of the file dialog and notes the kind and the help
    // number the command asked for.
    bench.nextFile = Fixture("orbit_ui/sats.tle");
    bench.Run(237);
    ASSERT_EQ(bench.fileDialogs, std::vector<ElementFileKind>{ElementFileKind::TwoLine});
    EXPECT_EQ(bench.fileDialogHelp, std::vector<int>{40004});
    SatelliteList list = bench.List();
    ASSERT_EQ(list.size(), 5u); // the sun and four
    // 18020.70748358 is day 20.70748358 of 2018.
    EXPECT_NEAR(Entry(list, "Uo-11").elements.epoch, 18020.70748358, kEpochStep);
    ASSERT_TRUE(bench.frame().ActiveSatellite());
    EXPECT_EQ(bench.frame().ActiveSatellite()->name, " sun"); // none before: the first entry
    // The open map was given the complete new list, the sun included, and not just the four
    // imported sets.
    EXPECT_EQ(map.reloadedWith, 5u);
    // The import ends with what it did.
    ASSERT_EQ(bench.warnings.size(), 1u);
    EXPECT_EQ(bench.warnings[0].kind, MessageKind::Information);
    EXPECT_EQ(bench.warnings[0].caption, "Element import");
    EXPECT_EQ(bench.warnings[0].text, "sats.tle: 4 element sets added, 0 updated, 0 skipped.");

    // UO-11 active, with a beacon the update must keep.
    SatelliteRecord uo11 = Entry(list, "Uo-11");
    // The element file brings no beacon or modes. Values set by hand here show later whether the
    // update kept them or started a new record.
    uo11.beaconMHz = 145.826;
    uo11.modes[0] = {"J", 0, 255};
    list.Remove("Uo-11");
    list.Insert(uo11);
    // The list is a copy in memory. It has to be saved for the next command to find the beacon in
    // the database.
    ASSERT_TRUE(SaveSatelliteList(list, bench.dir()).ok);
    // The frame holds an active satellite of its own, so it is set as well as the list.
    bench.frame().SetActiveSatellite(uo11);

    bench.nextFile = Fixture("orbit_ui/newer.tle");
    bench.Run(237);
    // The active satellite must follow the import: same name and beacon, but the epoch from
    // newer.tle, five days later.
    const SatelliteRecord* active = bench.frame().ActiveSatellite();
    ASSERT_TRUE(active);
    EXPECT_EQ(active->name, "Uo-11");
    EXPECT_NEAR(active->elements.epoch, 18025.70748358, kEpochStep);
    EXPECT_NEAR(active->beaconMHz, 145.826, kStored);
    EXPECT_EQ(Entry(bench.List(), "Uo-11").modes[0].name, "J");
    // The backup holds the list as it was before this import.
    const SatelliteList backup = ReadSatelliteList(ReadBytes(bench.dir() / "SATELLIT.BAK")).value();
    EXPECT_NEAR(Entry(backup, "Uo-11").elements.epoch, 18020.70748358, kEpochStep);

    EXPECT_EQ(bench.warnings.back().text, "newer.tle: 0 element sets added, 1 updated, 0 skipped.");

    // nextFile still names newer.tle, whose set is already in the list. Command 238 takes it all
    // the same and replaces the whole record, so the beacon that 237 kept goes back to 0.
    bench.Run(238); // read all: defaults again
    EXPECT_EQ(bench.frame().ActiveSatellite()->beaconMHz, 0);
    EXPECT_NEAR(Entry(bench.List(), "Uo-11").beaconMHz, 0, kStored);

    // Cancel in the file dialog changes nothing.
    const auto before = ReadBytes(bench.dir() / "SATELLIT.DAT");
    bench.nextFile.reset();
    bench.Run(238);
    // The whole file is compared byte by byte, so even rewriting it with a small difference would
    // be noticed.
    EXPECT_EQ(ReadBytes(bench.dir() / "SATELLIT.DAT"), before);
}

TEST(ElementCommands, AmsatImportAndRejectedSets)
{
    CommandBench bench;
    bench.nextFile = Fixture("orbit_ui/sats.txt");
    // Command 228 must ask for an AMSAT file, where 237 asked for a two-line file.
    bench.Run(228);
    ASSERT_EQ(bench.fileDialogs, std::vector<ElementFileKind>{ElementFileKind::Amsat});
    const SatelliteList list = bench.List();
    EXPECT_TRUE(list.Find("Ao-7"));
    EXPECT_TRUE(list.Find("Uo-11"));
    EXPECT_NEAR(Entry(list, "Ao-7").elements.inclination, 101.666, kStored);

    ASSERT_EQ(bench.warnings.size(), 1u);
    EXPECT_EQ(bench.warnings[0].text, "sats.txt: 2 element sets added, 0 updated, 0 skipped.");

    bench.nextFile = Fixture("orbit_ui/bad.tle");
    bench.Run(237);
    // The refused set gets a message of its own, with the satellite in the caption, and the
    // summary comes after it. With the one from the AMSAT import that makes three.
    ASSERT_EQ(bench.warnings.size(), 3u);
    EXPECT_EQ(bench.warnings[1].caption, "Satellite: Fo-99");
    EXPECT_EQ(bench.warnings[1].text, kInvalidElementText);
    EXPECT_EQ(bench.warnings[2].text, "bad.tle: 0 element sets added, 0 updated, 1 skipped.");
    EXPECT_FALSE(bench.List().Find("Fo-99"));

    // A file that cannot be read is said, and nothing is written.
    const auto before = ReadBytes(bench.dir() / "SATELLIT.DAT");
    bench.nextFile = bench.dir() / "missing.tle";
    // The path does not exist, so the command stops before it looks at the contents. One error
    // message appears and no summary follows.
    bench.Run(224);
    ASSERT_EQ(bench.warnings.size(), 4u);
    EXPECT_EQ(bench.warnings[3].kind, MessageKind::Error);
    EXPECT_EQ(bench.warnings[3].text, "Could not read the element file missing.tle.");
    EXPECT_EQ(ReadBytes(bench.dir() / "SATELLIT.DAT"), before);
}

TEST(ElementCommands, ManualEntryRefusesBadValuesAndKeepsTheTyping)
{
    CommandBench bench;
    // Starts from a database that holds only the sun.
    bench.WriteList({});
    // This step runs inside bench.Run, while the command has its dialog open. The checks in it see
    // the state before anything has been stored.
    bench.script.push_back([&](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), "PRIMARYELEMDLG");
        for (int id : {101, 112, 102, 103, 104, 105, 106, 107, 108, 109, 111})
            EXPECT_TRUE(Field(dialog, id).isEmpty()) << id;
        // The help button must lead to the same help number as the context the dialog was opened
        // with, checked after the run.
        static_cast<QAbstractButton*>(FindControl(&dialog, 1038))->click();
        EXPECT_EQ(bench.frame().helpShown, std::vector<int>{40013});
        SetField(dialog, 101, "TEST-SAT");
        SetField(dialog, 112, "1996");
        SetField(dialog, 102, "123.5");
        SetField(dialog, 103, "10");
        // An eccentricity of 1 or more is no closed orbit, so 1.2 must be refused. It is the only
        // bad value, so the single warning below can only come from it.
        SetField(dialog, 104, "14.2");
        SetField(dialog, 105, "98.5");
        SetField(dialog, 106, "1.2"); // out of range
        SetField(dialog, 107, "20");
        SetField(dialog, 108, "30");
        SetField(dialog, 109, "1234");
        SetField(dialog, 111, "0");
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(bench.warnings.size(), 1u);
        EXPECT_EQ(Field(dialog, 105), "98.5"); // nothing lost
        // Only the refused field is corrected. The second accept works with the other ten texts as
        // they were first typed.
        SetField(dialog, 106, "0.001");
        dialog.accept();
        return dialog.result();
    });
    bench.Run(231);
    ASSERT_EQ(bench.seen.size(), 1u);
    EXPECT_EQ(bench.seen[0].helpContext, 40013);
    EXPECT_TRUE(bench.seen[0].trackingPaused);
    // Still one warning after the run: storing the corrected set reports nothing more.
    ASSERT_EQ(bench.warnings.size(), 1u);
    // The name was typed in capitals. The caption of the refusal already has the spelling under
    // which the record is stored, Test-sat.
    EXPECT_EQ(bench.warnings[0].caption, "Satellite: Test-sat");

    const SatelliteRecord& stored = Entry(bench.List(), "Test-sat");
    // Year 1996 and day 123.5 give 96 * 1000 + 123.5. The value ends in a half and is stored
    // without rounding.
    EXPECT_NEAR(stored.elements.epoch, 96123.5, kEpochStep);
    EXPECT_NEAR(stored.elements.eccentricity, 0.001, kStored);
    // A record entered by hand starts with no attitude and no beacon, since the dialog has no
    // fields for them.
    EXPECT_EQ(stored.attitudeLat, kNoAttitude);
    EXPECT_NEAR(stored.beaconMHz, 0, kStored);
    ASSERT_TRUE(bench.frame().ActiveSatellite());
    EXPECT_EQ(bench.frame().ActiveSatellite()->name, "Test-sat");
}

TEST(ElementCommands, EditingTheActiveSatelliteReplacesItWhateverItsEpoch)
{
    CommandBench bench;
    bench.nextFile = Fixture("orbit_ui/sats.tle");
    bench.Run(237);
    SatelliteRecord ao7 = Entry(bench.List(), "Ao-7");
    // The beacon is set only in the active satellite and is not saved to the list. If it turns up
    // in the file later, the command has taken it from the active record.
    ao7.beaconMHz = 145.9775;
    bench.frame().SetActiveSatellite(ao7);

    bench.script.push_back([&](QDialog& dialog) {
        EXPECT_EQ(Field(dialog, 101), "Ao-7");
        EXPECT_EQ(Field(dialog, 112), "2018");
        // Only the first digits are compared, because the day was read back from the file's
        // shorter reals and its last digits may differ. The epoch is split for the dialog:
        // 18020.928827 gives year 2018 and day 20.928827.
        EXPECT_TRUE(Field(dialog, 102).startsWith("20.928827")) << Field(dialog, 102).toStdString();
        EXPECT_EQ(Field(dialog, 105), "101.66600000");
        EXPECT_EQ(Field(dialog, 109), "97591");
        // Day 10.5 is before the stored day 20.9. An edit by hand has to win even so.
        SetField(dialog, 102, "10.5"); // an earlier epoch
        SetField(dialog, 104, "12.6");
        dialog.accept();
        return dialog.result();
    });
    bench.Run(227);
    const SatelliteRecord& stored = Entry(bench.List(), "Ao-7");
    EXPECT_NEAR(stored.elements.epoch, 18010.5, kEpochStep);
    EXPECT_NEAR(stored.elements.meanMotion, 12.6, kStored);
    EXPECT_NEAR(stored.beaconMHz, 145.9775, kStored); // carried over
    // Exact here, within kStored above: the active satellite keeps the double that was typed,
    // while the file holds 12.6 rounded to its shorter real.
    EXPECT_EQ(bench.frame().ActiveSatellite()->elements.meanMotion, 12.6);

    // Cancel stores nothing.
    const auto before = ReadBytes(bench.dir() / "SATELLIT.DAT");
    // The step returns Rejected without touching the fields.
    bench.script.push_back([](QDialog&) { return static_cast<int>(QDialog::Rejected); });
    bench.Run(227);
    EXPECT_EQ(ReadBytes(bench.dir() / "SATELLIT.DAT"), before);
}

TEST(ElementCommands, ModesDialogStoresIntoTheActiveSatelliteAndTheList)
{
    CommandBench bench;
    bench.nextFile = Fixture("orbit_ui/sats.tle");
    bench.Run(237);
    bench.frame().SetActiveSatellite(Entry(bench.List(), "Lo-19"));
    bench.script.push_back([&](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), "MODESDLG");
        // The import left the beacon at 0, and the dialog shows it with three decimals.
        EXPECT_EQ(Field(dialog, 100), "0.000");
        SetField(dialog, 100, "437.125");
        SetField(dialog, 101, "12.5");
        // A longitude above 180 is stored as typed and is not turned into a negative one.
        SetField(dialog, 102, "200");
        SetField(dialog, 103, "JD");
        SetField(dialog, 104, "1");
        SetField(dialog, 105, "255");
        dialog.accept();
        return dialog.result();
    });
    bench.Run(234);
    EXPECT_EQ(bench.seen.back().helpContext, 40013);
    const SatelliteRecord& stored = Entry(bench.List(), "Lo-19");
    EXPECT_NEAR(stored.beaconMHz, 437.125, kStored);
    EXPECT_NEAR(stored.attitudeLat, 12.5, kStored);
    EXPECT_NEAR(stored.attitudeLon, 200, kStored);
    EXPECT_EQ(stored.modes[0], (TransponderMode{"JD", 1, 255}));
    // The command writes to two places, the list on disk and the frame's active satellite, and
    // both must have the new beacon.
    EXPECT_NEAR(bench.frame().ActiveSatellite()->beaconMHz, 437.125, kStored);

    // Without an active satellite the command opens nothing.
    bench.frame().State().activeSatellite.Clear();
    // No step is queued in the script, so a dialog opened here would have no answer waiting.
    bench.Run(234);
}

// Every command that writes the database over a SATELLIT.DAT it could not read
// keeps that file as SATELLIT.BAD and says so once, with an information box.
TEST(ElementCommands, EverySaveOverADamagedFileKeepsItAndSaysSoOnce)
{
    // One command and what it needs to reach its save. fixture is null for commands that open no
    // element file, and answer is empty for those that open no scripted dialog.
    struct Case {
        int command;
        const char* fixture; // the element file an import opens
        std::function<int(QDialog&)> answer;
    };
    // Fills in all eleven fields with valid values, so the command gets past its checks and saves.
    const auto manualEntry = [](QDialog& dialog) {
        const std::pair<int, const char*> fields[] = {{101, "TEST-SAT"}, {112, "2018"}, {102, "20.5"},
                                                      {103, "10"},       {104, "14.2"}, {105, "98.5"},
                                                      {106, "0.001"},    {107, "20"},   {108, "30"},
                                                      {109, "1234"},     {111, "0"}};
        for (const auto& [id, text] : fields)
            SetField(dialog, id, QString::fromLatin1(text));
        dialog.accept();
        return dialog.result();
    };
    // Closes a dialog as accepted without changing it. For command 234 this is enough to cause a
    // save.
    const auto accept = [](QDialog&) { return static_cast<int>(QDialog::Accepted); };
    // The cast relies on this step being given the selection dialog, the second one that command
    // 229 opens.
    const auto pickFirst = [](QDialog& dialog) {
        static_cast<SatelliteSelectionDialog&>(dialog).List()->item(0)->setSelected(true);
        return static_cast<int>(QDialog::Accepted);
    };
    const std::vector<Case> cases = {
        {231, nullptr, manualEntry},
        {237, "orbit_ui/sats.tle", {}},
        {238, "orbit_ui/sats.tle", {}},
        {228, "orbit_ui/sats.txt", {}},
        {224, "orbit_ui/sats.txt", {}},
        {234, nullptr, accept},
        {229, nullptr, pickFirst}, // the delete dialog, then the list
    };
    // These bytes must not pass as a satellite list, or no command would have a damaged file to
    // keep.
    const std::vector<std::uint8_t> damaged(300, 0xA5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        CommandBench bench;
        tarvik::test::WriteBytes(bench.dir() / "SATELLIT.DAT", damaged);
        // The database cannot be read, so the active satellite is built straight from the element
        // file. Command 234 needs one to open its dialog at all.
        const auto sets = ReadTwoLineSets(tarvik::test::ReadText(Fixture("orbit_ui/sats.tle")));
        bench.frame().SetActiveSatellite(NewElementRecord(sets[0].name, sets[0].elements));
        if (c.fixture)
            bench.nextFile = Fixture(c.fixture);
        // Runs the command once with fresh script steps, since each dialog uses one up. Steps are
        // answered in order, so for 229 the answer to the delete dialog goes in before the one for
        // the list.
        const auto runOnce = [&] {
            if (c.answer && c.command == 229)
                bench.script.push_back(accept);
            if (c.answer)
                bench.script.push_back(c.answer);
            bench.Run(c.command);
        };
        runOnce();
        EXPECT_EQ(tarvik::test::ReadBytes(bench.dir() / "SATELLIT.BAD"), damaged);
        EXPECT_TRUE(ReadSatelliteList(tarvik::test::ReadBytes(bench.dir() / "SATELLIT.DAT")).ok());
        // Counts by text and kind, not by the number of warnings, because the imports also report
        // their own summary as information.
        const auto told = [&] {
            return std::count_if(bench.warnings.begin(), bench.warnings.end(), [](const Warning& w) {
                return w.text == kDamagedFileKeptMessage && w.kind == MessageKind::Information;
            });
        };
        EXPECT_EQ(told(), 1);
        // The next save finds a good file: nothing more to say.
        runOnce();
        // The count covers both runs, so 1 means the second run added nothing. SATELLIT.BAD must
        // still hold the damaged bytes and not a copy of the good file.
        EXPECT_EQ(told(), 1);
        EXPECT_EQ(tarvik::test::ReadBytes(bench.dir() / "SATELLIT.BAD"), damaged);
    }
}

// A change of SATELLIT.DAT that cannot make its backup, or finds the database
// in use by another program, writes nothing and says why.
TEST(ElementCommands, NoChangeWithoutBackupOrWhileTheDatabaseIsInUse)
{
    // Types a new beacon, so that a save that went through in spite of the obstacle would show in
    // the file.
    const auto modesAnswer = [](QDialog& dialog) {
        SetField(dialog, 100, "437.125");
        dialog.accept();
        return dialog.result();
    };
    for (const bool locked : {false, true}) {
        for (const int command : {237, 238, 234}) {
            SCOPED_TRACE(std::to_string(command) + (locked ? " locked" : " backup is a folder"));
            CommandBench bench;
            bench.nextFile = Fixture("orbit_ui/sats.tle");
            // A first import without obstacles creates the database and Lo-19. Its summary is then
            // cleared, so that the count below covers only the command under test.
            bench.Run(237);
            bench.frame().SetActiveSatellite(Entry(bench.List(), "Lo-19"));
            bench.warnings.clear();
            const auto before = ReadBytes(bench.dir() / "SATELLIT.DAT");
            // Declared outside the branch so that the lock is still held while the command runs.
            std::optional<stream::FileLock> held;
            if (locked) {
                held = LockSatelliteDatabase(bench.dir(), nullptr, std::chrono::milliseconds(0));
                ASSERT_TRUE(held);
            } else {
                // A folder under the backup's name keeps the backup from being written. remove
                // does not complain if there was no such file.
                std::filesystem::remove(bench.dir() / "SATELLIT.BAK");
                std::filesystem::create_directory(bench.dir() / "SATELLIT.BAK");
            }
            bench.nextFile = Fixture("orbit_ui/newer.tle");
            // Only the modes command opens a dialog that needs an answer. The imports take
            // newer.tle from nextFile.
            if (command == 234)
                bench.script.push_back(modesAnswer);
            bench.Run(command);
            EXPECT_EQ(ReadBytes(bench.dir() / "SATELLIT.DAT"), before);
            // Exactly one message: a failed import must not go on to report sets as added or
            // updated.
            ASSERT_EQ(bench.warnings.size(), 1u);
            EXPECT_EQ(bench.warnings[0].kind, MessageKind::Error);
            if (locked) {
                EXPECT_EQ(bench.warnings[0].text, kDatabaseInUseMessage);
            } else {
                // Only the fixed parts of the text are compared, as the reason after the colon may
                // differ between systems.
                EXPECT_NE(bench.warnings[0].text.find("Could not write SATELLIT.BAK: "), std::string::npos)
                    << bench.warnings[0].text;
                EXPECT_NE(bench.warnings[0].text.find("SATELLIT.DAT has not been changed."), std::string::npos)
                    << bench.warnings[0].text;
            }
            // The active satellite must not run ahead of the file. After command 234 a beacon of
            // 437.125 here would mean that the dialog's values were taken although nothing was
            // saved.
            EXPECT_EQ(bench.frame().ActiveSatellite()->beaconMHz, 0);
        }
    }
}

TEST(ElementCommands, FileWithoutElementSetsIsReported)
{
    CommandBench bench;
    bench.nextFile = Fixture("orbit_ui/sats.tle");
    bench.Run(237);
    bench.warnings.clear();
    const auto before = ReadBytes(bench.dir() / "SATELLIT.DAT");
    // The file can be read but has no two-line sets in it, so this is a warning and not the error
    // given for a missing file.
    bench.nextFile = Fixture("orbit_ui/sats.txt"); // an AMSAT file given to the NASA import
    bench.Run(238);
    ASSERT_EQ(bench.warnings.size(), 1u);
    EXPECT_EQ(bench.warnings[0].kind, MessageKind::Warning);
    EXPECT_EQ(bench.warnings[0].caption, "Element file");
    EXPECT_EQ(bench.warnings[0].text, "no element sets found in sats.txt");
    // This device gives zero bytes without end and never a line break. The import has to stop at
    // its limit for a line, as it would otherwise never finish reading.
    bench.nextFile = "/dev/zero";
    bench.Run(228);
    ASSERT_EQ(bench.warnings.size(), 2u);
    EXPECT_EQ(bench.warnings[1].text,
              "line 1 of zero is longer than 1024 characters: it is not an element file. Nothing has been imported.");
    // Compared with the state before both attempts, so neither of them may have written to the
    // database.
    EXPECT_EQ(ReadBytes(bench.dir() / "SATELLIT.DAT"), before);
}

namespace {

/// A user who presses Cancel in the progress window of the Internet update
/// once `after` has passed.
class CancelPress {
public:
    explicit CancelPress(std::chrono::milliseconds after) : m_start(std::chrono::steady_clock::now())
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this, after] {
            if (pressed || std::chrono::steady_clock::now() - m_start < after)
                return;
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->objectName() != "ELEMENTUPDATEDLG" || !w->isVisible())
                    continue;
                for (auto* button : w->findChildren<QAbstractButton*>()) {
                    if (button->text() == "Cancel" && !pressed) {
                        pressed = true;
                        button->click();
                    }
                }
            }
        });
        m_timer.start(100);
    }
    bool pressed = false;

private:
    std::chrono::steady_clock::time_point m_start;
    QTimer m_timer;
};

} // namespace

// "Update elements from the Internet..." against a real local server that
// sends one byte a second, then one that never answers: the first ends at the
// time limit of TARVIK.INI with a message that says so, the second when the
// user presses Cancel in the progress window, without a message. Neither
// changes the list.
TEST(ElementCommands, InternetUpdateEndsAtItsTimeLimitOrOnCancel)
{
    tarvik::test::TempDir served;
    std::filesystem::copy_file(Fixture("orbit_ui/sats.tle"), served / "sats.tle");
    tarvik::test::ElementServer server(served.path());
    ASSERT_TRUE(server.running());
    const auto withSettings = [](CommandBench& bench, const std::string& lines) {
        tarvik::test::WriteText(bench.dir() / "TARVIK.INI",
                                tarvik::test::ReadText(bench.dir() / "TARVIK.INI") + lines);
        bench.WriteList({});
        return ReadBytes(bench.dir() / "SATELLIT.DAT");
    };
    {
        CommandBench bench;
        const std::string url = server.Url("trickle/sats.tle");
        const auto before = withSettings(bench, "ElementUrl1= " + url + "\nElementTimeLimit= 2\n");
        const CancelPress givingUp(std::chrono::seconds(20));
        bench.Run(shell::cmd::kUpdateFromInternet);
        EXPECT_FALSE(givingUp.pressed) << "still running after 20 s";
        ASSERT_EQ(bench.warnings.size(), 1u);
        EXPECT_EQ(bench.warnings[0].kind, MessageKind::Error);
        const std::string& text = bench.warnings[0].text;
        EXPECT_EQ(text.rfind(url + ": the update did not end within its time limit of 2 seconds (", 0), 0u) << text;
        EXPECT_TRUE(text.ends_with("ElementTimeLimit in TARVIK.INI)\r\nNothing has been changed.")) << text;
        EXPECT_EQ(ReadBytes(bench.dir() / "SATELLIT.DAT"), before);
    }
    {
        CommandBench bench;
        const auto before = withSettings(bench, "ElementUrl1= " + server.Url("silent") + "\n");
        const CancelPress user(std::chrono::milliseconds(300));
        const auto start = std::chrono::steady_clock::now();
        bench.Run(shell::cmd::kUpdateFromInternet);
        EXPECT_TRUE(user.pressed);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30)); // the idle limit is 60 s
        EXPECT_TRUE(bench.warnings.empty());
        EXPECT_EQ(ReadBytes(bench.dir() / "SATELLIT.DAT"), before);
    }
}
