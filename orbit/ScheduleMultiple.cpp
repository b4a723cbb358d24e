#include <algorithm>
#include <vector>

#include "orbit/OrbitModel.h"
#include "orbit/PassPrediction.h"
#include "orbit/SatelliteState.h"
#include "orbit/Schedule.h"
#include "orbit/ScheduleSkip.h"

namespace tarvik::orbit::detail {

namespace {

constexpr std::string_view kMultiTitle = "       Multiple satellites schedule for: ";
constexpr std::string_view kMultiRule = "+----------------  AOS  ---------------- + ---- LOS ---- +";
constexpr std::string_view kMultiColumns =
    " UTC Date  Time  | Satellite       Azm   | Time    Azm   | Duration";
constexpr std::string_view kNameIndent = "       ";
constexpr std::size_t kNameListWidth = 50;
constexpr std::size_t kNameColumnWidth = 12;
/// A set search ends once more than this many hours have been summed.
constexpr int kSetSearchHours = 24;
constexpr std::string_view kLongPassDuration = " > 25:00 hrs";
constexpr int kMinutesPerDay = 1440;

std::string NameColumn(const std::string& name)
{
    std::string column = name.substr(0, kNameColumnWidth);
    column.resize(kNameColumnWidth, ' ');
    return column;
}

} // namespace

std::vector<std::string> NameListLines(const std::vector<SatelliteRecord>& satellites)
{
    std::vector<std::string> lines;
    std::string line(kNameIndent);
    for (std::size_t i = 0; i < satellites.size(); ++i) {
        line += satellites[i].name;
        if (i + 1 < satellites.size())
            line += ", ";
        if (line.size() > kNameListWidth) {
            lines.push_back(line);
            line = kNameIndent;
        }
    }
    lines.push_back(line);
    return lines;
}

ScheduleOutcome RunMultipleSchedule(const ScheduleRequest& request, ReportWriter& out,
                                    const ContinueScan& keepGoing, bool passOverHiddenMinutes)
{
    const std::size_t count = std::min(request.satellites.size(), kMaxScheduleSatellites);
    const std::vector<SatelliteRecord> picked(request.satellites.begin(),
                                              request.satellites.begin() + static_cast<std::ptrdiff_t>(count));
    const StationInfo& station = request.station;
    const DateFormat format = request.dateFormat;

    out.Write(kMultiTitle);
    out.Write(" ");
    for (const auto& line : NameListLines(picked))
        out.Write(line);
    out.Write(" ");
    out.Write(kMultiRule);
    out.Write(kMultiColumns);
    int headerDay = request.start.day;

    std::vector<OrbitModel> models;
    models.reserve(count);
    for (const auto& record : picked)
        models.emplace_back(record, request.model);
    std::vector<char> inPass(count, 0);
    // The scan minute at which each satellite is next evaluated: minutes in
    // which it certainly stays below the horizon are passed over (they would
    // only clear its in-pass flag, which is already clear).
    std::vector<long> nextMinute(count, 0);

    ScanClock clock(request.start);
    for (long minute = 0; out.open() && clock.elapsedDays() < request.days; ++minute) {
        const CalendarTime& t = clock.time();
        for (std::size_t i = 0; i < count && out.open(); ++i) {
            if (minute < nextMinute[i])
                continue;
            const SatelliteState s = ComputeSatelliteState(models[i], t, station);
            if (!IsVisible(s.elevation)) {
                inPass[i] = 0;
                if (passOverHiddenMinutes)
                    nextMinute[i] = minute + 1
                        + HiddenMinutesAhead(models[i], s, models[i].TimeSinceEpoch(t), kMinutesPerDay);
                continue;
            }
            if (inPass[i])
                continue;
            inPass[i] = 1;
            if (t.day != headerDay) {
                out.Write(" ");
                out.Write(kMultiColumns);
                headerDay = t.day;
            }
            std::string line = " " + FormatReportDate(t, format) + "  " + FormatReportTime(t) + " | "
                + NameColumn(picked[i].name) + "   " + FormatAzimuth(s.azimuth) + " | ";

            // The set search: from the AOS step on until the elevation is below
            // 0, or more than 24 hours have been summed.
            ScanClock set(t);
            Duration duration;
            SatelliteState last;
            int step = 1;
            for (;;) {
                set.Advance(step);
                duration.Add(step);
                last = ComputeSatelliteState(models[i], set.time(), station);
                if (!keepGoing())
                    return FinishReport(out, true);
                if (last.elevation < 0 || duration.hours > kSetSearchHours)
                    break;
                step = NextStep(StepRule::SetSearch, last.elevation);
            }
            line += FormatReportTime(set.time()) + "  " + FormatAzimuth(last.azimuth) + " |  ";
            if (duration.hours > kSetSearchHours)
                line += kLongPassDuration;
            else
                line += FormatDuration(duration.hours, duration.minutes);
            out.Write(line);
        }
        clock.Advance(1);
        if (!keepGoing())
            return FinishReport(out, true);
    }
    if (!out.open())
        return ScheduleOutcome::SinkClosed;
    return FinishReport(out, false);
}

} // namespace tarvik::orbit::detail
