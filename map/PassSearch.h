#pragma once

// The passes of some satellites in a time window, found to the second by the
// station control's pass search (FindNextPass): AOS and LOS with their
// azimuths, the second of the greatest elevation and whether the satellite
// is sunlit there. `tarvik-cli passes` lists them; the "Upcoming passes"
// window keeps them up to date as its clock runs. One satellite's search can
// stop at the end of a window and go on later: the passes it then finds are
// the ones a single search over the longer window finds.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "map/StationControl.h"
#include "orbit/OrbitModel.h"
#include "orbit/SatelliteRecord.h"
#include "orbit/StationInfo.h"

namespace tarvik::map {

/// The pass search samples the pass this often; the maximum is then refined
/// to the second around the best sample.
inline constexpr double kPassSampleSeconds = 10;

/// One pass: times in seconds since 1970 UTC, whole seconds; angles in degrees.
struct ListedPass {
    std::string satellite;                ///< the record's name, as stored (Windows characters)
    std::optional<long> catalogueNumber;  ///< from the SGP4 companion, when known
    std::size_t satelliteIndex = 0;       ///< the satellite's place in the list searched
    UnixSeconds aos = 0;                  ///< the rise (for a pass in progress see PassStart)
    double aosAzimuth = 0;
    UnixSeconds max = 0;                  ///< the second of the greatest elevation from `aos` on
    double maxElevation = 0;
    double maxAzimuth = 0;
    UnixSeconds los = 0;                  ///< the first second below the horizon
    double losAzimuth = 0;
    bool sunlit = false;                  ///< outside the Earth's shadow at the maximum
    bool inProgress = false;              ///< already in view where the search started
    bool losFound = true;                 ///< false: still in view where the search ends (`los` is that end)
    bool riseFound = true;                ///< false: in view all of the hours looked back (`aos` is that far back)

    friend bool operator==(const ListedPass&, const ListedPass&) = default;
};

/// How a pass already in view at the start of the search is listed.
enum class PassStart {
    ClampToWindow, ///< from the window's start: AOS, its azimuth and the maximum of what is left
    WholePass,     ///< the whole pass, from its rise (found up to six hours back)
};

/// One satellite's search, to be taken up again for a later end.
struct SatelliteSearch {
    UnixSeconds windowStart = 0; ///< where the search began (a pass in view there is in progress)
    UnixSeconds resumeAt = 0;    ///< where it goes on: the window's start, then one second after each LOS
};

/// The passes of one satellite that are in progress at `search.windowStart`
/// or rise before `to`, from `search.resumeAt` on; `search.resumeAt` moves
/// past each pass found, so that calling again with a later `to` finds the
/// passes that follow. Passes of every height (no minimum elevation), in time
/// order, their `satelliteIndex` 0.
std::vector<ListedPass> ContinuePassSearch(orbit::OrbitModel& model, const orbit::StationInfo& station,
                                           SatelliteSearch& search, UnixSeconds to, PassStart start);

/// The passes of the satellites that rise in [from, to) (and the one in
/// progress at `from`) whose greatest elevation is at least `minElevation`,
/// sorted by AOS (satellites in the given order at the same second).
std::vector<ListedPass> FindPasses(const std::vector<orbit::SatelliteRecord>& satellites,
                                   const orbit::StationInfo& station, UnixSeconds from, UnixSeconds to,
                                   double minElevation, orbit::OrbitModelKind model,
                                   PassStart start = PassStart::ClampToWindow);

} // namespace tarvik::map
