#pragma once

// "passes": every pass of some satellites in a time window, found to the
// second by the station control's pass search, as a text table, JSON, CSV or
// an iCalendar file.

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "map/StationControl.h"
#include "orbit/CalendarTime.h"
#include "orbit/OrbitModel.h"
#include "orbit/SatelliteRecord.h"
#include "orbit/StationInfo.h"

namespace tarvik::cli {

/// One pass as listed: times in seconds since 1970 UTC, whole seconds.
struct ListedPass {
    std::string satellite;                ///< UTF-8
    std::optional<long> catalogueNumber;  ///< from the SGP4 companion, when known
    map::UnixSeconds aos = 0;             ///< the rise, or the window's start for a pass in progress there
    double aosAzimuth = 0;
    map::UnixSeconds max = 0;             ///< the second of the greatest elevation from `aos` on
    double maxElevation = 0;
    double maxAzimuth = 0;
    map::UnixSeconds los = 0;             ///< the first second below the horizon
    double losAzimuth = 0;
    bool sunlit = false;                  ///< outside the Earth's shadow at the maximum
    bool inProgress = false;              ///< already in view at the window's start
    bool losFound = true;                 ///< false: still in view where the search ends (`los` is that end)
};

/// The passes of the satellites that rise in [from, to) (and the one in
/// progress at `from`) whose greatest elevation is at least `minElevation`,
/// sorted by AOS (satellites in the given order at the same second).
std::vector<ListedPass> FindPasses(const std::vector<orbit::SatelliteRecord>& satellites,
                                   const orbit::StationInfo& station, map::UnixSeconds from, map::UnixSeconds to,
                                   double minElevation, orbit::OrbitModelKind model);

/// "2018-01-21T00:36:12Z".
std::string IsoUtc(map::UnixSeconds time);

/// The outputs. The iCalendar text is stamped (DTSTAMP) with `stamp`.
std::string PassesText(const std::vector<ListedPass>& passes);
std::string PassesJson(const std::vector<ListedPass>& passes);
std::string PassesCsv(const std::vector<ListedPass>& passes);
std::string PassesICalendar(const std::vector<ListedPass>& passes, const orbit::StationInfo& station,
                            map::UnixSeconds stamp);

/// "passes" (after an optional "--dir D"); nothing when the command line is
/// another command. `utcNow` is "now" and the default start.
std::optional<int> RunPassesCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                                const orbit::CalendarTime& utcNow);

/// Its part of the --help text.
std::string PassesHelpText();

} // namespace tarvik::cli
