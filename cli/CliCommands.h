#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tarvik::cli {

/// Exit codes of tarvik-cli.
inline constexpr int kExitOk = 0;
inline constexpr int kExitError = 2;

/// Runs one command line (without the program name). Report lines, lists and
/// JSON go to `out`, messages to `err`, all in UTF-8. `currentYear` (four
/// digits) dates the sun entry when an import has to create the database.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, int currentYear);

} // namespace tarvik::cli
