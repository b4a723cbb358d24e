#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tarvik::cli {

/// The geodesy, prefix and callbook commands (locator, latlon, greatcircle,
/// prefix, callbook). Nothing when the command line is not one of them; else
/// the exit code: 0 done, 1 nothing found (prefix, callbook lookup), 2 an error.
std::optional<int> RunCallbookCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

/// Their part of the --help text.
std::string CallbookHelpText();

} // namespace tarvik::cli
