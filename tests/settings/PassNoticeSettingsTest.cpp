// The desktop notice and pass command preferences: their keys in TARVIK.INI
// (written beside the station's only when changed), the Sound Options
// dialog that edits them, and the program's notices and command over the
// real platform (a fake notification service on a private bus, a recording
// hook script), with a failing command told once in a box that leaves
// tracking running.

#include <gtest/gtest.h>

#include <QApplication>
#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpinBox>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "orbit/PassNotice.h"
#include "shell/base/CommandIds.h"
#include "shell/base/ControlIds.h"
#include "shell/core/FirstTimeSetup.h"
#include "shell/core/PassNoticeKeys.h"
#include "settings/FrameNotices.h"
#include "settings/SettingsCommands.h"
#include "tests/settings/SettingsFakeFrame.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;
using tarvik::orbit::PassEvent;
using tarvik::orbit::PassEventKind;
using tarvik::orbit::PassNoticeSettings;
using tarvik::settings::test::ModalScript;
using tarvik::settings::test::SettingsFakeFrame;
using tarvik::shell::FindControl;
using tarvik::test::ReadText;
using tarvik::test::TempDir;
using tarvik::test::WriteText;
namespace shell = tarvik::shell;
namespace settings = tarvik::shell::settings;

namespace {

constexpr int kDeadlineMs = 10000;

const std::string kIni = "[Tarvik for Windows]\r\n"
                         "Location= Napoli\r\n"
                         "Lat= 40.51\r\n"
                         "; the welcome\r\n"
                         "WelcomePhrase= 1\r\n"
                         "\r\n"
                         "[Logbook for Windows]\r\n"
                         "DayLiteSavings:  TRUE\r\n";

TEST(PassNoticeKeys, ReadWithTheirDefaults)
{
    struct Case {
        const char* text;
        PassNoticeSettings settings;
    };
    const Case cases[] = {
        {"[Tarvik for Windows]\r\nLat= 1\r\n", {false, false, "", 60}},
        {"[Tarvik for Windows]\r\nNoticeAosSoon= 1\r\nnoticeaos= TRUE\r\nPassCommand= /usr/bin/hook \"a b\"  \r\n"
         "PassCommandTimeLimit= 5\r\n",
         {true, true, "/usr/bin/hook \"a b\"", 5}},
        {"[Tarvik for Windows]\r\nNoticeAos= 0\r\nPassCommand=\r\nPassCommandTimeLimit= 0\r\n", {false, false, "", 60}},
        {"[Tarvik for Windows]\r\nPassCommandTimeLimit= 86401\r\n", {false, false, "", 60}},
        {"[Tarvik for Windows]\r\nPassCommandTimeLimit= fast\r\n", {false, false, "", 60}},
        {"[Logbook for Windows]\r\nNoticeAos= 1\r\n", {false, false, "", 60}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shell::ReadPassNoticeSettings(c.text), c.settings) << c.text;
}

TEST(PassNoticeKeys, OnlyTheKeysThatChangedAreWritten)
{
    const PassNoticeSettings before{false, false, "", 60};
    EXPECT_TRUE(shell::ChangedPassNoticeKeys(before, before).empty());
    const std::vector<shell::SettingsKeyValue> all = {
        {"NoticeAosSoon", "1"}, {"NoticeAos", "1"}, {"PassCommand", "hook"}, {"PassCommandTimeLimit", "9"}};
    EXPECT_EQ(shell::ChangedPassNoticeKeys(before, {true, true, "hook", 9}), all);
    EXPECT_EQ(shell::ChangedPassNoticeKeys({true, true, "hook", 9}, {true, false, "hook", 9}),
              (std::vector<shell::SettingsKeyValue>{{"NoticeAos", "0"}}));
}

void Click(QWidget* root, int id)
{
    auto* button = FindControl<QAbstractButton>(root, id);
    ASSERT_NE(button, nullptr) << id;
    button->click();
}

TEST(SoundOptionsCommand, KeepsTheNoticesAndTheCommandInTarvikIni)
{
    TempDir dir;
    WriteText(dir / "TARVIK.INI", kIni);
    SettingsFakeFrame frame(dir.path());
    settings::InstallSettingsCommands(frame);
    ASSERT_TRUE(frame.State().passNotices);

    // OK without a change writes no new key.
    ModalScript unchanged;
    unchanged.Then("SOUNDDLG", [](QWidget* dialog) { Click(dialog, 1); });
    unchanged.Start();
    frame.ExecuteCommand(shell::cmd::kSoundSettings);
    ASSERT_TRUE(unchanged.Done());
    EXPECT_EQ(ReadText(dir / "TARVIK.INI"), kIni);

    ModalScript script;
    script.Then("SOUNDDLG", [](QWidget* dialog) {
        EXPECT_FALSE(FindControl<QCheckBox>(dialog, 109)->isChecked());
        EXPECT_FALSE(FindControl<QCheckBox>(dialog, 110)->isChecked());
        EXPECT_EQ(FindControl<QSpinBox>(dialog, 112)->value(), 60);
        FindControl<QCheckBox>(dialog, 109)->setChecked(true);
        FindControl<QCheckBox>(dialog, 110)->setChecked(true);
        FindControl<QLineEdit>(dialog, 111)->setText(QStringLiteral(" /opt/hook \"caf\u00E9 log\" "));
        FindControl<QSpinBox>(dialog, 112)->setValue(30);
        Click(dialog, 1);
    });
    script.Start();
    frame.ExecuteCommand(shell::cmd::kSoundSettings);
    ASSERT_TRUE(script.Done());
    const PassNoticeSettings kept{true, true, "/opt/hook \"caf\xE9 log\"", 30};
    EXPECT_EQ(frame.State().passNotices->Settings(), kept);
    // The new keys at the end of the station section; every other line as it was.
    EXPECT_EQ(ReadText(dir / "TARVIK.INI"), "[Tarvik for Windows]\r\n"
                                            "Location= Napoli\r\n"
                                            "Lat= 40.51\r\n"
                                            "; the welcome\r\n"
                                            "WelcomePhrase= 1\r\n"
                                            "\r\n"
                                            "NoticeAosSoon= 1\r\n"
                                            "NoticeAos= 1\r\n"
                                            "PassCommand= /opt/hook \"caf\xE9 log\"\r\n"
                                            "PassCommandTimeLimit= 30\r\n"
                                            "[Logbook for Windows]\r\n"
                                            "DayLiteSavings:  TRUE\r\n");
    EXPECT_EQ(shell::ReadPassNoticeSettings(ReadText(dir / "TARVIK.INI")), kept);

    // A command the file's character set cannot hold is refused; the rest is taken.
    const std::string before = ReadText(dir / "TARVIK.INI");
    ModalScript refused;
    refused
        .Then("SOUNDDLG",
              [](QWidget* dialog) {
                  EXPECT_TRUE(FindControl<QCheckBox>(dialog, 109)->isChecked());
                  EXPECT_EQ(FindControl<QLineEdit>(dialog, 111)->text(), QStringLiteral("/opt/hook \"caf\u00E9 log\""));
                  FindControl<QLineEdit>(dialog, 111)->setText(QStringLiteral("/opt/\u0416"));
                  FindControl<QCheckBox>(dialog, 109)->setChecked(false);
                  Click(dialog, 1);
              })
        .Then("MessageBox", [](QWidget* box) {
            EXPECT_TRUE(static_cast<QMessageBox*>(box)->text().contains(QStringLiteral("cannot keep")));
            static_cast<QMessageBox*>(box)->accept();
        });
    refused.Start();
    frame.ExecuteCommand(shell::cmd::kSoundSettings);
    ASSERT_TRUE(refused.Done());
    EXPECT_EQ(frame.State().passNotices->Settings().command, kept.command);
    EXPECT_FALSE(frame.State().passNotices->Settings().noticeAosSoon);
    EXPECT_NE(ReadText(dir / "TARVIK.INI").find("NoticeAosSoon= 0\r\n"), std::string::npos);
    EXPECT_EQ(ReadText(dir / "TARVIK.INI").size(), before.size());
}

PassEvent Event(PassEventKind kind, tarvik::orbit::UtcSeconds aos)
{
    PassEvent e;
    e.kind = kind;
    e.satellite = "Ao-7 \xE9";
    e.station = "Napoli";
    e.pass = {aos, aos + 900, false, false};
    e.now = kind == PassEventKind::Los ? aos + 900 : aos;
    e.aosAzimuth = 123.4;
    e.losAzimuth = 300.2;
    e.highest = {aos + 450, 45.2, 210};
    return e;
}

const char* const kRecorder = "#!/bin/sh\n"
                              "env | grep '^TARVIK_' | sort > \"$1/$TARVIK_EVENT.tmp\"\n"
                              "mv \"$1/$TARVIK_EVENT.tmp\" \"$1/$TARVIK_EVENT.txt\"\n";

TEST(FramePassNotices, NoticesReachTheServiceAndTheCommandGetsThePass)
{
    tarvik::test::PrivateBus bus;
    ASSERT_FALSE(bus.Address().isEmpty());
    tarvik::test::FakeNotificationService service(bus.Address());
    ASSERT_TRUE(service.Registered());
    TempDir dir;
    const fs::path hook = dir / "hook.sh";
    WriteText(hook, kRecorder);
    fs::permissions(hook, fs::perms::owner_all);
    WriteText(dir / "TARVIK.INI", "[Tarvik for Windows]\r\nNoticeAos= 1\r\nNoticeAosSoon= 1\r\nPassCommand= \"" +
                                      hook.string() + "\" \"" + dir.path().string() + "\"\r\n");
    SettingsFakeFrame frame(dir.path());
    const auto notices = settings::MakeFramePassNotices(frame, bus.Address());
    const tarvik::orbit::UtcSeconds aos = 1519873624; // 2018-03-01T03:07:04Z
    notices->Announce(Event(PassEventKind::AosSoon, aos));
    notices->Announce(Event(PassEventKind::Aos, aos));
    notices->Announce(Event(PassEventKind::Los, aos));
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.Calls().size() == 2; }, kDeadlineMs));
    EXPECT_EQ(service.Calls()[0].summary, QStringLiteral("Ao-7 \u00E9: AOS in 1 minute"));
    EXPECT_EQ(service.Calls()[1].summary, QStringLiteral("Ao-7 \u00E9: AOS"));
    EXPECT_TRUE(service.Calls()[1].body.startsWith(QStringLiteral("Rising at azimuth 123\u00B0\nMaximum elevation 45\u00B0")))
        << service.Calls()[1].body.toStdString();
    for (const char* event : {"AOS", "LOS"}) {
        const fs::path record = dir / (std::string(event) + ".txt");
        ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(record); }, kDeadlineMs)) << event;
        const std::string text = ReadText(record);
        EXPECT_NE(text.find("TARVIK_EVENT=" + std::string(event) + "\n"), std::string::npos) << text;
        EXPECT_NE(text.find("TARVIK_SATELLITE=Ao-7 \xC3\xA9\n"), std::string::npos) << text;
        EXPECT_NE(text.find("TARVIK_AOS_UTC=2018-03-01T03:07:04Z\n"), std::string::npos) << text;
        EXPECT_NE(text.find("TARVIK_LOS_UTC=2018-03-01T03:22:04Z\n"), std::string::npos) << text;
        EXPECT_NE(text.find("TARVIK_MAX_ELEVATION=45.2\n"), std::string::npos) << text;
        EXPECT_NE(text.find("TARVIK_AOS_AZIMUTH=123.4\n"), std::string::npos) << text;
    }
}

std::vector<QMessageBox*> FailureBoxes()
{
    std::vector<QMessageBox*> boxes;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("PassCommandFailure") && w->isVisible())
            boxes.push_back(static_cast<QMessageBox*>(w));
    return boxes;
}

TEST(FramePassNotices, AFailingCommandIsToldInOneBoxThatLeavesTrackingRunning)
{
    TempDir dir;
    WriteText(dir / "TARVIK.INI", "[Tarvik for Windows]\r\nPassCommand= /nonexistent/tarvik-hook\r\n");
    SettingsFakeFrame frame(dir.path());
    frame.FrameWidget()->show();
    const auto notices = settings::MakeFramePassNotices(frame, QString());
    for (int pass = 0; pass < 3; ++pass)
        notices->Announce(Event(PassEventKind::Aos, 1519873624 + pass * 7000));
    ASSERT_TRUE(QTest::qWaitFor([] { return !FailureBoxes().empty(); }, kDeadlineMs));
    // That the runner tells only the first failure is its own test; here:
    // the box, and that it leaves tracking running.
    auto boxes = FailureBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_FALSE(boxes[0]->isModal());
    EXPECT_EQ(frame.pauses, 0);
    EXPECT_TRUE(boxes[0]->text().contains(QStringLiteral("/nonexistent/tarvik-hook could not be started")))
        << boxes[0]->text().toStdString();
    boxes[0]->close();
    // Another command is told again, once.
    PassNoticeSettings s = notices->Settings();
    s.command = "/nonexistent/other-hook";
    notices->SetSettings(s);
    for (int pass = 3; pass < 5; ++pass)
        notices->Announce(Event(PassEventKind::Aos, 1519873624 + pass * 7000));
    ASSERT_TRUE(QTest::qWaitFor([] { return !FailureBoxes().empty(); }, kDeadlineMs));
    boxes = FailureBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0]->text().contains(QStringLiteral("other-hook")));
    boxes[0]->close();
}

} // namespace
