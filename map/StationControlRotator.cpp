// The rotator plan of a pass: every way round the antenna can follow the
// satellite within the rotator's range, weighed by how far it points off.

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "map/StationControl.h"

#include "orbit/Angles.h"

namespace tarvik::map {

namespace {

/// The weight of a moment is this plus the satellite's elevation (degrees).
constexpr double kWeightAtHorizon = 10;
/// A way that turns this much further than the track is a slew the long way.
constexpr double kLongSlewDegrees = 200;
/// The cost is weighed on at most this many samples of a pass.
constexpr std::size_t kCostSamples = 1500;
/// The moment of a slew is looked for among at most this many.
constexpr std::size_t kSlewMoments = 400;
/// An alternative must point better than the one before it by this much.
constexpr double kBetterBy = 0.05;

using Vec = std::array<double, 3>;

Vec Direction(double azimuth, double elevation)
{
    const double a = azimuth * orbit::kDegToRad, e = elevation * orbit::kDegToRad;
    return {std::cos(e) * std::sin(a), std::cos(e) * std::cos(a), std::sin(e)};
}

double Angle(const Vec& a, const Vec& b)
{
    return std::acos(std::clamp(a[0] * b[0] + a[1] * b[1] + a[2] * b[2], -1.0, 1.0)) / orbit::kDegToRad;
}

/// The difference b − a of two azimuths taken the short way, in (−180, 180].
double AzimuthStep(double a, double b)
{
    double d = std::fmod(b - a, 360.0);
    if (d <= -180)
        d += 360;
    else if (d > 180)
        d -= 360;
    return d;
}

std::vector<double> Unwrapped(const std::vector<double>& azimuths)
{
    std::vector<double> out;
    out.reserve(azimuths.size());
    for (std::size_t i = 0; i < azimuths.size(); ++i)
        out.push_back(i == 0 ? azimuths[0] : out.back() + AzimuthStep(azimuths[i - 1], azimuths[i]));
    return out;
}

double MoveTowards(double from, double to, double most)
{
    return to > from ? std::min(to, from + most) : std::max(to, from - most);
}

/// The pass as the weighing sees it: a sample every `stride`, with the
/// satellite's direction and each sample's weight × duration.
struct Weighing {
    std::vector<std::size_t> index; ///< into the pass's samples
    std::vector<Vec> satellite;
    std::vector<double> weight;     ///< weight × seconds
    std::vector<double> seconds;    ///< since the sample before (0 for the first)
    double totalWeight = 0;
    double speed = 6;

    Weighing(const PassTrack& pass, double speedDegreesPerSecond)
        : speed(std::max(speedDegreesPerSecond, 0.1))
    {
        const std::size_t n = pass.samples.size();
        const std::size_t stride = std::max<std::size_t>(1, (n + kCostSamples - 1) / kCostSamples);
        for (std::size_t i = 0; i < n; i += stride)
            index.push_back(i);
        if (index.back() != n - 1)
            index.push_back(n - 1);
        for (std::size_t k = 0; k < index.size(); ++k) {
            const SkySample& s = pass.samples[index[k]];
            satellite.push_back(Direction(s.azimuth, std::max(s.elevation, 0.0)));
            const double dt = k == 0 ? 0 : s.time - pass.samples[index[k - 1]].time;
            // The first sample stands for the moment of AOS itself.
            const double span = k == 0 ? 1.0 : dt;
            seconds.push_back(dt);
            weight.push_back((kWeightAtHorizon + std::max(s.elevation, 0.0)) * span);
            totalWeight += weight.back();
        }
    }

    /// The antenna follows the targets at the rotator's speed.
    double Cost(const std::vector<double>& az, const std::vector<double>& el) const
    {
        double a = az[index[0]], e = el[index[0]], sum = 0;
        for (std::size_t k = 0; k < index.size(); ++k) {
            const double most = speed * seconds[k];
            a = MoveTowards(a, az[index[k]], most);
            e = MoveTowards(e, el[index[k]], most);
            sum += weight[k] * Angle(Direction(a, e), satellite[k]);
        }
        return totalWeight > 0 ? sum / totalWeight : 0;
    }
};

/// One way of following the pass: the rotator's target at every sample.
struct Way {
    RotatorStrategy strategy = RotatorStrategy::Direct;
    std::vector<double> azimuths, elevations;
    double cost = std::numeric_limits<double>::infinity();
};

/// The satellite's samples mapped for the rotator: as seen, over the zenith,
/// or in the vertical plane of azimuth `plane`.
enum class Mapping { AsSeen, OverTheTop, Plane };

struct Mapped {
    std::vector<double> azimuths; ///< unwrapped
    std::vector<double> elevations;
};

Mapped MapSamples(const PassTrack& pass, Mapping mapping, double plane = 0)
{
    Mapped m;
    const double p = plane * orbit::kDegToRad;
    for (const SkySample& s : pass.samples) {
        const double el = std::max(s.elevation, 0.0);
        switch (mapping) {
        case Mapping::AsSeen:
            m.azimuths.push_back(s.azimuth);
            m.elevations.push_back(el);
            break;
        case Mapping::OverTheTop:
            m.azimuths.push_back(std::fmod(s.azimuth + 180.0, 360.0));
            m.elevations.push_back(180.0 - el);
            break;
        case Mapping::Plane: {
            // The satellite's direction seen in the plane: the antenna is off
            // it by the satellite's distance from the plane.
            const double az = s.azimuth * orbit::kDegToRad, e = el * orbit::kDegToRad;
            const double along = std::cos(e) * std::cos(az - p);
            m.azimuths.push_back(plane);
            m.elevations.push_back(std::atan2(std::sin(e), along) / orbit::kDegToRad);
            break;
        }
        }
    }
    m.azimuths = Unwrapped(m.azimuths);
    return m;
}

double Clamp(double v, double lo, double hi)
{
    return std::min(std::max(v, lo), hi);
}

std::vector<double> Clamped(std::vector<double> v, double lo, double hi)
{
    for (double& x : v)
        x = Clamp(x, lo, hi);
    return v;
}

bool Fits(const std::vector<double>& v, const RotatorRange& range)
{
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    return *lo >= range.azimuthMin - 1e-9 && *hi <= range.azimuthMax + 1e-9;
}

bool Overlaps(const std::vector<double>& v, const RotatorRange& range)
{
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    return *hi >= range.azimuthMin && *lo <= range.azimuthMax;
}

std::vector<double> Shifted(std::vector<double> v, double by)
{
    for (double& x : v)
        x += by;
    return v;
}

/// The best moment to slew from track `a` to track `b` (both already within
/// the range), found on the weighing's samples: the cost of following `a`
/// up to the moment, slewing at the rotator's speed, and following `b` after
/// it, with the antenna on its target outside the slew. The index into the
/// pass's samples of the last one that follows `a`.
std::size_t BestSlewMoment(const Weighing& w, const std::vector<double>& a, const std::vector<double>& b,
                           const std::vector<double>& el)
{
    const std::size_t n = w.index.size();
    std::vector<double> before(n + 1, 0), after(n + 1, 0); // sums of a's errors up to k, of b's from k
    for (std::size_t k = 0; k < n; ++k)
        before[k + 1] = before[k] + w.weight[k] * Angle(Direction(a[w.index[k]], el[w.index[k]]), w.satellite[k]);
    for (std::size_t k = n; k-- > 0;)
        after[k] = after[k + 1] + w.weight[k] * Angle(Direction(b[w.index[k]], el[w.index[k]]), w.satellite[k]);
    const std::size_t every = std::max<std::size_t>(1, n / kSlewMoments);
    double best = std::numeric_limits<double>::infinity();
    std::size_t bestK = 0;
    for (std::size_t k = 0; k + 1 < n; k += every) {
        double cost = before[k + 1];
        double az = a[w.index[k]];
        std::size_t j = k + 1;
        for (; j < n; ++j) {
            const double target = b[w.index[j]];
            az = MoveTowards(az, target, w.speed * w.seconds[j]);
            if (az == target)
                break;
            cost += w.weight[j] * Angle(Direction(az, el[w.index[j]]), w.satellite[j]);
        }
        cost += j < n ? after[j] : 0;
        if (cost < best) {
            best = cost;
            bestK = k;
        }
    }
    return w.index[bestK];
}

double Travel(const std::vector<double>& azimuths)
{
    double travel = 0;
    for (std::size_t i = 1; i < azimuths.size(); ++i)
        travel += std::fabs(azimuths[i] - azimuths[i - 1]);
    return travel;
}

/// What the way does, for its name: a way that turns the rotator much
/// further than the track goes has slewed the long way (the swing of an
/// overhead pass through the other side is no longer than the track's).
RotatorStrategy Classify(Mapping mapping, const std::vector<double>& azimuths, const std::vector<double>& wanted,
                         double trackTravel)
{
    if (Travel(azimuths) > trackTravel + kLongSlewDegrees)
        return RotatorStrategy::LongSlew;
    // A moment at the stop while the azimuth races round the zenith is no hold.
    std::size_t held = 0;
    for (std::size_t i = 0; i < azimuths.size(); ++i)
        held += std::fabs(azimuths[i] - wanted[i]) > 0.5 ? 1 : 0;
    if (held > azimuths.size() / 20)
        return RotatorStrategy::HoldAtStop;
    return mapping == Mapping::AsSeen ? RotatorStrategy::Direct : RotatorStrategy::Flip;
}

/// Every way round for one mapping of the samples.
void AddWays(const PassTrack& pass, const RotatorRange& range, const Weighing& w, Mapping mapping, double plane,
             std::vector<Way>& ways)
{
    const Mapped m = MapSamples(pass, mapping, plane);
    const std::vector<double> el = Clamped(m.elevations, range.elevationMin, range.elevationMax);
    const double travel = Travel(m.azimuths);
    const auto add = [&](std::vector<double> az, const std::vector<double>& wanted) {
        Way way;
        way.strategy = Classify(mapping, az, wanted, travel);
        way.cost = w.Cost(az, el);
        way.azimuths = std::move(az);
        way.elevations = el;
        ways.push_back(std::move(way));
    };
    // Whole turns that fit, the one with the most room first.
    std::vector<std::pair<double, double>> fitting; // (room, shift)
    std::vector<double> overlapping;
    for (int turns = -3; turns <= 3; ++turns) {
        const std::vector<double> u = Shifted(m.azimuths, 360.0 * turns);
        if (Fits(u, range)) {
            const auto [lo, hi] = std::minmax_element(u.begin(), u.end());
            fitting.push_back({std::min(*lo - range.azimuthMin, range.azimuthMax - *hi), 360.0 * turns});
        } else if (Overlaps(u, range)) {
            overlapping.push_back(360.0 * turns);
        }
    }
    std::sort(fitting.begin(), fitting.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [room, shift] : fitting) {
        const std::vector<double> u = Shifted(m.azimuths, shift);
        add(u, u);
    }
    if (mapping == Mapping::Plane)
        return; // one azimuth: it always fits
    // The track beyond the range held at the stop, and one slew from a turn
    // to the next: through the other side for an overhead pass, the long way
    // round for one that crosses the stop.
    std::vector<double> shifts = overlapping;
    for (const auto& f : fitting)
        shifts.push_back(f.second);
    for (double shift : overlapping) {
        const std::vector<double> u = Shifted(m.azimuths, shift);
        add(Clamped(u, range.azimuthMin, range.azimuthMax), u);
    }
    for (double from : shifts) {
        for (double to : {from - 360.0, from + 360.0}) {
            if (std::find(shifts.begin(), shifts.end(), to) == shifts.end())
                continue;
            const std::vector<double> a = Clamped(Shifted(m.azimuths, from), range.azimuthMin, range.azimuthMax);
            const std::vector<double> b = Clamped(Shifted(m.azimuths, to), range.azimuthMin, range.azimuthMax);
            const std::size_t last = BestSlewMoment(w, a, b, el);
            std::vector<double> az = a;
            std::vector<double> wanted = Shifted(m.azimuths, from);
            for (std::size_t i = last + 1; i < az.size(); ++i) {
                az[i] = b[i];
                wanted[i] += to - from;
            }
            add(std::move(az), wanted);
        }
    }
}

} // namespace

double AngleBetween(double azimuth1, double elevation1, double azimuth2, double elevation2)
{
    return Angle(Direction(azimuth1, elevation1), Direction(azimuth2, elevation2));
}

double PointingCost(const PassTrack& pass, const std::vector<double>& azimuths, const std::vector<double>& elevations,
                    double speedDegreesPerSecond)
{
    if (pass.samples.empty() || azimuths.size() != pass.samples.size() || elevations.size() != pass.samples.size())
        return 0;
    return Weighing(pass, speedDegreesPerSecond).Cost(azimuths, elevations);
}

RotatorPlan PlanRotator(const PassTrack& pass, const RotatorSettings& settings)
{
    RotatorPlan plan;
    if (pass.samples.empty() || pass.maxElevation < settings.minElevation)
        return plan;
    const RotatorRange& range = settings.range;
    const Weighing w(pass, settings.speedDegreesPerSecond);
    std::vector<Way> ways;
    AddWays(pass, range, w, Mapping::AsSeen, 0, ways);
    if (range.CanFlip()) {
        AddWays(pass, range, w, Mapping::OverTheTop, 0, ways);
        // Vertical planes through the rising point, the setting point (seen
        // from behind) and halfway between.
        const double rise = pass.samples.front().azimuth;
        const double set = std::fmod(pass.samples.back().azimuth + 180.0, 360.0);
        for (double plane : {rise, set, std::fmod(rise + AzimuthStep(rise, set) / 2 + 360.0, 360.0)})
            AddWays(pass, range, w, Mapping::Plane, plane, ways);
    }
    // The first way that the others do not beat by a clear margin.
    const Way* best = nullptr;
    for (const Way& way : ways)
        if (!best || way.cost < best->cost - kBetterBy)
            best = &way;
    if (!best) {
        // Nothing overlaps the range (a range narrower than a turn): park.
        Way still;
        still.strategy = RotatorStrategy::HoldAtStop;
        still.azimuths.assign(pass.samples.size(), Clamp(settings.parkAzimuth, range.azimuthMin, range.azimuthMax));
        still.elevations = Clamped(MapSamples(pass, Mapping::AsSeen).elevations, range.elevationMin, range.elevationMax);
        still.cost = w.Cost(still.azimuths, still.elevations);
        ways.push_back(std::move(still));
        best = &ways.back();
    }
    plan.strategy = best->strategy;
    plan.azimuths = best->azimuths;
    plan.elevations = best->elevations;
    plan.meanErrorDegrees = best->cost;

    RotatorCommand last{pass.samples.front().time - settings.preAosSeconds, plan.azimuths.front(),
                        plan.elevations.front(), false};
    plan.commands.push_back(last);
    for (std::size_t i = 0; i < pass.samples.size(); ++i) {
        const RotatorCommand next{pass.samples[i].time, plan.azimuths[i], plan.elevations[i], false};
        if (RotatorNeedsUpdate(last, next, settings)) {
            plan.commands.push_back(next);
            last = next;
        }
    }
    plan.commands.push_back({pass.los + 1, Clamp(settings.parkAzimuth, range.azimuthMin, range.azimuthMax),
                             Clamp(settings.parkElevation, range.elevationMin, range.elevationMax), true});
    return plan;
}

} // namespace tarvik::map
