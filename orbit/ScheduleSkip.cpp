#include "orbit/ScheduleSkip.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "orbit/Angles.h"

namespace tarvik::orbit {

namespace {

constexpr double kMinutesPerDay = 1440.0;
/// Widening of the angular rate and the radius bound.
constexpr double kRateSafety = 1.1;
constexpr double kRadiusSafety = 1.001;
constexpr double kSgp4RadiusSafety = 1.02;
/// Angle kept clear of the visibility limit, radians (the Kepler solution's
/// tolerance and rounding stay well inside it).
constexpr double kAngleMargin = 0.02;

/// How fast the satellite's geocentric direction can turn, radians per minute,
/// generously: mean motion turned into the true anomaly's rate at perigee,
/// plus perigee and node precession, plus the Earth's rotation.
double DirectionRatePerMinute(const OrbitParameters& p, double drift)
{
    const double meanRate = std::fabs(p.N0) * (1.0 + 3.0 * drift);
    const double perigeeFactor = std::sqrt(1.0 + p.e) / ((1.0 - p.e) * std::sqrt(1.0 - p.e));
    const double precession = (std::fabs(p.WD) + std::fabs(p.QD)) * (1.0 + 7.0 * drift);
    const double rate = kRateSafety * (meanRate * perigeeFactor + precession + std::fabs(p.WE));
    return rate / kMinutesPerDay;
}

/// What both skips start from: the angle between the station's zenith and
/// the satellite now, and the element drift over the window T .. T + 1 day
/// (a skip never goes further).
struct SkipStart {
    double OU = 0;       ///< the station's distance along its zenith from the centre
    double angleNow = 0; ///< radians
    double drift = 0;
    double kdLow = 0;    ///< the least the semi-major axis can shrink to, as a factor
};

std::optional<SkipStart> StartOf(const OrbitModel& model, const VisibilityState& s, double T)
{
    const OrbitParameters& p = model.parameters();
    const StationVectors& st = model.station();
    SkipStart start;
    start.OU = Dot(st.O, st.U);
    const double R = s.heightKm + p.RE;
    if (!(R > 0) || !(start.OU > 0) || p.e >= 1.0 || p.e < 0.0)
        return std::nullopt;
    const double cosNow = std::clamp((start.OU + s.rangeKm * std::sin(s.elevation * kShortDegToRad)) / R, -1.0, 1.0);
    start.angleNow = std::acos(cosNow);
    start.drift = std::fabs(p.DC) * (std::fabs(T) + 1.0);
    start.kdLow = 1.0 - 2.0 * start.drift;
    if (!(start.kdLow > 0.1))
        return std::nullopt;
    return start;
}

/// The whole minutes in which the direction can turn through `room`
/// radians, at most `maxMinutes`; 0 when not one.
int MinutesForAngle(const OrbitParameters& p, double drift, double room, int maxMinutes)
{
    const double perMinute = DirectionRatePerMinute(p, drift);
    if (!(perMinute > 0) || !std::isfinite(perMinute))
        return 0;
    if (room <= perMinute)
        return 0;
    const double minutes = std::floor(room / perMinute);
    return static_cast<int>(std::min(minutes, static_cast<double>(maxMinutes)));
}

} // namespace

int HiddenMinutesAhead(const OrbitModel& model, const SatelliteState& s, double T, int maxMinutes)
{
    return HiddenMinutesAhead(model, VisibilityState{s.elevation, s.rangeKm, s.heightKm}, T, maxMinutes);
}

int HiddenMinutesAhead(const OrbitModel& model, const VisibilityState& s, double T, int maxMinutes)
{
    maxMinutes = std::min(maxMinutes, static_cast<int>(kMinutesPerDay));
    if (s.elevation > 0 || maxMinutes <= 0)
        return 0;
    const auto start = StartOf(model, s, T);
    if (!start)
        return 0;
    const OrbitParameters& p = model.parameters();
    // SGP4's radius adds its short-period terms and its own drag to the
    // Keplerian bound: a wider margin for it.
    const double radiusSafety = model.usesSgp4() ? kSgp4RadiusSafety : kRadiusSafety;
    const double rMax = p.A0 * (1.0 + 2.0 * start->drift) * (1.0 + p.e) * radiusSafety;
    const double ratio = start->OU / rMax;
    if (!std::isfinite(ratio))
        return 0;
    if (ratio >= 1.0)
        return maxMinutes; // never reaches above the station's horizon plane
    const double angleVisible = std::acos(ratio);
    return MinutesForAngle(p, start->drift, start->angleNow - angleVisible - kAngleMargin, maxMinutes);
}

int VisibleMinutesAhead(const OrbitModel& model, const VisibilityState& s, double T, int maxMinutes)
{
    maxMinutes = std::min(maxMinutes, static_cast<int>(kMinutesPerDay));
    if (!(s.elevation > 0) || IsDecayed(s) || maxMinutes <= 0 || model.usesSgp4())
        return 0;
    const auto start = StartOf(model, s, T);
    if (!start)
        return 0;
    const OrbitParameters& p = model.parameters();
    // The smallest radius of the window: above the surface (not decayed) and
    // the one that sees least far over the horizon.
    const double rMin = p.A0 * start->kdLow * (1.0 - p.e) / kRadiusSafety;
    if (!(rMin > p.RE * kRadiusSafety) || !(rMin > start->OU))
        return 0;
    const double angleVisible = std::acos(start->OU / rMin);
    return MinutesForAngle(p, start->drift, angleVisible - start->angleNow - kAngleMargin, maxMinutes);
}

} // namespace tarvik::orbit
