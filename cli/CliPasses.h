#pragma once

// "passes": every pass of some satellites in a time window, found to the
// second by the station control's pass search, as a text table, JSON, CSV or
// an iCalendar file.

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "map/PassSearch.h"
#include "map/StationControl.h"
#include "orbit/CalendarTime.h"
#include "orbit/OrbitModel.h"
#include "orbit/SatelliteRecord.h"
#include "orbit/StationInfo.h"

namespace tarvik::cli {

/// One pass as listed; `satellite` is UTF-8 here.
using ListedPass = map::ListedPass;

/// The passes of the satellites that rise in [from, to) (and the one in
/// progress at `from`, listed from `from`) whose greatest elevation is at
/// least `minElevation`, sorted by AOS (satellites in the given order at the
/// same second): map::FindPasses with the names in UTF-8.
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
