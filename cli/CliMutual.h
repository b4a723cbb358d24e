#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "orbit/CalendarTime.h"

namespace tarvik::cli {

/// The "mutual" command (after an optional "--dir D"): the times in which a
/// satellite is in view of both the home station and another one; nothing
/// when the command line is another command. `utcNow` is "now" and the
/// default start.
std::optional<int> RunMutualCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                                const orbit::CalendarTime& utcNow);

/// Its part of the --help text.
std::string MutualHelpText();

} // namespace tarvik::cli
