// The logbook window and its files: a long import with a progress dialog
// that a cancel leaves without a trace, a save that holds the lock and asks
// before writing over another program's changes, a missing logbook beside
// its backup, the companion kept in step through renumbering and Save As,
// the entry dialog offering the satellite of a pass in progress, and the
// columns of a 10-character call and a 7-digit number.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

#include "logbook/AdifReader.h"
#include "logbook/LogbookFile.h"
#include "logbook/LogbookStore.h"
#include "logbook/ui/LogBookView.h"
#include "logbook/ui/LogEntryDialog.h"
#include "logbook/ui/LogbookHooks.h"
#include "map/StationControl.h"
#include "orbit/SatelliteList.h"
#include "app/InstallSubsystems.h"
#include "shell/base/ControlIds.h"
#include "shell/base/ShellState.h"
#include "shell/ui/FrameWindow.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/TestSupport.h"

namespace tarvik::logbook::ui {
namespace {

namespace fs = std::filesystem;

/// Clicks OK in the next message box, however many other modal windows (the
/// progress dialog) come before it; gives its text.
void AnswerNextMessageBox(QString* text)
{
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(3000);
    QObject::connect(timer, &QTimer::timeout, [timer, text, tries] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box || --*tries <= 0) {
            timer->stop();
            timer->deleteLater();
        }
        if (box) {
            *text = box->text();
            box->accept();
        }
    });
    timer->start(10);
}

QsoFields Qso(const std::string& call)
{
    return {call, "Otto", "Hamburg", "14", "USB", "5 9", "5 7", "3/1/18", "12:00", "N", "Y", ""};
}

class LogbookFiles : public ::testing::Test {
protected:
    test::TempDir dir;
    test::ScopedCurrentDir cwd{dir.path()};
    std::unique_ptr<shell::FrameWindow> frame;

    void SetUp() override
    {
        fs::copy_file(test::DataFile("PREFIXES.DAT"), dir / "PREFIXES.DAT");
        test::WriteText(dir / "TARVIK.INI", "[Tarvik for Windows]\r\nLat= 59.26\r\nLong= 24.45\r\n"
                                            "[Logbook for Windows]\r\nFileName1= LOGBOOK.LOG\r\n");
        test::WriteText(dir / "LOGBOOK.LOG", LogbookFileBytes(AppendQsos("", {Qso("DL1ABC"), Qso("G4XYZ")})));
        frame = std::make_unique<shell::FrameWindow>(dir.path());
        shell::InstallSubsystemCommands(*frame);
        frame->State().station.station.SetPosition(59.43, 24.75);
        frame->Start();
    }

    LogBookView* OpenLog()
    {
        frame->ExecuteCommand(102);
        return dynamic_cast<LogBookView*>(frame->ActiveChild());
    }

    QStringList Lines(LogBookView* view) const
    {
        return view->Editor()->toPlainText().split('\n', Qt::SkipEmptyParts);
    }
};

TEST_F(LogbookFiles, ALongImportShowsItsProgressAndACancelAddsNothing)
{
    LogBookView* view = OpenLog();
    ASSERT_NE(view, nullptr);
    std::string adi = "<ADIF_VER:5>3.1.4<EOH>\n";
    for (int i = 0; i < 30000; ++i)
        adi += "<CALL:6>OH" + std::to_string(1000 + i % 9000).substr(0, 4) + "<SAT_NAME:4>AO-7<EOR>\n";
    test::WriteText(dir / "many.adi", adi);
    const QString before = view->Editor()->toPlainText();

    bool shown = false;
    QString told;
    auto cancel = QObject::connect(view, &LogBookView::importProgressShown, view, [&](QProgressDialog* progress) {
        shown = true;
        EXPECT_EQ(progress->labelText(), "Importing the QSOs of many.adi...");
        progress->cancel();
        AnswerNextMessageBox(&told);
    });
    EXPECT_FALSE(view->ImportAdifFile("many.adi"));
    EXPECT_TRUE(shown);
    EXPECT_EQ(told, "The import was cancelled: nothing has been added.");
    EXPECT_EQ(view->Editor()->toPlainText(), before);
    EXPECT_TRUE(view->Companion().Empty());
    QObject::disconnect(cancel);

    // Not cancelled: all of it, numbered on, with the satellite in the companion.
    AnswerNextMessageBox(&told);
    EXPECT_TRUE(view->ImportAdifFile("many.adi"));
    EXPECT_TRUE(told.startsWith("30000 QSOs added to the logbook (save it to keep them), 0 records skipped"))
        << told.toStdString();
    EXPECT_NE(told.indexOf("SAT_NAME 30000"), -1) << told.toStdString();
    const QStringList lines = Lines(view);
    ASSERT_EQ(lines.size(), 30003);
    EXPECT_TRUE(lines.back().startsWith("30002\tOH")) << lines.back().toStdString();
    EXPECT_EQ(view->Companion().Records().size(), 30000u);
}

TEST_F(LogbookFiles, SavingHoldsTheLockAndAsksBeforeWritingOverAnotherProgramsChanges)
{
    LogBookView* view = OpenLog();
    ASSERT_NE(view, nullptr);
    view->AppendQsos({Qso("OH2AB")});
    // Another writer holds the logbook: nothing is written, the window stays modified.
    {
        std::string error;
        const auto held = LockLogbook("LOGBOOK.LOG", &error, std::chrono::milliseconds(0));
        ASSERT_TRUE(held) << error;
        QString message;
        test::ClickInNextMessageBox("OK", &message);
        EXPECT_FALSE(view->Save());
        EXPECT_NE(message.indexOf("The logbook LOGBOOK.LOG is in use by another program"), -1) << message.toStdString();
        EXPECT_TRUE(view->IsModified());
    }
    // Another program adds to the file meanwhile (tarvik-cli's import does so).
    const std::string changed = LogbookFileBytes(AppendQsos(LogbookTextOf(test::ReadText(dir / "LOGBOOK.LOG")),
                                                            {Qso("K1ABC")}));
    test::WriteText(dir / "LOGBOOK.LOG", changed);
    QString asked;
    test::ClickInNextMessageBox("&No", &asked);
    EXPECT_FALSE(view->Save());
    EXPECT_TRUE(asked.startsWith("LOGBOOK.LOG has been changed by another program since this window read it"))
        << asked.toStdString();
    EXPECT_EQ(test::ReadText(dir / "LOGBOOK.LOG"), changed);
    EXPECT_TRUE(view->IsModified());
    test::ClickInNextMessageBox("&Yes", &asked);
    EXPECT_TRUE(view->Save());
    EXPECT_NE(test::ReadText(dir / "LOGBOOK.LOG").find("OH2AB"), std::string::npos);
    EXPECT_EQ(test::ReadText(dir / "LOGBOOK.BAK"), changed) << "the other program's version is the backup";
    // Saved by this window: the next save does not ask.
    view->AppendQsos({Qso("SM5X")});
    EXPECT_TRUE(view->Save());
}

TEST_F(LogbookFiles, AMissingLogbookBesideItsBackupOpensOnlyWhenTheBackupIsRestored)
{
    fs::rename(dir / "LOGBOOK.LOG", dir / "LOGBOOK.BAK");
    QString asked;
    test::ClickInNextMessageBox("&No", &asked);
    frame->ExecuteCommand(102);
    EXPECT_TRUE(asked.startsWith("The logbook LOGBOOK.LOG does not exist, but LOGBOOK.BAK is there")) << asked.toStdString();
    EXPECT_EQ(dynamic_cast<LogBookView*>(frame->ActiveChild()), nullptr);
    EXPECT_FALSE(fs::exists(dir / "LOGBOOK.LOG"));

    test::ClickInNextMessageBox("&Yes", &asked);
    LogBookView* view = OpenLog();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Lines(view).size(), 3);
    EXPECT_EQ(test::ReadText(dir / "LOGBOOK.LOG"), test::ReadText(dir / "LOGBOOK.BAK"));
}

TEST_F(LogbookFiles, TheCompanionFollowsRenumberingSaveAndSaveAs)
{
    LogBookView* view = OpenLog();
    ASSERT_NE(view, nullptr);
    view->AppendQsos({Qso("JA1XYZ")}, {{{"SAT_NAME", "ISS"}, {"PROP_MODE", "SAT"}}});
    // Out of order by hand, then renumbered: the record goes with its line.
    QTextCursor cursor(view->Editor()->document());
    cursor.movePosition(QTextCursor::Start);
    cursor.movePosition(QTextCursor::Down);
    cursor.movePosition(QTextCursor::Down, QTextCursor::KeepAnchor);
    const QString first = cursor.selectedText();
    cursor.removeSelectedText();
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(first);
    view->Renumber();
    ASSERT_TRUE(Lines(view)[2].startsWith("    2\tJA1XYZ")) << Lines(view)[2].toStdString();
    ASSERT_TRUE(view->Save());
    const auto saved = LoadLogbook("LOGBOOK.LOG", nullptr);
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->companion.Records().size(), 1u);
    EXPECT_EQ(saved->companion.Records()[0].number, 2);
    // Save As carries it to the new name.
    ASSERT_TRUE(view->WriteTo("OTHER.LOG"));
    const auto other = LoadLogbook("OTHER.LOG", nullptr);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->companion.Records(), saved->companion.Records());
    EXPECT_TRUE(fs::exists(dir / "OTHER.LGX"));
    // The export writes the satellite back.
    test::ClickInNextMessageBox("OK");
    ASSERT_TRUE(view->ExportAdifFile("out.adi"));
    const std::string adi = test::ReadText(dir / "out.adi");
    EXPECT_NE(adi.find("<CALL:6>JA1XYZ <NAME:4>Otto"), std::string::npos);
    EXPECT_NE(adi.find("<SAT_NAME:3>ISS <PROP_MODE:3>SAT <EOR>"), std::string::npos) << adi;
}

TEST_F(LogbookFiles, TheEntryDialogOffersTheSatelliteOfAPassInProgress)
{
    fs::copy_file(test::DataFile("SATELLIT.DAT"), dir / "SATELLIT.DAT");
    orbit::SatelliteList list = orbit::LoadSatelliteList(2021, dir.path());
    const auto index = list.Find("Iss (zarya)");
    ASSERT_TRUE(index);
    const orbit::SatelliteRecord iss = list[*index];
    frame->SetActiveSatellite(iss);
    orbit::OrbitModel model(iss, frame->State().orbitModel);
    const auto pass = map::FindNextPass(model, frame->State().station.station,
                                        map::ToUnixSeconds({2021, 1, 18, 0, 0, 0, 0}), 24, 10);
    ASSERT_TRUE(pass);
    SetTunedRadioSource(*frame, [] { return TunedRadio{"Iss (zarya)", 145.99e6, 437.8e6}; });

    LogBookView* view = OpenLog();
    ASSERT_NE(view, nullptr);
    struct Case {
        const char* when;
        map::UnixSeconds at;
        bool offered;
    };
    const Case cases[] = {{"at the highest point of a pass", pass->tca, true},
                          {"an hour after it", pass->los + 3600, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        view->SetClock([t = c.at] { return map::ToCalendarTime(t); });
        bool checked = !c.offered;
        QString name, frequency, downlink;
        auto shown = QObject::connect(view, &LogBookView::entryDialogShown, view, [&](LogEntryDialog* dialog) {
            QTimer::singleShot(0, dialog, [&, dialog] {
                checked = shell::FindControl<QCheckBox>(dialog, kSatelliteQsoId)->isChecked();
                name = shell::FindControl<QLineEdit>(dialog, kSatelliteNameId)->text();
                downlink = shell::FindControl<QLineEdit>(dialog, kDownlinkId)->text();
                frequency = shell::FindControl<QComboBox>(dialog, kFrequencyId)->currentText();
                dialog->accept();
            });
        });
        view->AddEntry("dl2xyz");
        QObject::disconnect(shown);
        EXPECT_EQ(checked, c.offered);
        EXPECT_EQ(name, c.offered ? "Iss (zarya)" : "");
        if (c.offered) {
            EXPECT_EQ(frequency, "145.99");
            EXPECT_EQ(downlink, "437.8");
        }
    }
    // The satellite QSO's fields are in the companion and the export.
    ASSERT_EQ(view->Companion().Records().size(), 1u);
    EXPECT_EQ(view->Companion().Records()[0].fields,
              (std::vector<AdifValue>{{"PROP_MODE", "SAT"}, {"SAT_NAME", "Iss (zarya)"}, {"FREQ_RX", "437.8"},
                                      {"BAND_RX", "70cm"}}));
    test::ClickInNextMessageBox("OK");
    ASSERT_TRUE(view->ExportAdifFile("sat.adi"));
    AdifReader reader(test::ReadText(dir / "sat.adi"));
    AdifRecordView record;
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(reader.Next(record));
    EXPECT_EQ(record.Get("CALL"), "DL2XYZ");
    EXPECT_EQ(record.Get("FREQ"), "145.99");
    EXPECT_EQ(record.Get("FREQ_RX"), "437.8");
    EXPECT_EQ(record.Get("SAT_NAME"), "Iss (zarya)");
    EXPECT_EQ(record.Get("PROP_MODE"), "SAT");
}

TEST_F(LogbookFiles, ATenCharacterCallKeepsTheColumnsAligned)
{
    LogBookView* view = OpenLog();
    ASSERT_NE(view, nullptr);
    view->AppendQsos({Qso("EA8/DL1ABC"), Qso("WWWWWWWWWW"), Qso("K1A")});
    // And numbers of 7 digits.
    QTextCursor end(view->Editor()->document());
    end.movePosition(QTextCursor::End);
    end.insertText("999999\tG4XYZ\t\t\t\t\t\t\t\t\t\t\t\n");
    view->AppendQsos({Qso("OH2AB")});
    // Where each line's name starts, in pixels.
    std::vector<qreal> names;
    for (QTextBlock block = view->Editor()->document()->firstBlock(); block.isValid(); block = block.next()) {
        if (!IsQsoLine(block.text().toStdString()))
            continue;
        view->Editor()->document()->documentLayout()->blockBoundingRect(block);
        const int at = int(block.text().indexOf('\t', block.text().indexOf('\t') + 1)) + 1;
        names.push_back(block.layout()->lineAt(0).cursorToX(at));
    }
    ASSERT_EQ(names.size(), 7u);
    for (qreal x : names)
        EXPECT_EQ(x, names.front());
}

} // namespace
} // namespace tarvik::logbook::ui
