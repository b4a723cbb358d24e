#include "orbit/MutualVisibility.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tarvik::orbit {

namespace {

constexpr double kSecondsPerDay = 86400.0;

std::string TwoDigits(int v)
{
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02d", v);
    return buffer;
}

std::string Padded(std::string text, std::size_t width)
{
    if (text.size() > width)
        text.resize(width);
    text.append(width - text.size(), ' ');
    return text;
}

/// "hh:mm:ss" of a number of seconds (hours grow past two digits).
std::string DurationText(UtcSeconds seconds)
{
    const UtcSeconds s = std::max<UtcSeconds>(seconds, 0);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld", static_cast<long long>(s / 3600),
                  static_cast<long long>(s / 60 % 60), static_cast<long long>(s % 60));
    return buffer;
}

std::string Degrees(double value, int width, int decimals)
{
    return Str(value, width, decimals) + kDegreeSign;
}

std::string StationLine(const char* label, const MutualStation& s)
{
    return std::string(label) + s.name + "  " + FormatPosition(s.latitude, s.longitude) + "  " + Str(s.heightM, 1, 0)
        + " m";
}

// Column widths of the window lines.
constexpr std::size_t kDateWidth = 10;
constexpr std::size_t kClockWidth = 8;
constexpr std::size_t kDurationWidth = 9;
constexpr std::size_t kPeakWidth = 16; ///< " 23.4° 12:37:10 "

std::string PeakColumn(const Culmination& c)
{
    return Degrees(c.elevation, 5, 1) + " " + FormatClock(c.time);
}

} // namespace

std::vector<ElevationWindow> OverlapWindows(const std::vector<ElevationWindow>& a,
                                            const std::vector<ElevationWindow>& b)
{
    std::vector<ElevationWindow> out;
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const ElevationWindow& x = a[i];
        const ElevationWindow& y = b[j];
        ElevationWindow w;
        w.start = std::max(x.start, y.start);
        w.end = std::min(x.end, y.end);
        if (w.start < w.end) {
            w.openStart = (x.start == w.start && x.openStart) || (y.start == w.start && y.openStart);
            w.openEnd = (x.end == w.end && x.openEnd) || (y.end == w.end && y.openEnd);
            out.push_back(w);
        }
        if (x.end < y.end)
            ++i;
        else
            ++j;
    }
    return out;
}

std::vector<MutualWindow> FindMutualWindows(const OrbitModel& model, const MutualRequest& request)
{
    const double days = std::clamp(request.days, 0.0, kMutualMaxDays);
    const UtcSeconds to = request.from + static_cast<UtcSeconds>(std::llround(days * kSecondsPerDay));
    StationView home(model, request.home.latitude, request.home.longitude, request.home.heightM);
    StationView other(model, request.other.latitude, request.other.longitude, request.other.heightM);
    const auto homeWindows = FindElevationWindows(home, request.from, to, request.minElevation);
    if (homeWindows.empty())
        return {};
    const auto otherWindows = FindElevationWindows(other, request.from, to, request.minElevation);
    std::vector<MutualWindow> out;
    for (const ElevationWindow& w : OverlapWindows(homeWindows, otherWindows)) {
        MutualWindow m;
        m.window = w;
        // Within [start, end): the last second in view is end - 1.
        m.home = HighestPoint(home, w.start, w.end - 1);
        m.other = HighestPoint(other, w.start, w.end - 1);
        out.push_back(m);
    }
    return out;
}

std::string FormatMutualDate(UtcSeconds t, DateFormat format)
{
    const CalendarTime c = FromUtcSeconds(t);
    const std::string d = TwoDigits(c.day), m = TwoDigits(c.month);
    return (format == DateFormat::DayMonthYear ? d + "/" + m : m + "/" + d) + "/" + std::to_string(c.year);
}

std::string FormatClock(UtcSeconds t)
{
    const CalendarTime c = FromUtcSeconds(t);
    return TwoDigits(c.hour) + ":" + TwoDigits(c.minute) + ":" + TwoDigits(c.second);
}

std::string FormatIsoUtc(UtcSeconds t)
{
    const CalendarTime c = FromUtcSeconds(t);
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%04u-%02u-%02uT%02u:%02u:%02uZ", unsigned(c.year), unsigned(c.month),
                  unsigned(c.day), unsigned(c.hour), unsigned(c.minute), unsigned(c.second));
    return buffer;
}

std::string FormatPosition(double latitude, double longitude)
{
    return Str(std::fabs(latitude), 1, 2) + kDegreeSign + (latitude < 0 ? "S " : "N ")
        + Str(std::fabs(longitude), 1, 2) + kDegreeSign + (longitude < 0 ? "W" : "E");
}

std::vector<std::string> MutualReportLines(const std::string& satelliteName, const MutualRequest& request,
                                           const std::vector<MutualWindow>& windows, DateFormat format)
{
    std::vector<std::string> lines;
    lines.push_back("       Mutual visibility of " + satelliteName);
    lines.push_back(" ");
    lines.push_back(StationLine("       Home station  : ", request.home));
    lines.push_back(StationLine("       Other station : ", request.other));
    const double days = std::clamp(request.days, 0.0, kMutualMaxDays);
    lines.push_back("       From " + FormatMutualDate(request.from, format) + " " + FormatClock(request.from)
                    + " UTC for " + Str(days, 1, days == std::floor(days) ? 0 : 1) + (days == 1 ? " day" : " days")
                    + ", both stations above " + Degrees(request.minElevation, 1, 1));
    lines.push_back(" ");

    const std::string times = " " + Padded("Date", kDateWidth) + "  " + Padded("Start", kClockWidth) + "  "
        + Padded("End", kClockWidth) + "  " + Padded("Duration", kDurationWidth);
    const auto peakRule = [](const std::string& name) {
        std::string r = "-- " + name.substr(0, kPeakWidth - 4) + " ";
        r.append(kPeakWidth - r.size(), '-');
        return r;
    };
    const std::string homeName = peakRule(request.home.name);
    const std::string otherName = peakRule(request.other.name);
    std::string rule = "+";
    rule += std::string(times.size() - 1, '-');
    const std::string title = " Both in view (UTC) ";
    rule.replace((rule.size() - title.size()) / 2, title.size(), title);
    lines.push_back(rule + "+" + homeName + "+" + otherName + "+");
    lines.push_back(times + "|" + Padded(" Elev   Time", kPeakWidth) + "|" + Padded(" Elev   Time", kPeakWidth)
                    + "|");

    for (const MutualWindow& m : windows) {
        const ElevationWindow& w = m.window;
        std::string line = " " + Padded(FormatMutualDate(w.start, format), kDateWidth) + "  " + FormatClock(w.start)
            + "  " + FormatClock(w.end) + "  " + Padded(DurationText(w.Duration()), kDurationWidth) + "|"
            + Padded(PeakColumn(m.home), kPeakWidth) + "|" + Padded(PeakColumn(m.other), kPeakWidth) + "|";
        if (w.openStart)
            line += " in view at the start";
        if (w.openEnd)
            line += " still in view at the end";
        lines.push_back(line);
    }
    lines.push_back(" ------------------------------------------------------------------");
    lines.push_back(windows.empty() ? std::string(" No time in which both stations see the satellite.")
                                    : " " + std::to_string(windows.size())
                                        + (windows.size() == 1 ? " window" : " windows"));
    lines.push_back("...Done");
    lines.push_back(" ");
    lines.push_back("For Recreational Use Only.");
    return lines;
}

} // namespace tarvik::orbit
