// Commands 253 (single-satellite schedule) and 254 (multiple satellites).

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <algorithm>

#include "orbit/Sgp4Companion.h"
#include "orbit/Schedule.h"
#include "orbit/TimeUtil.h"
#include "orbit/ui/CommandContext.h"
#include "orbit/ui/ScheduleDialog.h"
#include "orbit/ui/UiSupport.h"
#include "shell/base/CommandIds.h"
#include "shell/base/FrameServices.h"
#include "shell/base/ShellState.h"

namespace tarvik::orbit::ui::detail {

namespace {

// Runs the schedule dialog for either command, its date fields filled from the current UTC date.
// Anything but Accepted gives an empty result, on which both callers stop before they build a
// request.
std::optional<ScheduleDialogValues> AskScheduleValues(CommandContext& ctx, ScheduleDialog::Kind kind)
{
    shell::DialogScope scope(ctx.frame, shell::help::kSchedules);
    const CalendarTime today = ctx.NowUtc();
    ScheduleDialog dialog(ctx.frame.FrameWidget(), kind, today.day, today.month, today.year);
    // The topic is looked up when help is asked for, not when the connection is made. With the
    // dialog as context object, the connection ends with the dialog.
    QObject::connect(&dialog, &DialogFrame::helpRequested, &dialog,
                     [&ctx] { ctx.frame.ShowHelpTopic(ctx.frame.HelpContext()); });
    if (ctx.Exec(dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.Values();
}

/// The request's start, days and formats from the dialog: the entered date
/// (kept within the calendar, the year as two digits) with the current UTC
/// time of day.
void FillRequest(CommandContext& ctx, const ScheduleDialogValues& values, ScheduleRequest& request)
{
    // The clock is read again after the dialogs have closed, so the start's time of day is that of
    // this call, not of the moment the dialog opened.
    const CalendarTime now = ctx.NowUtc();
    CalendarTime start = now;
    // A negative year becomes 0 and a four-digit one loses its century: 2024 gives 24.
    const int year = std::max(values.year, 0) % 100;
    const int month = std::clamp(values.month, 1, 12);
    start.year = static_cast<std::uint16_t>(year);
    start.month = static_cast<std::uint16_t>(month);
    // The day is limited last, since its upper bound needs a month already within 1 to 12. Day 31
    // in month 4 becomes 30; a day or month of 0, as unreadable text gives, becomes 1.
    start.day = static_cast<std::uint16_t>(std::clamp(values.day, 1, MonthLength(year, month)));
    request.start = start;
    request.station = ctx.Station();
    request.days = values.daysAhead;
    request.detailed = values.detailed;
    // Unreadable text arrives as 0 and is raised to a step of one minute. For the multiple
    // schedule the value is the default of 10.
    request.detailMinutes = std::max(values.detailStep, 1);
    request.dateFormat = ctx.frame.State().displayPreferences.dayMonthDate ? DateFormat::DayMonthYear
                                                                           : DateFormat::MonthDayYear;
    request.model = ctx.frame.State().orbitModel;
}

/// While a report runs: 253 and 254 grayed, help context 40014 (set once the
/// report window is open and active), busy cursor.
class ReportRunning {
public:
    explicit ReportRunning(CommandContext& ctx) : m_ctx(ctx)
    {
        // The flag is set before the refresh so that the command states are worked out with it. It
        // also makes both commands return at once if they are called while the report handles
        // messages.
        m_ctx.scheduleRunning = true;
        m_ctx.frame.RefreshCommandStates();
        QApplication::setOverrideCursor(Qt::BusyCursor);
    }
    void WindowOpened()
    {
        // Kept so that the destructor can put it back; the value is read before the new context
        // replaces it.
        m_savedContext = m_ctx.frame.HelpContext();
        m_ctx.frame.SetHelpContext(shell::help::kSchedules);
    }
    // Undoes the constructor on each way out of RunReport, also when no window could be opened.
    // The flag is cleared before the refresh, or the commands would stay grayed.
    ~ReportRunning()
    {
        QApplication::restoreOverrideCursor();
        m_ctx.scheduleRunning = false;
        // Empty when WindowOpened was not reached; the help context was then not changed and is
        // left alone.
        if (m_savedContext)
            m_ctx.frame.SetHelpContext(*m_savedContext);
        m_ctx.frame.RefreshCommandStates();
    }
    // A copy would restore the cursor and clear the flag a second time.
    ReportRunning(const ReportRunning&) = delete;
    ReportRunning& operator=(const ReportRunning&) = delete;

private:
    CommandContext& m_ctx;
    std::optional<int> m_savedContext;
};

// Opens the report window and writes the schedule into it line by line. Returns when the scan has
// ended or, without a window, at once.
void RunReport(CommandContext& ctx, const ScheduleRequest& request)
{
    // Declared before the report, so it is destroyed after it: the commands are enabled again only
    // once the report object is gone.
    ReportRunning running(ctx);
    std::unique_ptr<shell::TextReport> report =
        ctx.frame.OpenReportWindow(FromCp1252(ScheduleWindowTitle(request)));
    if (!report)
        return;
    running.WindowOpened();
    shell::TextReport& window = *report;
    // The window's messages are handled in slices of a few milliseconds rather
    // than after every minute of the scan: the program answers as quickly and
    // a long report is not held up by thousands of empty dispatches.
    const int slice = ctx.ReportSliceMs();
    QElapsedTimer sinceDispatch;
    sinceDispatch.start();
    const auto keepGoing = [&] {
        // Within a slice only the abort flag is looked at. With a slice of 20 ms, a call after 5
        // ms does just that, while one after 20 ms handles messages; a slice of 0 or less handles
        // them on each call.
        if (slice > 0 && sinceDispatch.elapsed() < slice)
            return !window.Aborted();
        sinceDispatch.restart();
        return window.KeepResponsive();
    };
    // Both callbacks refer to locals of this function, so they must not be kept beyond the call.
    // The result of AppendLine is handed back to the scan.
    RunSchedule(request, [&window](std::string_view line) { return window.AppendLine(line); }, keepGoing);
}

} // namespace

void RunSingleSchedule(CommandContext& ctx)
{
    const SatelliteRecord* active = ctx.Active().get();
    if (!active || ctx.scheduleRunning)
        return;
    const std::optional<ScheduleDialogValues> values = AskScheduleValues(ctx, ScheduleDialog::Kind::Single);
    if (!values)
        return;
    ScheduleRequest request;
    request.kind = ScheduleRequest::Kind::Single;
    // The active copy may come from the desktop file, without SGP4 terms.
    request.satellites.push_back(ctx.frame.State().orbitModel == OrbitModelKind::Sgp4
                                     ? WithSgp4Terms(*active, ReadSgp4CompanionFile(ctx.frame.DataDirectory()))
                                     : *active);
    FillRequest(ctx, *values, request);
    RunReport(ctx, request);
}

void RunMultipleSchedule(CommandContext& ctx)
{
    if (ctx.scheduleRunning)
        return;
    const std::optional<ScheduleDialogValues> values = AskScheduleValues(ctx, ScheduleDialog::Kind::Multiple);
    if (!values)
        return;
    ScheduleRequest request;
    request.kind = ScheduleRequest::Kind::Multiple;
    {
        shell::DialogScope scope(ctx.frame, shell::help::kSatelliteSelection);
        const SatelliteList list = ctx.Load();
        const std::vector<SelectionEntry> entries =
            BuildSelectionEntries(list, false, nullptr, ctx.Station(), ctx.NowUtc());
        const SelectionOutcome outcome = ctx.Select(entries, false, SelectionLegend(false, kOldSetDays));
        if (outcome.result != SelectionOutcome::Result::Ok || outcome.listIndices.empty())
            return;
        for (std::size_t index : outcome.listIndices) {
            if (request.satellites.size() >= kMaxScheduleSatellites)
                break;
            request.satellites.push_back(list[index]);
        }
    }
    FillRequest(ctx, *values, request);
    RunReport(ctx, request);
}

} // namespace tarvik::orbit::ui::detail
