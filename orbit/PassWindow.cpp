#include "orbit/PassWindow.h"

#include <algorithm>
#include <chrono>

#include "orbit/PassPrediction.h"
#include "orbit/TimeUtil.h"

namespace tarvik::orbit {

namespace {

constexpr UtcSeconds kMinute = 60;
constexpr UtcSeconds kSecondsPerDay = 86400;
/// The highest point is first sampled at this spacing (or more, on long
/// windows, so that a window takes at most kMaxPeakSamples samples).
constexpr UtcSeconds kPeakSampleSeconds = 10;
constexpr UtcSeconds kMaxPeakSamples = 600;

/// The approach rule on the distance from the limit, in seconds.
UtcSeconds StepAfter(double elevation, double minElevation)
{
    return NextStep(StepRule::Approach, elevation - minElevation) * kMinute;
}

/// The smallest second in (a, b] where `test` holds, given that it does not
/// hold at a and holds at b and changes once in between.
template <typename Test>
UtcSeconds FirstHolding(UtcSeconds a, UtcSeconds b, Test test)
{
    while (b - a > 1) {
        const UtcSeconds m = a + (b - a) / 2;
        if (test(m))
            b = m;
        else
            a = m;
    }
    return b;
}

/// The first second after t, at most `limit`, where being above the limit
/// differs from what it is at t; nothing when the scan reaches the limit
/// without a change.
std::optional<UtcSeconds> NextChange(StationView& view, UtcSeconds t, double minElevation, UtcSeconds limit)
{
    double e = view.Elevation(t);
    const bool above = AboveLimit(e, minElevation);
    UtcSeconds step = kMinute;
    while (t < limit) {
        const UtcSeconds next = std::min(t + step, limit);
        const double en = view.Elevation(next);
        if (AboveLimit(en, minElevation) != above)
            return FirstHolding(t, next, [&](UtcSeconds s) {
                return AboveLimit(view.Elevation(s), minElevation) != above;
            });
        t = next;
        e = en;
        step = StepAfter(e, minElevation);
    }
    return std::nullopt;
}

/// The first second of the run that holds t: the smallest c, not before
/// `limit`, such that being above the limit is the same from c to t and
/// different at c − 1. Nothing when the run reaches back past the limit.
std::optional<UtcSeconds> RunStart(StationView& view, UtcSeconds t, double minElevation, UtcSeconds limit)
{
    double e = view.Elevation(t);
    const bool above = AboveLimit(e, minElevation);
    UtcSeconds step = kMinute;
    while (t > limit) {
        const UtcSeconds earlier = std::max(t - step, limit);
        const double ee = view.Elevation(earlier);
        if (AboveLimit(ee, minElevation) != above)
            return FirstHolding(earlier, t, [&](UtcSeconds s) {
                return AboveLimit(view.Elevation(s), minElevation) == above;
            });
        t = earlier;
        e = ee;
        step = StepAfter(e, minElevation);
    }
    return std::nullopt;
}

} // namespace

UtcSeconds ToUtcSeconds(const CalendarTime& utc)
{
    using namespace std::chrono;
    const int fullYear = utc.year < 100 ? EpochFullYear(utc.year) : int(utc.year);
    const sys_days day = year_month_day(year(fullYear), month(utc.month), std::chrono::day(utc.day));
    return UtcSeconds(day.time_since_epoch().count()) * kSecondsPerDay + utc.hour * 3600 + utc.minute * 60
        + utc.second;
}

CalendarTime FromUtcSeconds(UtcSeconds seconds)
{
    using namespace std::chrono;
    UtcSeconds days = seconds / kSecondsPerDay;
    UtcSeconds rest = seconds % kSecondsPerDay;
    if (rest < 0) {
        rest += kSecondsPerDay;
        --days;
    }
    const year_month_day ymd{sys_days{std::chrono::days{days}}};
    CalendarTime t;
    t.year = static_cast<std::uint16_t>(int(ymd.year()));
    t.month = static_cast<std::uint16_t>(unsigned(ymd.month()));
    t.day = static_cast<std::uint16_t>(unsigned(ymd.day()));
    t.hour = static_cast<std::uint16_t>(rest / 3600);
    t.minute = static_cast<std::uint16_t>(rest / 60 % 60);
    t.second = static_cast<std::uint16_t>(rest % 60);
    return t;
}

StationView::StationView(const OrbitModel& model, double latitudeDeg, double longitudeDeg, double heightM)
    : m_model(model), m_latitude(latitudeDeg), m_longitude(longitudeDeg), m_heightM(heightM)
{
}

double StationView::Elevation(UtcSeconds t)
{
    return PassElevation(ComputeVisibility(m_model, FromUtcSeconds(t), m_latitude, m_longitude, m_heightM));
}

SatelliteState StationView::State(UtcSeconds t)
{
    return ComputeSatelliteState(m_model, FromUtcSeconds(t), m_latitude, m_longitude, m_heightM);
}

std::vector<ElevationWindow> FindElevationWindows(StationView& view, UtcSeconds from, UtcSeconds to,
                                                  double minElevation)
{
    std::vector<ElevationWindow> windows;
    if (to <= from)
        return windows;
    UtcSeconds t = from;
    ElevationWindow w;
    if (AboveLimit(view.Elevation(t), minElevation)) {
        w.start = from;
        w.openStart = true;
    } else {
        const auto rise = NextChange(view, t, minElevation, to);
        if (!rise || *rise >= to)
            return windows;
        w.start = *rise;
    }
    for (;;) {
        const auto set = NextChange(view, w.start, minElevation, to);
        if (!set) {
            w.end = to;
            w.openEnd = true;
            windows.push_back(w);
            return windows;
        }
        w.end = *set;
        windows.push_back(w);
        const auto rise = NextChange(view, w.end, minElevation, to);
        if (!rise || *rise >= to)
            return windows;
        w = ElevationWindow{};
        w.start = *rise;
    }
}

std::optional<ElevationWindow> WindowAround(StationView& view, UtcSeconds t, double minElevation,
                                            UtcSeconds reachSeconds)
{
    if (!AboveLimit(view.Elevation(t), minElevation))
        return std::nullopt;
    ElevationWindow w;
    if (const auto start = RunStart(view, t, minElevation, t - reachSeconds)) {
        w.start = *start;
    } else {
        w.start = t - reachSeconds;
        w.openStart = true;
    }
    if (const auto end = NextChange(view, t, minElevation, t + reachSeconds)) {
        w.end = *end;
    } else {
        w.end = t + reachSeconds;
        w.openEnd = true;
    }
    return w;
}

std::optional<ElevationWindow> NextWindowAfter(StationView& view, UtcSeconds t, double minElevation,
                                               UtcSeconds reachSeconds)
{
    const UtcSeconds limit = t + reachSeconds;
    if (AboveLimit(view.Elevation(t), minElevation)) {
        const auto set = NextChange(view, t, minElevation, limit);
        if (!set)
            return std::nullopt;
        t = *set;
    }
    const auto rise = NextChange(view, t, minElevation, limit);
    if (!rise)
        return std::nullopt;
    ElevationWindow w;
    w.start = *rise;
    if (const auto set = NextChange(view, w.start, minElevation, w.start + reachSeconds)) {
        w.end = *set;
    } else {
        w.end = w.start + reachSeconds;
        w.openEnd = true;
    }
    return w;
}

std::optional<ElevationWindow> LastWindowBefore(StationView& view, UtcSeconds t, double minElevation,
                                                UtcSeconds reachSeconds)
{
    const UtcSeconds limit = t - reachSeconds;
    if (AboveLimit(view.Elevation(t), minElevation)) {
        // Still in a window: the one before it.
        const auto start = RunStart(view, t, minElevation, limit);
        if (!start)
            return std::nullopt;
        t = *start - 1;
    }
    // Below the limit at t: where this run below began is the end sought.
    const auto end = RunStart(view, t, minElevation, limit);
    if (!end)
        return std::nullopt;
    ElevationWindow w;
    w.end = *end;
    if (const auto start = RunStart(view, w.end - 1, minElevation, w.end - 1 - reachSeconds)) {
        w.start = *start;
    } else {
        w.start = w.end - 1 - reachSeconds;
        w.openStart = true;
    }
    return w;
}

Culmination HighestPoint(StationView& view, UtcSeconds first, UtcSeconds last)
{
    if (last < first)
        last = first;
    const UtcSeconds spacing = std::max(kPeakSampleSeconds, (last - first) / kMaxPeakSamples + 1);
    UtcSeconds best = first;
    double bestElevation = view.Elevation(first);
    const auto consider = [&](UtcSeconds s) {
        const double e = view.Elevation(s);
        if (e > bestElevation) {
            bestElevation = e;
            best = s;
        }
    };
    for (UtcSeconds s = first + spacing; s < last; s += spacing)
        consider(s);
    consider(last);
    // Narrow down around the best sample: the elevation rises to the
    // culmination and falls after it, so the better half is kept each time.
    UtcSeconds lo = std::max(first, best - spacing);
    UtcSeconds hi = std::min(last, best + spacing);
    while (hi - lo > 2) {
        const UtcSeconds m1 = lo + (hi - lo) / 3;
        const UtcSeconds m2 = hi - (hi - lo) / 3;
        if (view.Elevation(m1) < view.Elevation(m2))
            lo = m1;
        else
            hi = m2;
    }
    for (UtcSeconds s = lo; s <= hi; ++s)
        consider(s);
    const SatelliteState at = view.State(best);
    return {best, PassElevation(at), at.azimuth};
}

} // namespace tarvik::orbit
