#pragma once

// Mutual visibility: the times at which a satellite is above an elevation
// limit for two stations at once, which is when two stations can work each
// other through it. Each station's windows are found to the second
// (PassWindow.h) and the report is their overlap.

#include <string>
#include <vector>

#include "orbit/OrbitModel.h"
#include "orbit/PassWindow.h"
#include "orbit/ScheduleFormat.h"

namespace tarvik::orbit {

/// A station of the comparison. Decimal degrees (north and east positive),
/// metres; the name in the Windows character set.
struct MutualStation {
    std::string name;
    double latitude = 0;
    double longitude = 0;
    double heightM = 0;
};

struct MutualRequest {
    MutualStation home;
    MutualStation other;
    UtcSeconds from = 0;
    /// Days to look ahead (more than 0, at most kMutualMaxDays).
    double days = 1;
    /// Degrees; both stations must see the satellite higher than this.
    double minElevation = 0;
};

/// The longest look-ahead of one report.
inline constexpr double kMutualMaxDays = 31;

/// One time in which both stations see the satellite above the limit:
/// [start, end) as in ElevationWindow, with the highest point each station
/// sees within it.
struct MutualWindow {
    ElevationWindow window;
    Culmination home;
    Culmination other;
};

/// The mutual windows of [from, from + days) in time order.
std::vector<MutualWindow> FindMutualWindows(const OrbitModel& model, const MutualRequest& request);

/// The overlaps of two sorted lists of windows, each overlap open at an edge
/// where the window that makes that edge is open.
std::vector<ElevationWindow> OverlapWindows(const std::vector<ElevationWindow>& a,
                                            const std::vector<ElevationWindow>& b);

/// "dd/mm/yyyy" (or month first) for the date format preference.
std::string FormatMutualDate(UtcSeconds t, DateFormat format);
/// "hh:mm:ss".
std::string FormatClock(UtcSeconds t);
/// "yyyy-mm-ddThh:mm:ssZ".
std::string FormatIsoUtc(UtcSeconds t);
/// A position as "48.50°N 2.25°E" (decimal degrees, the degree sign in the
/// Windows character set).
std::string FormatPosition(double latitude, double longitude);

/// The report, line by line in the Windows character set: a heading that
/// names the satellite, both stations, the start, the look-ahead and the
/// limit, then one line per window (date, start, end, duration and each
/// station's highest elevation with its time), then a closing count.
std::vector<std::string> MutualReportLines(const std::string& satelliteName, const MutualRequest& request,
                                           const std::vector<MutualWindow>& windows, DateFormat format);

} // namespace tarvik::orbit
