#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "orbit/CalendarTime.h"

namespace tarvik::cli {

/// Exit codes of tarvik-cli.
inline constexpr int kExitOk = 0;
/// What was looked for is not there (a call not in the callbook).
inline constexpr int kExitNotFound = 1;
inline constexpr int kExitError = 2;

/// Runs one command line (without the program name). Report lines, lists and
/// JSON go to `out`, messages to `err`, all in UTF-8. `currentYear` (four
/// digits) dates the sun entry when an import has to create the database.
/// With no arguments: the short usage on `err` and the error exit code.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, int currentYear);
/// The same with `utcNow` for "now" (the system clock's UTC in the other form).
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, int currentYear,
           const orbit::CalendarTime& utcNow);

/// The few lines tarvik-cli writes on stderr when it is given no arguments.
std::string ShortUsage();

} // namespace tarvik::cli
