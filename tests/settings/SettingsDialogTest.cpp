#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QAbstractItemView>
#include <QTest>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <cmath>
#include <filesystem>

#include "map/StationSet.h"
#include "map/ui/MapResources.h"
#include "map/ui/MapWindow.h"
#include "map/ui/PreferencesDialog.h"
#include "orbit/Sun.h"
#include "shell/base/CommandIds.h"
#include "shell/base/ControlIds.h"
#include "shell/core/FirstTimeSetup.h"
#include "shell/core/SettingsFile.h"
#include "settings/FirstElementsDialog.h"
#include "settings/SettingsCommands.h"
#include "settings/StationSetupDialog.h"
#include "tests/settings/SettingsFakeFrame.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;
using tarvik::shell::FindControl;
using tarvik::settings::test::ModalScript;
using tarvik::settings::test::SettingsFakeFrame;
using tarvik::test::ReadText;
using tarvik::test::TempDir;
using tarvik::test::WriteText;
namespace settings = tarvik::shell::settings;

namespace {

// The main section lacks RSTin, RSTout, QSLin, QSLout, Notes, FileName1 and DXCountryInfo, so a
// rewrite has to add them. The comments and the second section, which repeats DayLiteSavings with
// a colon, must come through a rewrite unchanged. Tests compare the whole file with this text, so
// each blank and line ending matters.
const std::string kHandMadeIni = "; my station file\r\n"
                                 "[Tarvik for Windows]\r\n"
                                 ";ex. 40.12N is written as  40.12\r\n"
                                 "Location= Napoli\r\n"
                                 "Lat= 40.51\r\n"
                                 "Long= 14.15\r\n"
                                 "; height of the mast\r\n"
                                 "Height= 17\r\n"
                                 "TimeZone= 1.0\r\n"
                                 "DayLiteSavings= TRUE\r\n"
                                 "\r\n"
                                 "[Logbook for Windows]\r\n"
                                 "DayLiteSavings:  TRUE\r\n";

/// A data folder with the shipped city database and a settings file.
void MakeDataFolder(const fs::path& dir, const std::string& ini)
{
    // The code under test is given only the folder, so both files need the exact names it looks
    // for there.
    fs::copy_file(tarvik::test::DataFile("CITY.DAT"), dir / "CITY.DAT");
    WriteText(dir / "TARVIK.INI", ini);
}

// The match is exact and case sensitive. A missing city gives -1, and setCurrentIndex(-1) then
// clears the selection instead of failing here, so a misspelt name shows up only in later
// expectations.
int Index(QComboBox* combo, const char* text)
{
    return combo->findText(QString::fromUtf8(text));
}

// ASSERT_NE needs a function returning void, and on failure it leaves only this function, so the
// caller carries on without the click. The id is streamed out to tell which control was missing.
void Click(QWidget* root, int id)
{
    auto* button = FindControl<QAbstractButton>(root, id);
    ASSERT_NE(button, nullptr) << id;
    button->click();
}

} // namespace

// Follows a chosen city from the list into the edit fields, then through Texts() and
// ApplyStationSetup() to a number and a list of keys to write. No modal loop is needed, because
// changing the combo box index fills the fields directly.
TEST(StationSetupDialog, ChoosingACityFillsTheFields)
{
    tarvik::shell::StationSettings previous = tarvik::shell::FallbackSettings();
    settings::StationSetupDialog dialog(tarvik::shell::StationSetupTextsFrom(previous));
    EXPECT_EQ(dialog.objectName(), "SETUPDLG");
    EXPECT_EQ(dialog.windowTitle(), "Station elements");
    bool warned = false;
    // The callback is the only report of a city file that cannot be loaded, so the flag proves
    // that the list below came from the real database.
    dialog.LoadCities(tarvik::test::DataFile("CITY.DAT"), [&] { warned = true; });
    EXPECT_FALSE(warned);

    auto* cities = FindControl<QComboBox>(&dialog, 143);
    ASSERT_NE(cities, nullptr);
    EXPECT_GT(cities->count(), 1000);
    // No city is selected after loading. If one were, its data would overwrite the station the
    // user already has before any choice was made.
    EXPECT_EQ(cities->currentIndex(), -1);
    // Sorted without regard to case.
    for (int i = 1; i < cities->count(); ++i)
        ASSERT_LE(cities->itemText(i - 1).compare(cities->itemText(i), Qt::CaseInsensitive), 0) << i;

    // The location field receives only the part before the comma. The coordinate fields hold
    // degrees and minutes with a point between them, not decimal degrees.
    cities->setCurrentIndex(Index(cities, "La Paz, Bolivia"));
    EXPECT_EQ(FindControl<QLineEdit>(&dialog, 100)->text(), "La Paz");
    EXPECT_EQ(FindControl<QLineEdit>(&dialog, 101)->text(), "-16.30"); // 16 deg 30 min S
    EXPECT_EQ(FindControl<QLineEdit>(&dialog, 102)->text(), "-68.09");
    EXPECT_GT(FindControl<QLineEdit>(&dialog, 103)->text().toInt(), 3000);

    // Names beyond ASCII come through the Windows character set both ways.
    cities->setCurrentIndex(Index(cities, "Z\u00FCrich, Switzerland"));
    EXPECT_EQ(FindControl<QLineEdit>(&dialog, 100)->text(), QString::fromUtf8("Z\u00FCrich"));
    // The field holds Unicode, while Texts() returns one byte per character for the settings file,
    // so the u umlaut is the single byte FC here and not a UTF-8 pair.
    EXPECT_EQ(dialog.Texts().location, "Z\xFCrich");
    // La Paz must be selected again, since the texts taken next are expected to give its latitude.
    cities->setCurrentIndex(Index(cities, "La Paz, Bolivia"));

    const auto texts = dialog.Texts();
    const auto result = tarvik::shell::ApplyStationSetup(previous, texts);
    // The text -16.30 is read as 16 degrees and 30 minutes south: 16 + 30/60 = 16.5, with the sign
    // applied to the whole value.
    EXPECT_NEAR(result.settings.station.latitude, -16.5, 0.01);
    ASSERT_EQ(result.keys.size(), 13u);
    // The order matters to the file: keys that are not there yet are added in this sequence, as
    // the rewrite test below shows with its exact text.
    const char* order[] = {"Location", "Lat",    "Long",  "Height",    "TimeZone",       "RSTin",        "RSTout",
                           "QSLin",    "QSLout", "Notes", "FileName1", "DayLiteSavings", "DXCountryInfo"};
    for (std::size_t i = 0; i < 13; ++i)
        EXPECT_EQ(result.keys[i].first, order[i]);
}

TEST(StationSetupDialog, TheCityFieldFindsCitiesByAFewLettersInAShortList)
{
    settings::StationSetupDialog dialog(tarvik::shell::StationSetupTextsFrom(tarvik::shell::FallbackSettings()));
    dialog.LoadCities(tarvik::test::DataFile("CITY.DAT"), {});
    dialog.show();
    auto* cities = FindControl<QComboBox>(&dialog, 143);
    ASSERT_NE(cities, nullptr);
    ASSERT_TRUE(cities->isEditable());
    EXPECT_TRUE(cities->currentText().isEmpty());
    // The drop-down list and the completions stay short.
    EXPECT_LE(cities->maxVisibleItems(), 10);
    QCompleter* completer = cities->completer();
    ASSERT_NE(completer, nullptr);
    EXPECT_LE(completer->maxVisibleItems(), 10);
    cities->lineEdit()->setFocus();
    QTest::keyClicks(cities->lineEdit(), "paz, bol");
    ASSERT_TRUE(QTest::qWaitFor([&] { return completer->popup()->isVisible(); }, 5000));
    EXPECT_EQ(completer->completionCount(), 1);
    QTest::keyClick(completer->popup(), Qt::Key_Down);
    QTest::keyClick(completer->popup(), Qt::Key_Return);
    EXPECT_EQ(cities->currentText(), "La Paz, Bolivia");
    EXPECT_EQ(FindControl<QLineEdit>(&dialog, 100)->text(), "La Paz");
    EXPECT_EQ(FindControl<QLineEdit>(&dialog, 101)->text(), "-16.30");
    // Letters that no city holds change nothing.
    cities->lineEdit()->selectAll();
    QTest::keyClicks(cities->lineEdit(), "qqqq");
    QTest::keyClick(cities->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(FindControl<QLineEdit>(&dialog, 101)->text(), "-16.30");
    EXPECT_EQ(cities->count(), 1488);
}

// Without a comma there is no town part to split off, so the typed location stays while the
// coordinates and height are still replaced. A one-entry database makes index 0 certain to be this
// city.
TEST(StationSetupDialog, CityWithoutCommaLeavesLocationAlone)
{
    TempDir dir;
    tarvik::map::StationSet cities("Cities");
    cities.Insert({"Mount Vesuvius", 40.4916, 14.2532, 1281});
    ASSERT_TRUE(tarvik::map::WriteStationSetFile(dir / "CITY.DAT", cities));

    tarvik::shell::StationSetupTexts texts;
    texts.location = "My shack";
    settings::StationSetupDialog dialog(texts);
    dialog.LoadCities(dir / "CITY.DAT", {});
    FindControl<QComboBox>(&dialog, 143)->setCurrentIndex(0);
    EXPECT_EQ(FindControl<QLineEdit>(&dialog, 100)->text(), "My shack");
    EXPECT_EQ(FindControl<QLineEdit>(&dialog, 101)->text(), "40.49");
    EXPECT_EQ(FindControl<QLineEdit>(&dialog, 102)->text(), "14.25");
    EXPECT_EQ(FindControl<QLineEdit>(&dialog, 103)->text(), "1281");

    bool warned = false;
    // Loading again replaces the list even on failure: the earlier entry is gone and the count is
    // 0, so no stale city can be picked.
    dialog.LoadCities(dir / "missing.dat", [&] { warned = true; });
    EXPECT_TRUE(warned);
    EXPECT_EQ(FindControl<QComboBox>(&dialog, 143)->count(), 0);
}

// Covers the full path from command id to file: the handler opens the dialog, the script edits it,
// and confirming updates both the frame's state and TARVIK.INI. The state is loaded from the same
// text as the file, because the dialog starts from the state.
TEST(StationSetupCommand, OkRewritesTheKeysAndKeepsTheComments)
{
    TempDir dir;
    MakeDataFolder(dir.path(), kHandMadeIni);
    SettingsFakeFrame frame(dir.path());
    frame.State().station = tarvik::shell::StationSettingsFromText(kHandMadeIni);
    settings::InstallSettingsCommands(frame);

    int contextDuringDialog = 0;
    ModalScript script;
    // The lambda captures locals by reference and runs inside ExecuteCommand, while those locals
    // are still alive. The city has to be chosen before the other edits, since choosing it fills
    // the height field and would overwrite the text "high".
    script.Then("SETUPDLG", [&](QWidget* dialog) {
        contextDuringDialog = frame.HelpContext();
        auto* cities = FindControl<QComboBox>(dialog, 143);
        cities->setCurrentIndex(Index(cities, "Rome, Italy"));
        FindControl<QLineEdit>(dialog, 104)->setText("2.0");
        FindControl<QLineEdit>(dialog, 109)->setText("via satellite");
        FindControl<QLineEdit>(dialog, 103)->setText("high"); // not a number: keeps its value
        Click(dialog, 1038);
        Click(dialog, 1);
    });
    // Start has to come first: ExecuteCommand does not return until the dialog closes, and only
    // the running timer can close it.
    script.Start();
    frame.ExecuteCommand(tarvik::shell::cmd::kStationSetup);
    ASSERT_TRUE(script.Done());
    EXPECT_EQ(contextDuringDialog, 40001);
    EXPECT_EQ(frame.helpShown, std::vector<int>{40001});
    // The dialog's own help context applies only while it is open; afterwards the frame's starting
    // value of 40000 must be back.
    EXPECT_EQ(frame.HelpContext(), 40000);
    // The fake frame adds one for a pause and subtracts one for a resume, so zero means that the
    // calls balanced.
    EXPECT_EQ(frame.pauses, 0);

    const std::string text = ReadText(dir / "TARVIK.INI");
    // Existing keys are replaced where they stand, and the missing ones go in just before the next
    // section header, after the blank line. Height stays 17, the earlier setting, rather than
    // Rome's height, because the unreadable text falls back to the old value.
    EXPECT_EQ(text, "; my station file\r\n"
                    "[Tarvik for Windows]\r\n"
                    ";ex. 40.12N is written as  40.12\r\n"
                    "Location= Rome\r\n"
                    "Lat= 41.54\r\n"
                    "Long= 12.31\r\n"
                    "; height of the mast\r\n"
                    "Height= 17\r\n"
                    "TimeZone= 2.0\r\n"
                    "DayLiteSavings= TRUE\r\n"
                    "\r\n"
                    "RSTin= nil\r\n" // keys missing from the file read as "nil"
                    "RSTout= nil\r\n"
                    "QSLin= nil\r\n"
                    "QSLout= nil\r\n"
                    "Notes= via satellite\r\n"
                    "FileName1= nil\r\n"
                    "DXCountryInfo= FALSE\r\n"
                    "[Logbook for Windows]\r\n"
                    "DayLiteSavings:  TRUE\r\n");
    const auto& station = frame.State().station.station;
    EXPECT_EQ(station.location, "Rome");
    // Lat= 41.54 means 41 + 54/60 = 41.9 degrees.
    EXPECT_NEAR(station.latitude, 41.9, 0.01);
    EXPECT_NEAR(station.sinLat, std::sin(station.latitude * M_PI / 180), 1e-9); // sines recomputed
    EXPECT_EQ(station.heightM, 17);
    EXPECT_EQ(station.timeZoneHours, 2.0);
}

// Choosing a city changes the dialog's fields only. Cancel must leave the file byte for byte as it
// was and the state on Napoli.
TEST(StationSetupCommand, CancelWritesNothingEvenAfterACityWasChosen)
{
    TempDir dir;
    MakeDataFolder(dir.path(), kHandMadeIni);
    SettingsFakeFrame frame(dir.path());
    frame.State().station = tarvik::shell::StationSettingsFromText(kHandMadeIni);
    ModalScript script;
    script.Then("SETUPDLG", [](QWidget* dialog) {
        auto* cities = FindControl<QComboBox>(dialog, 143);
        cities->setCurrentIndex(Index(cities, "Tokyo, Japan"));
        Click(dialog, 2);
    });
    script.Start();
    settings::RunStationSetup(frame);
    ASSERT_TRUE(script.Done());
    EXPECT_EQ(ReadText(dir / "TARVIK.INI"), kHandMadeIni);
    EXPECT_EQ(frame.State().station.station.location, "Napoli");
}

// The folder has no CITY.DAT, so the message box comes first and the setup dialog after it. The
// two steps are queued in that order; the script waits for the current step's name only, so
// swapping them would stall it until its time limit.
TEST(StationSetupCommand, MissingCityFileIsReportedAndTheDialogWorksOn)
{
    TempDir dir;
    WriteText(dir / "TARVIK.INI", kHandMadeIni);
    SettingsFakeFrame frame(dir.path());
    QString message;
    ModalScript script;
    script.Then("MessageBox", [&](QWidget* box) {
              message = qobject_cast<QMessageBox*>(box)->text();
              static_cast<QDialog*>(box)->accept();
          })
        .Then("SETUPDLG", [](QWidget* dialog) { static_cast<QDialog*>(dialog)->accept(); });
    script.Start();
    settings::RunStationSetup(frame);
    ASSERT_TRUE(script.Done());
    EXPECT_EQ(message, settings::kCityProblemText);
}

// A directory standing in the place of TARVIK.NEW makes the write fail after the dialog was
// confirmed. The message box therefore follows the setup dialog here. The file keeps its old text,
// but the new station is still taken into the state.
TEST(StationSetupCommand, UnwritableFolderIsReportedAndTheOldFileStays)
{
    TempDir dir;
    MakeDataFolder(dir.path(), kHandMadeIni);
    fs::create_directory(dir / "TARVIK.NEW"); // the new file cannot be made
    SettingsFakeFrame frame(dir.path());
    frame.State().station = tarvik::shell::StationSettingsFromText(kHandMadeIni);
    QString caption;
    ModalScript script;
    script.Then("SETUPDLG", [](QWidget* dialog) {
              FindControl<QLineEdit>(dialog, 100)->setText("Elsewhere");
              static_cast<QDialog*>(dialog)->accept();
          })
        .Then("MessageBox", [&](QWidget* box) {
            caption = box->windowTitle();
            static_cast<QDialog*>(box)->accept();
        });
    script.Start();
    settings::RunStationSetup(frame);
    ASSERT_TRUE(script.Done());
    EXPECT_EQ(caption, "Disk error");
    EXPECT_EQ(ReadText(dir / "TARVIK.INI"), kHandMadeIni);
    EXPECT_EQ(frame.State().station.station.location, "Elsewhere"); // used for this run
}

// Boxes 101 to 108 stand for announcements 0 to 7, so clearing 101 and 106 sets entries 0 and 5 to
// zero. Entry 0 is also the WelcomePhrase key, which is how the choice reaches the next start.
TEST(SoundOptionsCommand, UntickingOption1WritesWelcomePhrase0)
{
    TempDir dir;
    WriteText(dir / "TARVIK.INI", tarvik::shell::FirstTimeSettingsText());
    SettingsFakeFrame frame(dir.path());
    settings::InstallSettingsCommands(frame);
    int context = 0;
    ModalScript script;
    script.Then("SOUNDDLG", [&](QWidget* dialog) {
        context = frame.HelpContext();
        EXPECT_EQ(dialog->windowTitle(), "Sound Options");
        for (int id = 101; id <= 108; ++id)
            EXPECT_TRUE(FindControl<QCheckBox>(dialog, id)->isChecked()) << id;
        FindControl<QCheckBox>(dialog, 101)->setChecked(false);
        FindControl<QCheckBox>(dialog, 106)->setChecked(false);
        Click(dialog, 1);
    });
    script.Start();
    frame.ExecuteCommand(tarvik::shell::cmd::kSoundSettings);
    ASSERT_TRUE(script.Done());
    EXPECT_EQ(context, 40018);
    const std::array<std::uint16_t, 8> expected{0, 1, 1, 1, 1, 0, 1, 1};
    EXPECT_EQ(frame.State().announcements, expected);
    EXPECT_NE(ReadText(dir / "TARVIK.INI").find("\r\nWelcomePhrase= 0\r\n"), std::string::npos);
    EXPECT_FALSE(tarvik::shell::WelcomePhraseOn(dir / "TARVIK.INI")); // the next start is silent

    // Cancel changes neither the switches nor the file.
    const std::string before = ReadText(dir / "TARVIK.INI");
    // A fresh script is used because the first one has run all its steps. The values set here
    // differ from the stored ones (entry 0 is off, entry 7 is on), so a Cancel that saved anything
    // would be noticed.
    ModalScript cancel;
    cancel.Then("SOUNDDLG", [](QWidget* dialog) {
        FindControl<QCheckBox>(dialog, 101)->setChecked(true);
        FindControl<QCheckBox>(dialog, 108)->setChecked(false);
        Click(dialog, 2);
    });
    cancel.Start();
    frame.ExecuteCommand(tarvik::shell::cmd::kSoundSettings);
    ASSERT_TRUE(cancel.Done());
    EXPECT_EQ(frame.State().announcements, expected);
    EXPECT_EQ(ReadText(dir / "TARVIK.INI"), before);
}

// Installing the commands also has to put a voice object into the state. The fake frame records
// the name and kind of the opened document and returns null, so the handler must cope with getting
// no window back.
TEST(SettingsCommands, ModifyIniOpensTheFileAsPlainText)
{
    TempDir dir;
    SettingsFakeFrame frame(dir.path());
    settings::InstallSettingsCommands(frame);
    ASSERT_NE(frame.State().voice, nullptr);
    frame.ExecuteCommand(tarvik::shell::cmd::kModifyIni);
    ASSERT_EQ(frame.opened.size(), 1u);
    EXPECT_EQ(frame.opened[0].first, "TARVIK.INI");
    EXPECT_EQ(frame.opened[0].second, tarvik::shell::DocumentKind::PlainText);
}

// With no TARVIK.INI in the folder, startup creates the default file, shows the welcome and then
// the station setup. Confirming the setup writes its values into the file just created.
TEST(SettingsStartup, FirstStartShowsWelcomeThenSetupAndWritesTheKeys)
{
    TempDir dir;
    fs::copy_file(tarvik::test::DataFile("CITY.DAT"), dir / "CITY.DAT");
    SettingsFakeFrame frame(dir.path());
    // Starts as true so that the later check for false can pass only if the step really read the
    // box. The box is clear although the new file says DXCountryInfo= TRUE, and confirming then
    // writes FALSE.
    bool dxBoxChecked = true;
    ModalScript script;
    script.Then("FIRSTTIMEDLG", [](QWidget* dialog) { Click(dialog, 1); })
        .Then("SETUPDLG", [&](QWidget* dialog) {
            dxBoxChecked = FindControl<QCheckBox>(dialog, 112)->isChecked();
            EXPECT_EQ(FindControl<QLineEdit>(dialog, 100)->text(), "qth");
            EXPECT_EQ(FindControl<QLineEdit>(dialog, 101)->text(), "0.00");
            FindControl<QLineEdit>(dialog, 101)->setText("40.45");
            FindControl<QLineEdit>(dialog, 102)->setText("-3.42");
            Click(dialog, 1);
        });
    script.Start();
    settings::RunSettingsStartup(frame);
    ASSERT_TRUE(script.Done());
    EXPECT_FALSE(dxBoxChecked);
    const std::string text = ReadText(dir / "TARVIK.INI");
    // Replacing keys in place keeps the line count at 28; an appended duplicate would raise it.
    EXPECT_EQ(tarvik::shell::SplitSettingsLines(text).size(), 28u); // every key was there already
    EXPECT_NE(text.find("\r\nLat= 40.45\r\nLong= -3.42\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nDXCountryInfo= FALSE\r\n"), std::string::npos);
    // 40.45 is 40 degrees and 45 minutes: 40 + 45/60 = 40.75.
    EXPECT_NEAR(frame.State().station.station.latitude, 40.75, 1e-9);
    EXPECT_EQ(frame.pauses, 0);
}

TEST(SettingsStartup, AnEmptyDatabaseIsOfferedElementSetsAndEachChoiceRunsItsCommand)
{
    using tarvik::shell::settings::FirstElementsChoice;
    struct Case {
        const char* button;
        FirstElementsChoice choice;
        std::vector<int> commands;
    };
    const Case cases[] = {
        {"Internet", FirstElementsChoice::Internet, {tarvik::shell::cmd::kUpdateFromInternet}},
        {"ImportFile", FirstElementsChoice::ImportFile, {tarvik::shell::cmd::kUpdateNasa}},
        {"Later", FirstElementsChoice::Later, {}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        SettingsFakeFrame frame(dir.path());
        std::vector<int> ran;
        // Each command brings the shipped satellites, as a download or an
        // element file would.
        for (int id : {tarvik::shell::cmd::kUpdateFromInternet, tarvik::shell::cmd::kUpdateNasa})
            frame.Commands().Install(id, {[&ran, id, &dir] {
                                              ran.push_back(id);
                                              fs::copy_file(tarvik::test::DataFile("SATELLIT.DAT"), dir / "SATELLIT.DAT");
                                          },
                                          {},
                                          {}});
        ASSERT_TRUE(settings::SatelliteDatabaseEmpty(frame));
        QString text;
        ModalScript script;
        script.Then("FIRSTELEMENTSDLG", [&](QWidget* dialog) {
            for (QLabel* label : dialog->findChildren<QLabel*>())
                text += label->text();
            auto* button = dialog->findChild<QAbstractButton*>(QString::fromLatin1(c.button));
            if (!button) {
                ADD_FAILURE() << "no button " << c.button;
                static_cast<QDialog*>(dialog)->reject();
                return;
            }
            button->click();
        });
        script.Start();
        EXPECT_EQ(settings::OfferFirstElements(frame, {"celestrak.org"}), c.choice) << c.button;
        ASSERT_TRUE(script.Done());
        EXPECT_EQ(ran, c.commands) << c.button;
        // Sets came: the first satellite is the active one; none came: no change.
        if (c.commands.empty())
            EXPECT_EQ(frame.ActiveSatellite(), nullptr);
        else
            ASSERT_TRUE(frame.ActiveSatellite() && !frame.ActiveSatellite()->IsSun()) << c.button;
        EXPECT_TRUE(text.contains("no satellites")) << text.toStdString();
        EXPECT_TRUE(text.contains("celestrak.org"));
        EXPECT_EQ(frame.pauses, 0);
    }
}

TEST(SettingsStartup, ADatabaseWithSatellitesIsNotOfferedAnything)
{
    TempDir dir;
    SettingsFakeFrame frame(dir.path());
    fs::copy_file(tarvik::test::DataFile("SATELLIT.DAT"), dir / "SATELLIT.DAT");
    EXPECT_FALSE(settings::SatelliteDatabaseEmpty(frame));
    EXPECT_FALSE(settings::ScheduleFirstElementsOffer(frame, {}));
}

// No script is started, because a file that can be read must lead to no dialog. Reading must not
// rewrite the file either, not even to add its missing keys.
TEST(SettingsStartup, ExistingFileIsReadWithoutAnyDialog)
{
    TempDir dir;
    WriteText(dir / "TARVIK.INI", kHandMadeIni);
    SettingsFakeFrame frame(dir.path());
    settings::RunSettingsStartup(frame); // a dialog here would block the test
    EXPECT_EQ(frame.State().station.station.location, "Napoli");
    EXPECT_EQ(ReadText(dir / "TARVIK.INI"), kHandMadeIni);
}

// A directory named TARVIK.INI exists but cannot be read as a file, which must not be mistaken for
// a first start. One message appears, the program runs on defaults such as "qth", and no
// TARVIK.NEW is left behind.
TEST(SettingsStartup, UnreadableFileIsReportedAndNeverWrittenOver)
{
    TempDir dir;
    fs::create_directory(dir / "TARVIK.INI");
    SettingsFakeFrame frame(dir.path());
    ModalScript script;
    script.Then("MessageBox", [](QWidget* box) { static_cast<QDialog*>(box)->accept(); });
    script.Start();
    settings::RunSettingsStartup(frame);
    ASSERT_TRUE(script.Done());
    EXPECT_TRUE(fs::is_directory(dir / "TARVIK.INI"));
    EXPECT_FALSE(fs::exists(dir / "TARVIK.NEW"));
    EXPECT_EQ(frame.State().station.station.location, "qth");
}

// ---- Satellite preferences ----

TEST(PreferencesDialog, CancelRestoresAChangedColour)
{
    // The dialog works on this object by reference: a picked colour shows in it at once and Cancel
    // puts the old one back. The copy gives the values to compare with.
    tarvik::map::DisplayPreferences prefs;
    const auto before = prefs;
    tarvik::map::ui::PreferencesDialog dialog(prefs);
    EXPECT_EQ(dialog.objectName(), "SATPREFSDLG");
    EXPECT_EQ(dialog.windowTitle(), "Satellite preferences");
    tarvik::map::ColourValue offered = 0;
    // Stands in for the colour picker, so no second modal window opens. It receives the current
    // colour and the custom colours by reference, and returns the chosen colour in an optional.
    dialog.SetColourChooser([&](tarvik::map::ColourValue initial, auto& custom, QWidget*) {
        offered = initial;
        custom[0] = tarvik::map::MakeColour(1, 2, 3);
        return std::optional(tarvik::map::MakeColour(10, 20, 30));
    });
    auto* colours = FindControl<QComboBox>(&dialog, 180);
    ASSERT_EQ(colours->count(), 18);
    EXPECT_EQ(colours->itemText(3), "Land masses");
    // The signal is emitted by hand because Qt sends activated only for a choice made by the user,
    // not for setCurrentIndex. Entry 3 is the land masses colour, green by default, which the
    // chooser must be offered as its starting value.
    emit colours->activated(3);
    EXPECT_EQ(offered, tarvik::map::MakeColour(0, 255, 0));
    EXPECT_EQ(prefs.Colour(tarvik::map::ColourIndex::LandMasses), tarvik::map::MakeColour(10, 20, 30)); // at once

    FindControl<QCheckBox>(&dialog, 100)->setChecked(false); // a switch, not taken over on Cancel
    dialog.reject();
    EXPECT_EQ(prefs.colours, before.colours);
    EXPECT_TRUE(prefs.frameOnly);
    EXPECT_EQ(prefs.customColours[0], tarvik::map::MakeColour(1, 2, 3)); // the custom colours stay
}

// "Smooth coastlines" lives outside the 159-byte block: box 112 of the dialog,
// kept in TARVIK.INI, on when the key is missing.
TEST(PreferencesDialog, SmoothCoastlinesBoxAndItsSettingsKey)
{
    tarvik::map::DisplayPreferences prefs;
    const auto before = prefs;
    // The dialog gets a pointer to this flag and writes through it only when accepted, so the flag
    // has to outlive each dialog below.
    bool smooth = true;
    {
        tarvik::map::ui::PreferencesDialog dialog(prefs, nullptr, &smooth);
        auto* box = FindControl<QCheckBox>(&dialog, 112);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), "Smoot&h coastlines");
        EXPECT_TRUE(box->isChecked());
        box->setChecked(false);
        dialog.reject();
        EXPECT_TRUE(smooth); // Cancel keeps it
    }
    {
        tarvik::map::ui::PreferencesDialog dialog(prefs, nullptr, &smooth);
        FindControl<QCheckBox>(&dialog, 112)->setChecked(false);
        dialog.accept();
        EXPECT_FALSE(smooth);
    }
    EXPECT_EQ(prefs.colours, before.colours);
    {
        tarvik::map::ui::PreferencesDialog dialog(prefs);
        EXPECT_EQ(FindControl<QCheckBox>(&dialog, 112), nullptr); // no switch given, no box
    }

    tarvik::test::TempDir dir;
    // A missing file and a missing key both count as on; only a stored 0 among these cases turns
    // smoothing off.
    EXPECT_TRUE(tarvik::map::ui::ReadSmoothCoastlines(dir.path())); // no TARVIK.INI
    tarvik::test::WriteText(dir / "TARVIK.INI", "[Tarvik for Windows]\r\nLocation= qth\r\n");
    EXPECT_TRUE(tarvik::map::ui::ReadSmoothCoastlines(dir.path())); // no key
    tarvik::test::WriteText(dir / "TARVIK.INI", "[Tarvik for Windows]\r\nSmoothCoastlines= 0\r\n");
    EXPECT_FALSE(tarvik::map::ui::ReadSmoothCoastlines(dir.path()));
    tarvik::test::WriteText(dir / "TARVIK.INI", "[Tarvik for Windows]\r\nSmoothCoastlines= 1\r\n");
    EXPECT_TRUE(tarvik::map::ui::ReadSmoothCoastlines(dir.path()));
}

// "Antialiased drawing" (113, on when TARVIK.INI says nothing) and "Night
// shading" (114, off when it says nothing) beside "Smooth coastlines":
// OK takes them, Cancel keeps them, TARVIK.INI keeps them outside the block.
TEST(PreferencesDialog, AntialiasingAndNightShadingBoxesAndTheirSettingsKeys)
{
    struct Case {
        int id;
        const char* label;
        const char* key;
        bool missing;
    };
    const Case cases[] = {
        {113, "Antialiase&d drawing", tarvik::map::ui::kAntialiasedDrawingKey, true},
        {114, "&Night shading", tarvik::map::ui::kNightShadingKey, false},
    };
    for (const Case& c : cases) {
        tarvik::map::DisplayPreferences prefs;
        const auto block = prefs.ToBytes();
        bool smooth = true, antialiased = true, night = false;
        bool& value = c.id == 113 ? antialiased : night;
        const bool start = value;
        {
            tarvik::map::ui::PreferencesDialog dialog(prefs, nullptr, &smooth, &antialiased, &night);
            auto* box = FindControl<QCheckBox>(&dialog, c.id);
            ASSERT_NE(box, nullptr) << c.id;
            EXPECT_EQ(box->text(), c.label);
            EXPECT_EQ(box->isChecked(), start);
            box->setChecked(!start);
            dialog.reject();
            EXPECT_EQ(value, start) << c.id; // Cancel keeps it
        }
        {
            tarvik::map::ui::PreferencesDialog dialog(prefs, nullptr, &smooth, &antialiased, &night);
            FindControl<QCheckBox>(&dialog, c.id)->setChecked(!start);
            dialog.accept();
            EXPECT_EQ(value, !start) << c.id;
        }
        EXPECT_EQ(prefs.ToBytes(), block); // the 159 bytes are not touched

        tarvik::test::TempDir dir;
        EXPECT_EQ(tarvik::map::ui::ReadMapSwitch(dir.path(), c.key, c.missing), c.missing);
        tarvik::test::WriteText(dir / "TARVIK.INI", "[Tarvik for Windows]\r\nLocation= qth\r\n");
        EXPECT_EQ(tarvik::map::ui::ReadMapSwitch(dir.path(), c.key, c.missing), c.missing);
        for (const bool on : {false, true}) {
            tarvik::test::WriteText(dir / "TARVIK.INI",
                                    std::string("[Tarvik for Windows]\r\n") + c.key + "= " + (on ? "1" : "0") + "\r\n");
            EXPECT_EQ(tarvik::map::ui::ReadMapSwitch(dir.path(), c.key, c.missing), on) << c.key;
        }
    }
}

// "Ground track ahead, revolutions": a list (115) of none and 1 to 3, kept in
// TARVIK.INI outside the 159-byte block; read back within 0..3.
TEST(PreferencesDialog, TrackAheadListAndItsSettingsKey)
{
    tarvik::map::DisplayPreferences prefs;
    const auto block = prefs.ToBytes();
    bool smooth = true, antialiased = true, night = false;
    int revolutions = 0;
    for (const bool ok : {false, true}) {
        tarvik::map::ui::PreferencesDialog dialog(prefs, nullptr, &smooth, &antialiased, &night, &revolutions);
        auto* list = FindControl<QComboBox>(&dialog, 115);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->count(), 4);
        EXPECT_EQ(list->currentIndex(), 0);
        EXPECT_EQ(list->itemText(0), "none");
        list->setCurrentIndex(2);
        if (ok)
            dialog.accept();
        else
            dialog.reject();
        EXPECT_EQ(revolutions, ok ? 2 : 0);
    }
    EXPECT_EQ(prefs.ToBytes(), block);

    tarvik::test::TempDir dir;
    EXPECT_EQ(tarvik::map::ui::ReadTrackAhead(dir.path()), 0);
    const std::pair<const char*, int> cases[] = {{"", 0}, {"0", 0}, {"1", 1}, {"3", 3}, {"7", 3}, {"-2", 0}, {"x", 0}};
    for (const auto& [text, expected] : cases) {
        tarvik::test::WriteText(dir / "TARVIK.INI",
                                std::string("[Tarvik for Windows]\r\n") + tarvik::map::ui::kTrackAheadKey + "= " + text
                                    + "\r\n");
        EXPECT_EQ(tarvik::map::ui::ReadTrackAhead(dir.path()), expected) << text;
    }
}

TEST(PreferencesDialog, OkTakesSwitchesLineStylesAndColours)
{
    // Each control is moved away from its default, so a setting that Accept forgot to store would
    // still equal the default and fail below.
    tarvik::map::DisplayPreferences prefs;
    tarvik::map::ui::PreferencesDialog dialog(prefs);
    dialog.SetColourChooser([](tarvik::map::ColourValue, auto&, QWidget*) {
        return std::optional(tarvik::map::MakeColour(9, 9, 9));
    });
    // Boxes 100..111 show switches 0, 1, 6, 5, 7, 8, 9, 12, 13, 14, 15, 16.
    const std::size_t positions[] = {0, 1, 6, 5, 7, 8, 9, 12, 13, 14, 15, 16};
    // The boxes do not follow the order of the switches: box 102 shows switch 6 and box 103 switch
    // 5. Every box is compared with its own switch before being flipped, which catches two boxes
    // wired the wrong way round.
    for (int i = 0; i < 12; ++i) {
        auto* box = FindControl<QCheckBox>(&dialog, 100 + i);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->isChecked(), prefs.Switch(positions[i])) << 100 + i;
        box->setChecked(!box->isChecked());
    }
    // The date and distance switches, positions 10 and 11, are left out of the table above because
    // radio buttons set them.
    FindControl<QRadioButton>(&dialog, 121)->setChecked(true); // mm/dd/yr
    FindControl<QRadioButton>(&dialog, 123)->setChecked(true); // nautical miles
    FindControl<QRadioButton>(&dialog, 141)->setChecked(true); // sun thin
    FindControl<QRadioButton>(&dialog, 144)->setChecked(true); // secondary thick
    emit FindControl<QComboBox>(&dialog, 180)->activated(0);
    dialog.accept();
    const tarvik::map::DisplayPreferences defaults;
    for (std::size_t p : positions)
        EXPECT_NE(prefs.Switch(p), defaults.Switch(p)) << p;
    EXPECT_FALSE(prefs.dayMonthDate);
    EXPECT_FALSE(prefs.kilometres);
    EXPECT_EQ(prefs.lineStyleSun, 1);
    // The primary line style was not touched and has to keep its default of 1.
    EXPECT_EQ(prefs.lineStylePrimary, 1);
    EXPECT_EQ(prefs.lineStyleSecondary, 2);
    EXPECT_EQ(prefs.Colour(tarvik::map::ColourIndex::MapBackground), tarvik::map::MakeColour(9, 9, 9));
    EXPECT_EQ(prefs.thickTrace, defaults.thickTrace); // not in the dialog
}

// Checks that the menu marks follow the preferences. The handlers are looked up once, and their
// checked() is asked again after each command, so it must read the current state rather than a
// stored copy.
TEST(PreferencesCommands, DialogAndTraceItems)
{
    TempDir dir;
    SettingsFakeFrame frame(dir.path());
    tarvik::map::ui::InstallPreferencesCommands(frame);
    auto& prefs = frame.State().displayPreferences;
    const auto* thick = frame.Commands().Find(tarvik::shell::cmd::kThickTrace);
    const auto* small = frame.Commands().Find(tarvik::shell::cmd::kSmallTrace);
    ASSERT_TRUE(thick && small);
    EXPECT_FALSE(thick->checked());
    EXPECT_TRUE(small->checked());
    frame.ExecuteCommand(tarvik::shell::cmd::kThickTrace);
    EXPECT_TRUE(thick->checked());
    EXPECT_FALSE(small->checked());
    frame.ExecuteCommand(tarvik::shell::cmd::kThickTrace); // a checked one unchecks: no trace
    EXPECT_FALSE(prefs.thickTrace);
    EXPECT_FALSE(prefs.smallTrace);
    // Both trace commands must ask the frame to refresh, or the menu marks would lag behind the
    // preferences.
    EXPECT_GE(frame.refreshes, 2);

    int context = 0;
    ModalScript script;
    script.Then("SATPREFSDLG", [&](QWidget* dialog) {
        context = frame.HelpContext();
        // Box 110 shows switch 15, the ground station labels, which are off by default, so
        // checking it is a real change.
        FindControl<QCheckBox>(dialog, 110)->setChecked(true);
        Click(dialog, 1);
    });
    script.Start();
    frame.ExecuteCommand(tarvik::shell::cmd::kPreferences);
    ASSERT_TRUE(script.Done());
    EXPECT_EQ(context, 40015);
    EXPECT_TRUE(prefs.labelGroundStations);
    EXPECT_EQ(frame.pauses, 0);
}

// The new home station must reach windows that are already open. The state is set before the
// window is built, because the window takes Napoli from it as station 0.
TEST(StationSetupCommand, MapWindowsTakeTheNewHomeStation)
{
    TempDir dir;
    MakeDataFolder(dir.path(), kHandMadeIni);
    SettingsFakeFrame frame(dir.path());
    frame.State().station = tarvik::shell::StationSettingsFromText(kHandMadeIni);
    tarvik::map::ui::MapResources resources;
    resources.trig = tarvik::map::BuildTrigTables();
    const std::vector<tarvik::orbit::SatelliteRecord> sun = {tarvik::orbit::MakeSunRecord(2026)};
    tarvik::map::ui::MapWindow window(frame, resources, sun, tarvik::map::ProjectionKind::Mercator);
    // RunStationSetup knows nothing of maps; the callback passed to it updates the map windows,
    // and the fake frame lists only the children registered here.
    frame.children.push_back(&window);
    ASSERT_EQ(window.Tracker().Stations().at(0).name, "Napoli");

    ModalScript script;
    script.Then("SETUPDLG", [](QWidget* dialog) {
        auto* cities = FindControl<QComboBox>(dialog, 143);
        cities->setCurrentIndex(Index(cities, "Sydney, Australia"));
        Click(dialog, 1);
    });
    script.Start();
    settings::RunStationSetup(frame, tarvik::map::ui::StationChangedInMapWindows);
    ASSERT_TRUE(script.Done());
    const auto& home = window.Tracker().Stations().at(0);
    EXPECT_EQ(home.name, "Sydney");
    // The tracker holds decimal degrees, unlike the dialog's text with minutes after the point,
    // and south is negative.
    EXPECT_NEAR(home.latitude, -33.87, 0.01);
    EXPECT_NEAR(home.longitude, 151.21, 0.01);
}
