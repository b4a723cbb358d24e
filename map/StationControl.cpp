/*
 * Searches an orbit model for the next pass and turns it into timed rotator and radio commands.
 * FindNextPass collects SampleSky results in a PassTrack; PlanRotator then maps its directions
 * into the rotator's range, and PlanRadio shifts the frequencies by each sample's range rate. The
 * angle arrays of a RotatorPlan run parallel to the pass samples, so RotatorTargetAt must get the
 * same pass the plan was built from. Both planners decide through the NeedsUpdate functions,
 * comparing with the last command issued and not with the previous sample.
 */
#include "map/StationControl.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "map/MapTracker.h"
#include "orbit/StationInfo.h"

namespace tarvik::map {

namespace {

constexpr double kLightKmPerSecond = 299792.458;
constexpr double kDegToRad = 3.14159265358979323846 / 180.0;

/// The difference b − a of two azimuths taken the short way, in (−180, 180].
double AzimuthStep(double a, double b)
{
    // fmod leaves a value between -360 and 360, so one correction is enough: from 350 to 10 gives
    // -340, then 20. Exactly -180 becomes 180.
    double d = std::fmod(b - a, 360.0);
    if (d <= -180)
        d += 360;
    else if (d > 180)
        d -= 360;
    return d;
}

double Clamp(double v, double lo, double hi)
{
    return std::min(std::max(v, lo), hi);
}

/// Elevation from the time of the first sample at or above zero between a
/// time below and one above (or the reverse), to a second.
UnixSeconds Crossing(orbit::OrbitModel& model, const orbit::StationInfo& station, UnixSeconds below,
                     UnixSeconds above)
{
    // Keeps `below` on the side under the horizon and `above` over it.
    while (std::fabs(above - below) > 1.0) {
        // Midpoints are whole seconds, so one can land on an end of the interval: 100 and 101.5
        // give 100. Without the break the loop would then repeat forever.
        const UnixSeconds mid = std::floor((below + above) / 2);
        if (mid == below || mid == above)
            break;
        if (SampleSky(model, station, mid).elevation > 0)
            above = mid;
        else
            below = mid;
    }
    // The end over the horizon is returned, so a rise found here has an elevation above zero.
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

// Adds up the short-way steps so that the track has no jump at north: 350, 355, 5 becomes 350,
// 355, 365. Results may leave 0..360 in either direction; FittingShift moves them back by whole
// turns.
std::vector<double> Unwrapped(const std::vector<double>& azimuths)
{
    std::vector<double> out;
    out.reserve(azimuths.size());
    for (std::size_t i = 0; i < azimuths.size(); ++i)
        out.push_back(i == 0 ? azimuths[0] : out.back() + AzimuthStep(azimuths[i - 1], azimuths[i]));
    return out;
}

/// The rotator's azimuth and elevation for each sample under a flip mapping.
struct Mapped {
    std::vector<double> azimuths, elevations;
};

// Needs a non-empty pass, since the first sample's azimuth defines the plane. Both result arrays
// get one entry per sample, in the same order.
Mapped MapSamples(const PassTrack& pass, FlipMapping mapping)
{
    Mapped m;
    const double plane = pass.samples.front().azimuth * kDegToRad;
    for (const SkySample& s : pass.samples) {
        if (mapping == FlipMapping::Plane) {
            // The satellite's direction (east, north, up) seen in the plane.
            const double az = s.azimuth * kDegToRad, el = std::max(s.elevation, 0.0) * kDegToRad;
            const double along = std::cos(el) * (std::sin(az) * std::sin(plane) + std::cos(az) * std::cos(plane));
            m.azimuths.push_back(pass.samples.front().azimuth);
            // The clamp above keeps sin(el) from going negative, so the angle stays within 0..180.
            // A satellite at elevation 20 opposite the AOS azimuth has a negative `along` and
            // gives 160.
            m.elevations.push_back(std::atan2(std::sin(el), along) / kDegToRad);
            continue;
        }
        const bool flip = mapping == FlipMapping::All;
        // Flipping points the antenna at the same spot from the other side: azimuth 350 and
        // elevation 30 become 170 and 150.
        m.azimuths.push_back(flip ? std::fmod(s.azimuth + 180.0, 360.0) : s.azimuth);
        m.elevations.push_back(flip ? 180.0 - std::max(s.elevation, 0.0) : s.elevation);
    }
    // Both raw azimuths and the fmod above can jump between 360 and 0, which range fitting and
    // step measuring would take for a full turn.
    m.azimuths = Unwrapped(m.azimuths);
    return m;
}

/// The largest turn between two samples.
double LargestStep(const std::vector<double>& azimuths)
{
    // Expects unwrapped azimuths. A track of one sample gives 0.
    double largest = 0;
    for (std::size_t i = 1; i < azimuths.size(); ++i)
        largest = std::max(largest, std::fabs(azimuths[i] - azimuths[i - 1]));
    return largest;
}

/// The shift by whole turns that fits an unwrapped track into the range with
/// the most room, or nothing.
std::optional<double> FittingShift(const std::vector<double>& u, const RotatorRange& range)
{
    // Only the extremes matter, and the track must not be empty. In a range of 0..360, a track of
    // 350..370 misses by 10 both unshifted and one turn down, so nothing fits; its flipped form
    // 170..190 fits with a margin of 170.
    const auto [lo, hi] = std::minmax_element(u.begin(), u.end());
    std::optional<double> best;
    double bestMargin = -1;
    for (int turns = -3; turns <= 3; ++turns) {
        const double shift = 360.0 * turns;
        const double margin = std::min(*lo + shift - range.azimuthMin, range.azimuthMax - (*hi + shift));
        // A margin of 0 still fits, with the track touching a stop. On equal margins the lower
        // turn stays.
        if (margin >= 0 && margin > bestMargin) {
            bestMargin = margin;
            best = shift;
        }
    }
    return best;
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
    const orbit::SatelliteState later = at(time + 1);
    SkySample s;
    s.time = time;
    s.azimuth = now.azimuth;
    s.elevation = now.elevation;
    s.rangeKm = now.rangeKm;
    // The range change over one second is already in km/s: 1207.0 then 1200.5 gives -6.5,
    // approaching. If either range is not positive the rate is 0, so no Doppler shift follows from
    // it.
    s.rangeRateKmS = (now.rangeKm > 0 && later.rangeKm > 0) ? later.rangeKm - now.rangeKm : 0;
    return s;
}

std::optional<PassTrack> FindNextPass(orbit::OrbitModel& model, const orbit::StationInfo& station,
                                      UnixSeconds from, double searchHours, double stepSeconds)
{
    // Keeps the sampling loop below advancing even for a zero or negative step.
    stepSeconds = std::max(stepSeconds, 1.0);
    const UnixSeconds limit = from + searchHours * 3600.0;
    PassTrack pass;
    SkySample s = SampleSky(model, station, from);
    if (s.elevation > 0) {
        // In progress: find where it rose, at most a few hours back.
        pass.inProgress = true;
        UnixSeconds t = from;
        UnixSeconds rose = from;
        // Walks back in 20-second steps until a sample is at or below the horizon. If none is
        // found in six hours, `rose` ends at the earliest time looked at, which then stands as
        // AOS.
        while (t > from - 6 * 3600.0) {
            const UnixSeconds earlier = t - 20;
            if (SampleSky(model, station, earlier).elevation <= 0) {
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
            // `t` and `s` move together, as the step must suit the elevation at `t`. That also
            // keeps `t` at or below the horizon, as Crossing requires of its first time.
            const UnixSeconds next = t + SearchStep(s.elevation);
            if (next > limit)
                return std::nullopt;
            const SkySample n = SampleSky(model, station, next);
            if (n.elevation > 0) {
                pass.aos = Crossing(model, station, t, next);
                break;
            }
            t = next;
            s = n;
        }
    }
    // The set, within the search limit counted from the rise.
    const UnixSeconds setLimit = std::max(limit, pass.aos + 24 * 3600.0);
    UnixSeconds t = pass.aos;
    // Preset for a satellite that does not set before the limit; finding a set replaces it.
    pass.los = setLimit;
    for (;;) {
        const SkySample here = SampleSky(model, station, t);
        // Far above the horizon a set is not near, so the step is longer there.
        const UnixSeconds next = t + (here.elevation > 40 ? 60 : 20);
        if (next > setLimit)
            break;
        if (SampleSky(model, station, next).elevation <= 0) {
            // Crossing() finds the last second above; LOS is the first below.
            UnixSeconds below = next, above = t;
            while (below - above > 1.0) {
                const UnixSeconds mid = std::floor((below + above) / 2);
                if (mid == below || mid == above)
                    break;
                if (SampleSky(model, station, mid).elevation > 0)
                    above = mid;
                else
                    below = mid;
            }
            // The sample at this time is at or below the horizon, so the last entry of the track
            // can be too. Users of the samples clamp the elevation at zero for that reason.
            pass.los = below;
            break;
        }
        t = next;
    }
    // Starting on a whole second puts the samples on whole seconds when the step is whole. The
    // first sample may therefore be up to a second after AOS.
    for (UnixSeconds at = std::ceil(pass.aos); at <= pass.los; at += stepSeconds) {
        const SkySample sample = SampleSky(model, station, at);
        // The first sample sets TCA unconditionally, so it is never left at 0. Among equal maxima
        // the earliest stays, and TCA is only as fine as the sample step.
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

std::optional<std::vector<double>> FitAzimuths(const PassTrack& pass, const RotatorRange& range,
                                               FlipMapping mapping)
{
    if (pass.samples.empty())
        return std::nullopt;
    std::vector<double> u = MapSamples(pass, mapping).azimuths;
    // Tested for presence, not value: a shift of 0 is a valid fit.
    const auto shift = FittingShift(u, range);
    if (!shift)
        return std::nullopt;
    for (double& v : u)
        v += *shift;
    return u;
}

RotatorPlan PlanRotator(const PassTrack& pass, const RotatorSettings& settings)
{
    RotatorPlan plan;
    // A plan without commands is how callers see that the pass is not tracked; RotatorTargetAt
    // tests for it.
    if (pass.samples.empty() || pass.maxElevation < settings.minElevation)
        return plan;
    const RotatorRange& range = settings.range;
    // The ways to follow the pass that fit the range: a pass near the zenith
    // on a rotator that can flip goes over the top in one plane; otherwise
    // the way with the smallest turn between two samples wins, the plain one
    // on a near tie.
    std::vector<FlipMapping> candidates{FlipMapping::None};
    if (range.CanFlip()) {
        candidates.push_back(FlipMapping::All);
        // Replaces the list, so if the plane's azimuth does not fit the range the pass goes to
        // HoldAtStop without trying the other mappings.
        if (pass.maxElevation >= settings.flipElevation)
            candidates = {FlipMapping::Plane};
    }
    std::optional<FlipMapping> chosen;
    double chosenStep = 0;
    for (FlipMapping mapping : candidates) {
        const Mapped m = MapSamples(pass, mapping);
        if (!FittingShift(m.azimuths, range))
            continue;
        const double step = LargestStep(m.azimuths);
        // Turning a track by 180 degrees leaves its steps unchanged, so All does not beat None
        // here and is taken only when None did not fit. The one-degree allowance keeps rounding
        // from deciding.
        if (!chosen || step < chosenStep - 1.0) {
            chosen = mapping;
            chosenStep = step;
        }
    }
    if (chosen) {
        Mapped m = MapSamples(pass, *chosen);
        // The same mapping passed this test in the loop above, so the shift is present.
        const double shift = *FittingShift(m.azimuths, range);
        for (double& v : m.azimuths)
            v += shift;
        plan.strategy = *chosen == FlipMapping::None ? RotatorStrategy::Direct : RotatorStrategy::Flip;
        plan.azimuths = std::move(m.azimuths);
        plan.elevations = std::move(m.elevations);
    } else {
        // Nothing fits: take the turn that keeps the most of the pass (by
        // elevation) in range, and let the rest wait at the stop.
        plan.strategy = RotatorStrategy::HoldAtStop;
        const Mapped m = MapSamples(pass, FlipMapping::None);
        double bestScore = -1, bestShift = 0;
        for (int turns = -3; turns <= 3; ++turns) {
            double score = 0;
            for (std::size_t i = 0; i < m.azimuths.size(); ++i) {
                const double v = m.azimuths[i] + 360.0 * turns;
                // The constant 1 makes samples on the horizon count, while high ones weigh more: a
                // sample at elevation 60 scores 61. On equal scores the lower turn stays.
                if (v >= range.azimuthMin && v <= range.azimuthMax)
                    score += 1.0 + std::max(0.0, pass.samples[i].elevation);
            }
            if (score > bestScore) {
                bestScore = score;
                bestShift = 360.0 * turns;
            }
        }
        // Samples beyond a stop are pinned to it: 365 in a range of 0..360 becomes 360.
        for (double v : m.azimuths)
            plan.azimuths.push_back(Clamp(v + bestShift, range.azimuthMin, range.azimuthMax));
        plan.elevations = m.elevations;
    }
    // Applies to every strategy, and raises a last sample slightly below the horizon to the lower
    // limit.
    for (double& el : plan.elevations)
        el = Clamp(el, range.elevationMin, range.elevationMax);

    // Sent ahead of the pass so that the antenna is already waiting at the first sample's
    // position.
    RotatorCommand last{pass.samples.front().time - settings.preAosSeconds, plan.azimuths.front(),
                        plan.elevations.front(), false};
    plan.commands.push_back(last);
    for (std::size_t i = 0; i < pass.samples.size(); ++i) {
        const RotatorCommand next{pass.samples[i].time, plan.azimuths[i], plan.elevations[i], false};
        // `last` moves only when a command is issued, so slow drift adds up until it exceeds the
        // step.
        if (RotatorNeedsUpdate(last, next, settings)) {
            plan.commands.push_back(next);
            last = next;
        }
    }
    // One second after LOS puts parking behind every tracking command, as no sample is later than
    // LOS. RotatorTargetAt relies on it being the last entry.
    plan.commands.push_back({pass.los + 1, Clamp(settings.parkAzimuth, range.azimuthMin, range.azimuthMax),
                             Clamp(settings.parkElevation, range.elevationMin, range.elevationMax), true});
    return plan;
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
    }
    // Reached only for a value that is none of the enumerators.
    return "";
}

} // namespace tarvik::map
