#include "map/PassSearch.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "orbit/SatelliteState.h"

namespace tarvik::map {

namespace {

/// The second of the greatest elevation in [from, to], near the best sample.
std::pair<UnixSeconds, SkySample> Maximum(orbit::OrbitModel& model, const orbit::StationInfo& station,
                                          const PassTrack& track, UnixSeconds from, UnixSeconds to)
{
    UnixSeconds best = from;
    double bestElevation = -1000;
    for (const SkySample& s : track.samples)
        if (s.time >= from && s.time <= to && s.elevation > bestElevation) {
            best = s.time;
            bestElevation = s.elevation;
        }
    const UnixSeconds low = std::max(from, best - kPassSampleSeconds);
    const UnixSeconds high = std::min(to, best + kPassSampleSeconds);
    SkySample top = SampleSky(model, station, low);
    UnixSeconds at = low;
    for (UnixSeconds t = low + 1; t <= high; t += 1) {
        const SkySample s = SampleSky(model, station, t);
        if (s.elevation > top.elevation) {
            top = s;
            at = t;
        }
    }
    return {at, top};
}

} // namespace

std::vector<ListedPass> ContinuePassSearch(orbit::OrbitModel& model, const orbit::StationInfo& station,
                                           SatelliteSearch& search, UnixSeconds to, PassStart start)
{
    std::vector<ListedPass> passes;
    const orbit::SatelliteRecord& record = model.record();
    UnixSeconds& t = search.resumeAt;
    while (t < to) {
        const auto track = FindNextPass(model, station, t, (to - t) / 3600.0, kPassSampleSeconds);
        if (!track || track->aos >= to)
            break;
        ListedPass p;
        p.satellite = record.name;
        if (record.sgp4 && record.sgp4->catalogueNumber > 0)
            p.catalogueNumber = record.sgp4->catalogueNumber;
        p.inProgress = track->aos < search.windowStart;
        p.aos = start == PassStart::ClampToWindow ? std::floor(std::max(track->aos, search.windowStart))
                                                  : std::floor(track->aos);
        p.los = std::floor(track->los);
        const SkySample rise = SampleSky(model, station, p.aos);
        const SkySample set = SampleSky(model, station, p.los);
        p.aosAzimuth = rise.azimuth;
        p.losAzimuth = set.azimuth;
        p.losFound = set.elevation <= 0;
        if (start == PassStart::WholePass && track->inProgress)
            p.riseFound = SampleSky(model, station, p.aos - 1).elevation <= 0;
        const auto [at, top] = Maximum(model, station, *track, p.aos, p.los);
        p.max = at;
        p.maxElevation = top.elevation;
        p.maxAzimuth = top.azimuth;
        p.sunlit = orbit::ComputeSatelliteState(model, ToCalendarTime(at), station).eclipse != 0;
        passes.push_back(std::move(p));
        if (track->los + 1 <= t) {
            // No way on: this satellite is done, as a search over any longer window would be.
            t = std::numeric_limits<UnixSeconds>::infinity();
            break;
        }
        t = track->los + 1;
    }
    return passes;
}

std::vector<ListedPass> FindPasses(const std::vector<orbit::SatelliteRecord>& satellites,
                                   const orbit::StationInfo& station, UnixSeconds from, UnixSeconds to,
                                   double minElevation, orbit::OrbitModelKind kind, PassStart start)
{
    std::vector<ListedPass> found;
    for (std::size_t i = 0; i < satellites.size(); ++i) {
        orbit::OrbitModel model(satellites[i], kind);
        SatelliteSearch search{from, from};
        for (ListedPass& p : ContinuePassSearch(model, station, search, to, start)) {
            if (p.maxElevation < minElevation)
                continue;
            p.satelliteIndex = i;
            found.push_back(std::move(p));
        }
    }
    std::stable_sort(found.begin(), found.end(), [](const ListedPass& a, const ListedPass& b) {
        return a.aos != b.aos ? a.aos < b.aos : a.satelliteIndex < b.satelliteIndex;
    });
    return found;
}

} // namespace tarvik::map
