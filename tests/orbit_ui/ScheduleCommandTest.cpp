// Commands 253 and 254: the report that reaches the text window is the one
// the report engine (and tarvik-cli) writes for the same inputs; Esc aborts.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QListWidget>
#include <QProcess>

#include "orbit/Schedule.h"
#include "orbit/ui/SatelliteSelectionDialog.h"
#include "shell/base/FrameServices.h"
#include "tests/orbit_ui/CommandTestSupport.h"

using namespace tarvik;
using namespace tarvik::orbit;
using namespace tarvik::orbit::ui;
using namespace tarvik::orbit::ui::test;
using tarvik::test::Fixture;

namespace {

/// The bench with the four satellites of sats.tle and AO-7 active.
void Prepare(CommandBench& bench)
{
    bench.nextFile = Fixture("orbit_ui/sats.tle");
    bench.Run(237);
    const SatelliteList list = bench.List();
    bench.frame().SetActiveSatellite(list[*list.Find("Ao-7")]);
}

std::function<int(QDialog&)> ScheduleStep(const char* day, const char* month, const char* year, const char* days,
                                          bool detailed = false)
{
    return [=](QDialog& dialog) {
        SetField(dialog, 103, day);
        SetField(dialog, 102, month);
        SetField(dialog, 101, year);
        SetField(dialog, 104, days);
        if (auto* box = qobject_cast<QCheckBox*>(FindControl(&dialog, 106)))
            box->setChecked(detailed);
        return static_cast<int>(QDialog::Accepted);
    };
}

/// What the engine writes for the request the dialog stands for.
std::vector<std::string> EngineLines(const CommandBench& bench, ScheduleRequest::Kind kind,
                                     std::vector<SatelliteRecord> satellites, int day, int month, int year,
                                     int days, bool detailed = false)
{
    ScheduleRequest request;
    request.kind = kind;
    request.satellites = std::move(satellites);
    request.station = const_cast<CommandBench&>(bench).frame().State().station.station;
    request.start = bench.clock; // time zone 0: the clock is UTC
    request.start.year = static_cast<std::uint16_t>(year);
    request.start.month = static_cast<std::uint16_t>(month);
    request.start.day = static_cast<std::uint16_t>(day);
    request.days = days;
    request.detailed = detailed;
    request.detailMinutes = 10;
    std::vector<std::string> lines;
    RunSchedule(
        request, [&](std::string_view line) {
            lines.emplace_back(line);
            return true;
        },
        [] { return true; });
    return lines;
}

} // namespace

TEST(ScheduleCommands, SingleScheduleWritesTheEngineReportAndGraysTheCommandsMeanwhile)
{
    CommandBench bench;
    Prepare(bench);
    bench.script.push_back([&](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), "SCHDLSINGLEDLG");
        EXPECT_EQ(Field(dialog, 103), "21"); // today, UTC
        EXPECT_EQ(Field(dialog, 102), "1");
        EXPECT_EQ(Field(dialog, 101), "18");
        return ScheduleStep("30", "1", "18", "3")(dialog);
    });
    std::vector<int> helpWhileRunning;
    bool grayed = true;
    bench.frame().onStep = [&](int step) {
        if (step % 500 == 0) {
            helpWhileRunning.push_back(bench.frame().HelpContext());
            grayed = grayed && !bench.frame().Enabled(253) && !bench.frame().Enabled(254);
            EXPECT_FALSE(bench.frame().TrackingPaused()); // the maps keep moving
        }
    };
    EXPECT_TRUE(bench.frame().Enabled(253));
    bench.Run(253);
    EXPECT_EQ(bench.seen[0].helpContext, 40014);
    EXPECT_TRUE(bench.seen[0].trackingPaused);
    EXPECT_EQ(bench.frame().reportTitle, "Ao-7");
    EXPECT_FALSE(bench.frame().reportOpen);
    EXPECT_TRUE(grayed);
    ASSERT_FALSE(helpWhileRunning.empty());
    EXPECT_EQ(helpWhileRunning.front(), 40014);
    EXPECT_TRUE(bench.frame().Enabled(253));
    EXPECT_TRUE(bench.frame().Enabled(254));

    const SatelliteRecord& ao7 = *bench.frame().ActiveSatellite();
    const auto expected = EngineLines(bench, ScheduleRequest::Kind::Single, {ao7}, 30, 1, 18, 3);
    EXPECT_EQ(bench.frame().reportLines, expected);
    ASSERT_GT(expected.size(), 10u);
    EXPECT_EQ(expected.back(), "For Recreational Use Only.");
    // The scan ran three days into the next month.
    EXPECT_NE(std::find_if(expected.begin(), expected.end(),
                           [](const std::string& l) { return l.rfind(" 01/02/18", 0) == 0; }),
              expected.end());
}

TEST(ScheduleCommands, DetailedScheduleAndEscAbort)
{
    CommandBench bench;
    Prepare(bench);
    bench.script.push_back(ScheduleStep("21", "1", "18", "1", true));
    bench.Run(253);
    const SatelliteRecord ao7 = *bench.frame().ActiveSatellite();
    EXPECT_EQ(bench.frame().reportLines, EngineLines(bench, ScheduleRequest::Kind::Single, {ao7}, 21, 1, 18, 1, true));

    // Esc after 40 steps: the report says so and ends with the closing lines.
    bench.frame().abortAfterSteps = 40;
    bench.script.push_back(ScheduleStep("21", "1", "18", "5"));
    bench.Run(253);
    const std::vector<std::string>& lines = bench.frame().reportLines;
    ASSERT_GE(lines.size(), 5u);
    const std::vector<std::string> tail(lines.end() - 5, lines.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"      ABORTED... ",
                                              " ------------------------------------------------------------------",
                                              "...Done", " ", "For Recreational Use Only."}));
    EXPECT_EQ(bench.frame().steps, 41);
    EXPECT_TRUE(bench.frame().Enabled(253));

    // Closing the window ends the scan; nothing more is written.
    bench.frame().abortAfterSteps = -1;
    bench.frame().closeAfterSteps = 40;
    bench.script.push_back(ScheduleStep("21", "1", "18", "5"));
    bench.Run(253);
    EXPECT_EQ(bench.frame().steps, 41);
    ASSERT_FALSE(bench.frame().reportLines.empty());
    EXPECT_NE(bench.frame().reportLines.back(), "      ABORTED... ");
    EXPECT_NE(bench.frame().reportLines.back(), "For Recreational Use Only.");
    EXPECT_TRUE(bench.frame().Enabled(254));
    bench.frame().closeAfterSteps = -1;

    // Cancel in the dialog opens no report.
    bench.frame().reportTitle.clear();
    bench.script.push_back([](QDialog&) { return static_cast<int>(QDialog::Rejected); });
    bench.Run(253);
    EXPECT_TRUE(bench.frame().reportTitle.isEmpty());
}

TEST(ScheduleCommands, MultipleScheduleTakesTheSelectedSatellitesInListOrder)
{
    CommandBench bench;
    Prepare(bench);
    bench.script.push_back([](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), "SCHDLMULTIDLG");
        return ScheduleStep("21", "1", "18", "1")(dialog);
    });
    bench.script.push_back([](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), "SATELLITEDLG");
        QListWidget* list = static_cast<SatelliteSelectionDialog&>(dialog).List();
        EXPECT_EQ(list->item(1)->text(), "Ao-27"); // plain names, no marks
        list->clearSelection();
        for (int row : {4, 1, 2})
            list->item(row)->setSelected(true);
        return static_cast<int>(QDialog::Accepted);
    });
    bench.Run(254);
    EXPECT_EQ(bench.seen[1].helpContext, 40003);
    EXPECT_EQ(bench.frame().reportTitle, "Multiple satellites schedule");
    const SatelliteList list = bench.List();
    const auto expected =
        EngineLines(bench, ScheduleRequest::Kind::Multiple, {list[1], list[2], list[4]}, 21, 1, 18, 1);
    EXPECT_EQ(bench.frame().reportLines, expected);
    EXPECT_EQ(expected[2], "       Ao-27, Ao-7, Uo-11");

    // On several threads Esc still stops the report at once: no question after
    // the one answered with Esc, and what was written is the start of the
    // whole report, then ABORTED and the closing lines.
    const auto pick = [](QDialog& dialog) {
        QListWidget* names = static_cast<SatelliteSelectionDialog&>(dialog).List();
        names->clearSelection();
        for (int row : {4, 1, 2})
            names->item(row)->setSelected(true);
        return static_cast<int>(QDialog::Accepted);
    };
    // Long enough that the threads need many blocks, so the question comes often.
    const auto whole =
        EngineLines(bench, ScheduleRequest::Kind::Multiple, {list[1], list[2], list[4]}, 21, 1, 18, 3000);
    bench.frame().steps = 0;
    bench.frame().abortAfterSteps = 3;
    bench.script.push_back(ScheduleStep("21", "1", "18", "3000"));
    bench.script.push_back(pick);
    bench.Run(254);
    bench.frame().abortAfterSteps = -1;
    const std::vector<std::string>& aborted = bench.frame().reportLines;
    ASSERT_GE(aborted.size(), 5u);
    EXPECT_EQ(aborted[aborted.size() - 5], "      ABORTED... ");
    EXPECT_EQ(bench.frame().steps, 4);
    EXPECT_TRUE(std::equal(aborted.begin(), aborted.end() - 5, whole.begin()));
    EXPECT_LT(aborted.size(), whole.size());
    EXPECT_TRUE(bench.frame().Enabled(254));

    // An empty selection ends the command.
    bench.frame().reportTitle.clear();
    bench.script.push_back(ScheduleStep("21", "1", "18", "1"));
    bench.script.push_back([](QDialog& dialog) {
        static_cast<SatelliteSelectionDialog&>(dialog).List()->clearSelection();
        return static_cast<int>(QDialog::Accepted);
    });
    bench.Run(254);
    EXPECT_TRUE(bench.frame().reportTitle.isEmpty());
}

#ifdef TARVIK_CLI
TEST(ScheduleCommands, TheWindowGetsWhatTarvikCliPrints)
{
    CommandBench bench;
    Prepare(bench);
    struct Case {
        int command;
        QStringList cliArgs;
    };
    const Case cases[] = {
        {253, {"schedule", "Ao-7", "--from", "2018-01-30T12:00", "--days", "3"}},
        {254, {"schedule", "--multi", "Ao-27", "Ao-7", "Uo-11", "--from", "2018-01-30T12:00", "--days", "3"}},
    };
    for (const Case& c : cases) {
        bench.script.push_back(ScheduleStep("30", "1", "18", "3"));
        if (c.command == 254)
            bench.script.push_back([](QDialog& dialog) {
                QListWidget* list = static_cast<SatelliteSelectionDialog&>(dialog).List();
                list->clearSelection();
                for (int row : {1, 2, 4})
                    list->item(row)->setSelected(true);
                return static_cast<int>(QDialog::Accepted);
            });
        bench.Run(c.command);

        QProcess cli;
        cli.start(QStringLiteral(TARVIK_CLI),
                  QStringList{"--dir", QString::fromStdString(bench.dir().string())} + c.cliArgs);
        ASSERT_TRUE(cli.waitForFinished(60000));
        ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
        QStringList printed = QString::fromUtf8(cli.readAllStandardOutput()).split('\n');
        if (!printed.isEmpty() && printed.back().isEmpty())
            printed.removeLast();
        QStringList shown;
        for (const std::string& line : bench.frame().reportLines)
            shown << FromCp1252(line);
        EXPECT_EQ(shown, printed) << "command " << c.command;
        EXPECT_GT(shown.size(), 10);
    }
}
#endif
