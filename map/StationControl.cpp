#include "map/StationControl.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "map/MapTracker.h"
#include "orbit/StationInfo.h"

namespace tarvik::map {

namespace {

constexpr double kLightKmPerSecond = 299792.458;

/// The elevation alone, for the searches.
double Elevation(orbit::OrbitModel& model, const orbit::StationInfo& station, UnixSeconds time)
{
    return TrackedStateAt(model, ToCalendarTime(time), station.latitude, station.longitude, station.heightM).elevation;
}

/// Elevation from the time of the first sample at or above zero between a
/// time below and one above (or the reverse), to a second.
UnixSeconds Crossing(orbit::OrbitModel& model, const orbit::StationInfo& station, UnixSeconds below,
                     UnixSeconds above)
{
    // Keeps `below` on the side under the horizon and `above` over it.
    while (std::fabs(above - below) > 1.0) {
        const UnixSeconds mid = std::floor((below + above) / 2);
        if (mid == below || mid == above)
            break;
        if (Elevation(model, station, mid) > 0)
            above = mid;
        else
            below = mid;
    }
    return above;
}

/// A coarse step that cannot jump over a low-orbit pass: long while the
/// satellite is far below the horizon.
double SearchStep(double elevation)
{
    // FindNextPass calls this only at or below the horizon, so the absolute value is the depth:
    // -50 gives 300 seconds, -20 gives 60 and -5 gives 20.
    const double e = std::fabs(elevation);
    return e > 40 ? 300 : e > 15 ? 60 : 20;
}

} // namespace

UnixSeconds ToUnixSeconds(const orbit::CalendarTime& utc)
{
    using namespace std::chrono;
    // Converting to sys_days gives whole days since 1970-01-01, to which the time of day is added:
    // 1970-01-02 00:01:00.50 becomes 86460.5.
    const sys_days day = year_month_day(year(utc.year), month(utc.month), std::chrono::day(utc.day));
    return double(day.time_since_epoch().count()) * 86400.0 + utc.hour * 3600.0 + utc.minute * 60.0 + utc.second
        + utc.hundredths / 100.0;
}

orbit::CalendarTime ToCalendarTime(UnixSeconds seconds)
{
    using namespace std::chrono;
    // Rounding the whole time before splitting it lets carries run through: 59.999 seconds becomes
    // 00:01:00.00, never a second of 60.
    const double hundredthsTotal = std::floor(seconds * 100.0 + 0.5);
    // Flooring, not truncating, keeps the rest of the day non-negative before 1970: -1 second is
    // day -1 with 8639900 hundredths left, or 23:59:59.
    const auto days = static_cast<long long>(std::floor(hundredthsTotal / 8640000.0));
    long long rest = static_cast<long long>(hundredthsTotal - double(days) * 8640000.0);
    const year_month_day ymd{sys_days{std::chrono::days{days}}};
    orbit::CalendarTime t;
    t.year = static_cast<std::uint16_t>(int(ymd.year()));
    t.month = static_cast<std::uint16_t>(unsigned(ymd.month()));
    t.day = static_cast<std::uint16_t>(unsigned(ymd.day()));
    t.hour = static_cast<std::uint16_t>(rest / 360000);
    rest %= 360000;
    t.minute = static_cast<std::uint16_t>(rest / 6000);
    rest %= 6000;
    t.second = static_cast<std::uint16_t>(rest / 100);
    t.hundredths = static_cast<std::uint16_t>(rest % 100);
    return t;
}

SkySample SampleSky(orbit::OrbitModel& model, const orbit::StationInfo& station, UnixSeconds time)
{
    const auto at = [&](UnixSeconds t) {
        return TrackedStateAt(model, ToCalendarTime(t), station.latitude, station.longitude, station.heightM);
    };
    const orbit::SatelliteState now = at(time);
    // Centred on the instant: a one-sided difference is the rate half a
    // second later, up to 80 Hz off at 435 MHz near the top of a low pass.
    const orbit::SatelliteState before = at(time - 0.5);
    const orbit::SatelliteState after = at(time + 0.5);
    SkySample s;
    s.time = time;
    s.azimuth = now.azimuth;
    s.elevation = now.elevation;
    s.rangeKm = now.rangeKm;
    s.rangeRateKmS = (before.rangeKm > 0 && after.rangeKm > 0) ? after.rangeKm - before.rangeKm : 0;
    return s;
}

std::optional<PassTrack> FindNextPass(orbit::OrbitModel& model, const orbit::StationInfo& station,
                                      UnixSeconds from, double searchHours, double stepSeconds)
{
    stepSeconds = std::max(stepSeconds, 1.0);
    const UnixSeconds limit = from + searchHours * 3600.0;
    PassTrack pass;
    double elevation = Elevation(model, station, from);
    if (elevation > 0) {
        // In progress: find where it rose, at most a few hours back.
        pass.inProgress = true;
        UnixSeconds t = from;
        UnixSeconds rose = from;
        while (t > from - 6 * 3600.0) {
            const UnixSeconds earlier = t - 20;
            if (Elevation(model, station, earlier) <= 0) {
                rose = Crossing(model, station, earlier, t);
                break;
            }
            t = earlier;
            rose = t;
        }
        pass.aos = rose;
    } else {
        UnixSeconds t = from;
        for (;;) {
            const UnixSeconds next = t + SearchStep(elevation);
            if (next > limit)
                return std::nullopt;
            const double there = Elevation(model, station, next);
            if (there > 0) {
                pass.aos = Crossing(model, station, t, next);
                break;
            }
            t = next;
            elevation = there;
        }
    }
    // The set, within the search limit counted from the rise.
    const UnixSeconds setLimit = std::max(limit, pass.aos + 24 * 3600.0);
    UnixSeconds t = pass.aos;
    pass.los = setLimit;
    for (;;) {
        const UnixSeconds next = t + (Elevation(model, station, t) > 40 ? 60 : 20);
        if (next > setLimit)
            break;
        if (Elevation(model, station, next) <= 0) {
            // Crossing() finds the last second above; LOS is the first below.
            UnixSeconds below = next, above = t;
            while (below - above > 1.0) {
                const UnixSeconds mid = std::floor((below + above) / 2);
                if (mid == below || mid == above)
                    break;
                if (Elevation(model, station, mid) > 0)
                    above = mid;
                else
                    below = mid;
            }
            pass.los = below;
            break;
        }
        t = next;
    }
    for (UnixSeconds at = std::ceil(pass.aos); at <= pass.los; at += stepSeconds) {
        const SkySample sample = SampleSky(model, station, at);
        if (sample.elevation > pass.maxElevation || pass.samples.empty()) {
            pass.maxElevation = std::max(pass.maxElevation, sample.elevation);
            pass.tca = at;
        }
        pass.samples.push_back(sample);
    }
    if (pass.samples.empty())
        return std::nullopt;
    return pass;
}

bool RotatorNeedsUpdate(const RotatorCommand& last, const RotatorCommand& next, const RotatorSettings& settings)
{
    if (next.time - last.time < settings.minIntervalSeconds)
        return false;
    // Azimuths are compared directly, not the short way round, because in the rotator's own
    // numbers 0 and 360 are a full turn apart.
    return std::fabs(next.azimuth - last.azimuth) > settings.stepDegrees
        || std::fabs(next.elevation - last.elevation) > settings.stepDegrees;
}

std::optional<RotatorCommand> RotatorTargetAt(const PassTrack& pass, const RotatorPlan& plan,
                                              const RotatorSettings& settings, UnixSeconds time)
{
    if (plan.commands.empty() || pass.samples.empty())
        return std::nullopt;
    if (time > pass.los)
        return plan.commands.back();
    if (time < pass.samples.front().time)
        return RotatorCommand{time, plan.azimuths.front(), plan.elevations.front(), false};
    // The spacing is read from the samples, as the pass does not store it; a single sample gets 1
    // to avoid a missing neighbour.
    const double step = pass.samples.size() > 1 ? pass.samples[1].time - pass.samples[0].time : 1.0;
    auto i = static_cast<std::size_t>(std::lround((time - pass.samples.front().time) / step));
    // Needed between the last sample and LOS, where rounding can give an index past the end.
    i = std::min(i, pass.samples.size() - 1);
    (void)settings;
    return RotatorCommand{time, plan.azimuths[i], plan.elevations[i], false};
}

RadioFrequencies DopplerCorrected(const RadioSettings& radio, double rangeRateKmS)
{
    // At 6 km/s receding, beta is about 0.00002: a 145.8 MHz downlink is received about 2918 Hz
    // lower and a 435 MHz uplink is sent about 8706 Hz higher. The uplink is divided so that the
    // shift on the way up brings it back to the set frequency. A frequency of 0 stays 0.
    const double beta = rangeRateKmS / kLightKmPerSecond;
    RadioFrequencies f;
    f.downlinkHz = radio.downlinkHz * (1.0 - beta);
    f.uplinkHz = radio.uplinkHz / (1.0 - beta);
    return f;
}

RadioSettings Retuned(const RadioSettings& radio, double offsetHz)
{
    RadioSettings out = radio;
    // Zero marks a link that is not used, so it must not be moved. With an offset of 5000 on an
    // inverting transponder, the downlink rises by 5000 and the uplink falls by 5000.
    if (out.downlinkHz != 0)
        out.downlinkHz += offsetHz;
    if (out.uplinkHz != 0)
        out.uplinkHz += radio.inverting ? -offsetHz : offsetHz;
    return out;
}

bool RadioNeedsUpdate(const RadioCommand& last, const RadioCommand& next, const RadioSettings& radio)
{
    if (next.time - last.time < radio.minIntervalSeconds)
        return false;
    // Reaching the threshold is enough here, whereas the rotator must exceed its step. An unused
    // link is 0 in both commands and does not trigger an update.
    return std::fabs(next.set.downlinkHz - last.set.downlinkHz) >= radio.minChangeHz
        || std::fabs(next.set.uplinkHz - last.set.uplinkHz) >= radio.minChangeHz;
}

std::vector<RadioCommand> PlanRadio(const PassTrack& pass, const RadioSettings& radio)
{
    std::vector<RadioCommand> out;
    if (radio.downlinkHz == 0 && radio.uplinkHz == 0)
        return out;
    for (const SkySample& s : pass.samples) {
        const RadioCommand next{s.time, DopplerCorrected(radio, s.rangeRateKmS)};
        // The first sample is always sent; after that out.back() is the last command issued, so
        // small shifts accumulate until they reach the threshold.
        if (out.empty() || RadioNeedsUpdate(out.back(), next, radio))
            out.push_back(next);
    }
    return out;
}

const char* StrategyName(RotatorStrategy strategy)
{
    switch (strategy) {
    case RotatorStrategy::Direct: return "direct";
    case RotatorStrategy::Flip: return "flip";
    case RotatorStrategy::HoldAtStop: return "hold at stop";
    case RotatorStrategy::LongSlew: return "slew the long way";
    }
    return "";
}

} // namespace tarvik::map
