#pragma once

// Station control without hardware: where a rotator must point and what a
// radio must be tuned to during a pass. The pass is sampled once a second;
// the rotator plan weighs, before AOS, every way the antenna can follow the
// pass within its range and takes the one that points best; the radio plan
// corrects the downlink and uplink for Doppler. What comes out is
// the list of commands a controller would send, each with its time, so the
// plan is the same whether it drives Hamlib, is printed by tarvik-cli or is
// checked by a test.

#include <optional>
#include <string>
#include <vector>

#include "orbit/CalendarTime.h"
#include "orbit/OrbitModel.h"

namespace tarvik::orbit {
struct StationInfo;
}

namespace tarvik::map {

/// Seconds since 1970-01-01 00:00 UTC, with fraction.
using UnixSeconds = double;

UnixSeconds ToUnixSeconds(const orbit::CalendarTime& utc);
orbit::CalendarTime ToCalendarTime(UnixSeconds seconds);

/// One sample of a pass: where the satellite is seen from the station.
struct SkySample {
    UnixSeconds time = 0;
    double azimuth = 0;   ///< degrees, 0..360 from north through east
    double elevation = 0; ///< degrees
    double rangeKm = 0;
    double rangeRateKmS = 0; ///< positive while the satellite moves away
};

/// A pass from AOS to LOS, sampled every `stepSeconds`.
struct PassTrack {
    std::vector<SkySample> samples; ///< first at or after AOS, last at or before LOS
    UnixSeconds aos = 0;
    UnixSeconds tca = 0;            ///< time of the greatest elevation
    UnixSeconds los = 0;
    double maxElevation = 0;
    bool inProgress = false;        ///< already above the horizon at the search start
};

/// The satellite's view from the station at one instant, with its range rate
/// at that instant (from the ranges half a second before and after). A
/// decayed set is never above the horizon.
SkySample SampleSky(orbit::OrbitModel& model, const orbit::StationInfo& station, UnixSeconds time);

/// The next pass that is in progress at `from` or starts within `searchHours`:
/// AOS and LOS found to the second, samples every `stepSeconds` (>= 1).
/// Nothing when the satellite does not rise in that time (or never sets
/// within it, like a geostationary satellite in view: then the track ends at
/// the search limit and `los` is that limit).
std::optional<PassTrack> FindNextPass(orbit::OrbitModel& model, const orbit::StationInfo& station,
                                      UnixSeconds from, double searchHours = 24, double stepSeconds = 1);

/// The mechanical range of a rotator, in its own azimuth numbers. A
/// 0-to-360 rotator has azimuthMin 0 and azimuthMax 360; one with overlap
/// 0..450 or -180..540. elevationMax 180 allows the flip mode (pointing over
/// the zenith to the other side, azimuth turned by 180 degrees).
struct RotatorRange {
    double azimuthMin = 0;
    double azimuthMax = 360;
    double elevationMin = 0;
    double elevationMax = 90;

    bool CanFlip() const { return elevationMax >= 179.9; }
};

struct RotatorSettings {
    RotatorRange range;
    double stepDegrees = 2;       ///< a command goes out only for a larger change
    double minIntervalSeconds = 1;///< and at most this often
    double minElevation = 0;      ///< passes whose maximum is lower are not tracked
    double speedDegreesPerSecond = 6; ///< how fast the rotator turns, each axis
    double parkAzimuth = 0;
    double parkElevation = 0;
    double preAosSeconds = 60;    ///< the antenna is set to the AOS point this early
};

/// How the rotator follows a pass.
enum class RotatorStrategy {
    Direct,     ///< the azimuth track fits the range as it is, either way round
    Flip,       ///< over the zenith: azimuth + 180, elevation 180 − el (or one vertical plane)
    HoldAtStop, ///< the part of the track beyond the range waits at the stop
    LongSlew,   ///< once, the long way round (most often near the top, where a large
                ///< turn of azimuth is a small change of pointing)
};

struct RotatorCommand {
    UnixSeconds time = 0;
    double azimuth = 0;   ///< in the rotator's own numbers, within its range
    double elevation = 0;
    bool park = false;
};

struct RotatorPlan {
    RotatorStrategy strategy = RotatorStrategy::Direct;
    /// Where the rotator is sent at each sample of the pass, in its own numbers.
    std::vector<double> azimuths, elevations;
    std::vector<RotatorCommand> commands; ///< empty for a pass below the minimum elevation
    /// The mean angle between antenna and satellite over the pass, weighted
    /// by the satellite's elevation (PointingCost), with the rotator turning
    /// at its speed.
    double meanErrorDegrees = 0;
};

/// The rotator commands for a pass. Every way round that fits the rotator's
/// range is weighed: the track turned by whole turns (through north or
/// through south), flipped over the zenith or in one vertical plane (on a
/// rotator that can flip), the part beyond the range held at the stop, and
/// one slew the long way round at the best moment; the one with the least
/// PointingCost wins. The commands: one to the AOS point `preAosSeconds`
/// before AOS, then one whenever azimuth or elevation has moved more than the
/// step (and at least the interval has passed), then the park position after
/// LOS. Every command is within the range, so the rotator never turns through
/// its stop (a long slew is one command that the rotator reaches the long way).
RotatorPlan PlanRotator(const PassTrack& pass, const RotatorSettings& settings);

/// How far an antenna that follows `azimuths` and `elevations` (one per
/// sample, the rotator's numbers) at the rotator's speed points off the
/// satellite: the mean angle over the pass, each moment weighted by 10° plus
/// the satellite's elevation (an error high in the sky, where the pass is
/// best worked, counts most; one at the horizon still counts). The antenna
/// starts on the first target.
double PointingCost(const PassTrack& pass, const std::vector<double>& azimuths, const std::vector<double>& elevations,
                    double speedDegreesPerSecond);

/// The angle between two directions given as azimuth and elevation; an
/// elevation above 90 points over the zenith (flip mode).
double AngleBetween(double azimuth1, double elevation1, double azimuth2, double elevation2);

/// The radio during a pass: downlink and uplink at the satellite, in Hz.
struct RadioSettings {
    double downlinkHz = 0; ///< 0 = no downlink to tune
    double uplinkHz = 0;   ///< 0 = no uplink
    bool inverting = false;///< a linear transponder that inverts: tuning up the downlink tunes the uplink down
    double minIntervalSeconds = 0.5;
    double minChangeHz = 10;
};

/// What the radio is set to: the downlink as received on the ground and the
/// uplink as sent from the ground, so that the satellite hears and sends the
/// frequencies of the settings.
struct RadioFrequencies {
    double downlinkHz = 0;
    double uplinkHz = 0;
};

/// Doppler for a range rate (km/s, positive receding): the received downlink
/// is lower and the uplink must be sent higher while the satellite moves away.
RadioFrequencies DopplerCorrected(const RadioSettings& radio, double rangeRateKmS);

/// Moves the operator's tuning across a transponder's passband: the downlink
/// by `offsetHz`, the uplink by the same (or the opposite for an inverting
/// transponder).
RadioSettings Retuned(const RadioSettings& radio, double offsetHz);

struct RadioCommand {
    UnixSeconds time = 0;
    RadioFrequencies set;
};

/// The radio commands over a pass: the first at the first sample, then one
/// whenever either frequency has moved by at least minChangeHz and at least
/// minIntervalSeconds have passed.
std::vector<RadioCommand> PlanRadio(const PassTrack& pass, const RadioSettings& radio);

/// The update rules of both plans for a live controller: whether a new
/// target is to be sent, given the last sent one.
bool RotatorNeedsUpdate(const RotatorCommand& last, const RotatorCommand& next, const RotatorSettings& settings);
bool RadioNeedsUpdate(const RadioCommand& last, const RadioCommand& next, const RadioSettings& radio);

/// Where a live rotator should point at `time` during a planned pass (the
/// plan's point of the nearest sample), the AOS point before the pass, the
/// park position after it; nothing for a pass that is not tracked.
std::optional<RotatorCommand> RotatorTargetAt(const PassTrack& pass, const RotatorPlan& plan,
                                              const RotatorSettings& settings, UnixSeconds time);

const char* StrategyName(RotatorStrategy strategy);

} // namespace tarvik::map
