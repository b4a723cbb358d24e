#include "orbit/ScheduleSkip.h"

#include <algorithm>
#include <cmath>

namespace tarvik::orbit {

namespace {

constexpr double kDegToRadians = 0.0174532925199;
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
    const double perigeeFactor = std::sqrt(1.0 + p.e) / std::pow(1.0 - p.e, 1.5);
    const double precession = (std::fabs(p.WD) + std::fabs(p.QD)) * (1.0 + 7.0 * drift);
    const double rate = kRateSafety * (meanRate * perigeeFactor + precession + std::fabs(p.WE));
    return rate / kMinutesPerDay;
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
    const OrbitParameters& p = model.parameters();
    const StationVectors& st = model.station();
    const double OU = Dot(st.O, st.U);
    const double R = s.heightKm + p.RE;
    if (!(R > 0) || !(OU > 0) || p.e >= 1.0 || p.e < 0.0)
        return 0;

    const double cosNow = std::clamp((OU + s.rangeKm * std::sin(s.elevation * kDegToRadians)) / R, -1.0, 1.0);
    const double angleNow = std::acos(cosNow);

    // The window: T to T + 1 day (a skip never goes further).
    const double span = std::fabs(T) + 1.0;
    const double drift = std::fabs(p.DC) * span;
    const double kdLow = 1.0 - 2.0 * drift;
    if (!(kdLow > 0.1))
        return 0;
    // SGP4's radius adds its short-period terms and its own drag to the
    // Keplerian bound: a wider margin for it.
    const double radiusSafety = model.usesSgp4() ? kSgp4RadiusSafety : kRadiusSafety;
    const double rMax = p.A0 * (1.0 + 2.0 * drift) * (1.0 + p.e) * radiusSafety;
    const double ratio = OU / rMax;
    if (!std::isfinite(ratio))
        return 0;
    if (ratio >= 1.0)
        return maxMinutes; // never reaches above the station's horizon plane
    const double angleVisible = std::acos(ratio);

    const double perMinute = DirectionRatePerMinute(p, drift);
    if (!(perMinute > 0) || !std::isfinite(perMinute))
        return 0;

    const double room = angleNow - angleVisible - kAngleMargin;
    if (room <= perMinute)
        return 0;
    const double minutes = std::floor(room / perMinute);
    return static_cast<int>(std::min(minutes, static_cast<double>(maxMinutes)));
}

} // namespace tarvik::orbit

namespace tarvik::orbit {

int VisibleMinutesAhead(const OrbitModel& model, const VisibilityState& s, double T, int maxMinutes)
{
    maxMinutes = std::min(maxMinutes, static_cast<int>(kMinutesPerDay));
    if (!(s.elevation > 0) || IsDecayed(s) || maxMinutes <= 0 || model.usesSgp4())
        return 0;
    const OrbitParameters& p = model.parameters();
    const StationVectors& st = model.station();
    const double OU = Dot(st.O, st.U);
    const double R = s.heightKm + p.RE;
    if (!(R > 0) || !(OU > 0) || p.e >= 1.0 || p.e < 0.0)
        return 0;
    const double cosNow = std::clamp((OU + s.rangeKm * std::sin(s.elevation * kDegToRadians)) / R, -1.0, 1.0);
    const double angleNow = std::acos(cosNow);

    const double span = std::fabs(T) + 1.0;
    const double drift = std::fabs(p.DC) * span;
    const double kdLow = 1.0 - 2.0 * drift;
    if (!(kdLow > 0.1))
        return 0;
    // The smallest radius of the window: above the surface (not decayed) and
    // the one that sees least far over the horizon.
    const double rMin = p.A0 * kdLow * (1.0 - p.e) / kRadiusSafety;
    if (!(rMin > p.RE * kRadiusSafety) || !(rMin > OU))
        return 0;
    const double angleVisible = std::acos(OU / rMin);

    const double perMinute = DirectionRatePerMinute(p, drift);
    if (!(perMinute > 0) || !std::isfinite(perMinute))
        return 0;
    const double room = angleVisible - angleNow - kAngleMargin;
    if (room <= perMinute)
        return 0;
    const double minutes = std::floor(room / perMinute);
    return static_cast<int>(std::min(minutes, static_cast<double>(maxMinutes)));
}

} // namespace tarvik::orbit
