/*
 * Produces satellite pass reports as text lines handed to a sink. RunSchedule chooses the single
 * or the multiple report; the single one steps a clock through the requested days, computes the
 * satellite's state at each step and passes it to a PassAssembler, whose AOS and LOS events decide
 * what is printed. The elevation then sets the length of the next step. The scan ends when the
 * days are used up, the sink closes or the caller's keepGoing returns false.
 */
#include "orbit/Schedule.h"

#include <algorithm>

#include "orbit/OrbitModel.h"
#include "orbit/PassPrediction.h"
#include "orbit/SatelliteState.h"

namespace tarvik::orbit {

namespace {

constexpr std::string_view kSingleTitle = "       Satellite schedule for : ";
constexpr std::string_view kSingleRule =
    "+--------  AOS  -------- + -- MAX VISIBILITY -- + ---- LOS ---- +";
constexpr std::string_view kSingleColumns =
    " UTC Date  Time    Azm   | Time    Azm    Elev  | Time    Azm   | Duration";
constexpr std::string_view kDetailColumns =
    " UTC Date Time  M  Azm   Elev  Doppler Range   Lat   Long  SQ Phase  UMD";
constexpr std::string_view kNotAvailable = "N/A";

bool AttitudeUnknown(const SatelliteState& s) { return s.squint == kNoAttitudeValue; }

// The units are joined only to real numbers, so an unknown attitude prints a bare N/A. The solar
// elevation is printed either way, as it does not depend on the attitude.
std::string PassHeader(const SatelliteState& s)
{
    const bool unknown = AttitudeUnknown(s);
    const std::string illumination = unknown ? std::string(kNotAvailable) : Str(s.illumination, 4, 1) + "%";
    const std::string sunAngle = unknown ? std::string(kNotAvailable) : Str(s.sunAngle, 1, 1) + kDegreeSign;
    return " Orbit #" + Str(s.orbitNumber, 6, 0) + "  Illumin=" + illumination + "  Solar Elev="
        + Str(s.sunBeta, 4, 1) + kDegreeSign + "   Sun Angle=" + sunAngle;
}

std::string DetailLine(const CalendarTime& t, const SatelliteState& s, DateFormat format)
{
    const std::string_view mode = s.modeName == kNoModeName ? std::string_view("-") : s.modeName.view();
    // A shift of exactly 0 is what the state holds when there is no beacon. The replacement text
    // is seven characters wide, like the number, and the squint dash below likewise fills three,
    // which keeps the columns in line.
    const std::string doppler = s.dopplerHz == 0 ? std::string("  N/A  ") : Str(s.dopplerHz, 7, 0);
    const std::string squint = AttitudeUnknown(s) ? std::string(" - ") : Str(s.squint, 3, 0);
    std::string line = " " + FormatReportDate(t, format) + " " + FormatReportTime(t) + " ";
    line += mode;
    line += " " + FormatAzimuth(s.azimuth) + " " + FormatElevation(s.elevation) + doppler
        + Str(s.rangeKm, 7, 0) + " " + Str(s.subLat, 5, 1) + " " + Str(s.subLon, 6, 1) + " " + squint
        + "  " + Str(s.phase, 3, 0) + " " + Str(s.umbralDistance, 5, 2);
    return line;
}

// Only the AOS carries a date, so a pass that runs over midnight is listed under the day it began.
std::string PassLine(const PassRecord& p, DateFormat format)
{
    return " " + FormatReportDate(p.aos, format) + "  " + FormatReportTime(p.aos) + "  "
        + FormatAzimuth(p.aosAzimuth) + " | " + FormatReportTime(p.max) + "  " + FormatAzimuth(p.maxAzimuth)
        + "  " + FormatElevation(p.maxElevation) + " | " + FormatReportTime(p.los) + "  "
        + FormatAzimuth(p.losAzimuth) + " |  " + FormatDuration(p.duration.hours, p.duration.minutes);
}

} // namespace

namespace detail {

ScheduleOutcome FinishReport(ReportWriter& out, bool aborted)
{
    if (aborted)
        out.Write("      ABORTED... ");
    out.Write(" ------------------------------------------------------------------");
    out.Write("...Done");
    out.Write(" ");
    out.Write("For Recreational Use Only.");
    // The sink is checked after the closing lines, so one that closes while they are written gives
    // SinkClosed, even for an aborted scan.
    if (!out.open())
        return ScheduleOutcome::SinkClosed;
    return aborted ? ScheduleOutcome::Aborted : ScheduleOutcome::Completed;
}

ScheduleOutcome RunSingleSchedule(const ScheduleRequest& request, ReportWriter& out,
                                  const ContinueScan& keepGoing, const ScanOptions& options)
{
    // The list must not be empty here; RunSchedule returns before this call when it is.
    const SatelliteRecord& record = request.satellites.front();
    const StationInfo& station = request.station;
    // A detail interval of zero or less is raised to one minute.
    const int fineStep = request.detailed ? std::max(request.detailMinutes, 1) : 1;

    out.Write(std::string(kSingleTitle) + record.name);
    out.Write(" ");
    if (!request.detailed) {
        out.Write(kSingleRule);
        out.Write(kSingleColumns);
    }
    // The heading above already serves the first day, so the columns are repeated only at the
    // first pass that begins on another day.
    int headerDay = request.start.day;

    OrbitModel model(record, request.model);
    ScanClock clock(request.start);
    PassAssembler passes;
    while (out.open() && clock.elapsedDays() < request.days) {
        const CalendarTime& t = clock.time();
        // Away from a pass only the elevation counts: the full state is needed
        // at visible steps (the AOS, the maximum, detail lines) and at the LOS.
        SatelliteState s;
        if (options.visibilityOnly) {
            const VisibilityState v = ComputeVisibility(model, t, station);
            // inPass() is read before Observe sees this step, so the step on which the satellite
            // has just set still gets its full state for the LOS. In the other branch only the
            // elevation is filled in; the height stays 0, which does not count as decayed, so
            // PassElevation(s) below returns this elevation unchanged, including the −90 of a
            // decayed satellite.
            if (IsVisible(PassElevation(v)) || passes.inPass())
                s = ComputeSatelliteState(model, t, station);
            else
                s.elevation = PassElevation(v);
        } else {
            s = ComputeSatelliteState(model, t, station);
        }
        const auto event = passes.Observe(t, s);
        if (!request.detailed) {
            if (event == PassAssembler::Event::Aos && t.day != headerDay) {
                out.Write(" ");
                out.Write(kSingleColumns);
                headerDay = t.day;
            } else if (event == PassAssembler::Event::Los) {
                // The line is written only at the LOS, so a pass still running when the scan ends
                // or is aborted does not appear in the summary.
                out.Write(PassLine(passes.pass(), request.dateFormat));
            }
        } else {
            // The header goes out before the visibility test below, so the AOS step prints its own
            // detail line directly under the columns. The LOS step is no longer visible and prints
            // the blank line that separates passes.
            if (event == PassAssembler::Event::Aos) {
                out.Write(PassHeader(s));
                out.Write(kDetailColumns);
            }
            if (IsVisible(s))
                out.Write(DetailLine(t, s, request.dateFormat));
            else if (event == PassAssembler::Event::Los)
                out.Write(" ");
        }
        // The step is chosen from the elevation with decay taken into account, and the clock and
        // the assembler must both be given the same value.
        const int step = NextStep(StepRule::Schedule, PassElevation(s), fineStep);
        clock.Advance(step);
        passes.Stepped(step);
        // The caller is asked after a completed step, so at least one step is reported before an
        // abort can take effect.
        if (!keepGoing())
            return FinishReport(out, true);
    }
    if (!out.open())
        return ScheduleOutcome::SinkClosed;
    return FinishReport(out, false);
}

} // namespace detail

ScheduleOutcome RunSchedule(const ScheduleRequest& request, const ReportLineSink& sink,
                            const ContinueScan& keepGoing)
{
    // An empty request counts as completed and writes no lines at all, not even the closing ones.
    if (request.satellites.empty())
        return ScheduleOutcome::Completed;
    detail::ReportWriter out(sink);
    if (request.kind == ScheduleRequest::Kind::Single)
        return detail::RunSingleSchedule(request, out, keepGoing);
    return detail::RunMultipleSchedule(request, out, keepGoing);
}

// The time of day is kept from utcNow; only the date is replaced.
CalendarTime ScheduleStart(int day, int month, int year, const CalendarTime& utcNow)
{
    // Clamping before the cast prevents wrapping: −1 becomes 0 and not 65535.
    const auto field = [](int v) { return static_cast<std::uint16_t>(std::clamp(v, 0, 0xFFFF)); };
    CalendarTime start = utcNow;
    start.day = field(day);
    start.month = field(month);
    // The remainder of a negative number is negative in C++, hence the added 100: 2024 gives 24,
    // and −1 gives 99.
    start.year = field(((year % 100) + 100) % 100);
    return start;
}

std::string ScheduleWindowTitle(const ScheduleRequest& request)
{
    if (request.kind == ScheduleRequest::Kind::Multiple)
        return "Multiple satellites schedule";
    return request.satellites.empty() ? std::string() : request.satellites.front().name;
}

} // namespace tarvik::orbit
