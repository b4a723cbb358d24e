#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tarvik::cli {

/// The station-control commands, "track" and "skyplot" (after an optional
/// "--dir D"); nothing when the command line is another command.
std::optional<int> RunStationControlCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

/// Their part of the --help text.
std::string StationControlHelpText();

} // namespace tarvik::cli
