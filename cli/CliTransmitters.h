#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tarvik::cli {

/// "import transmitters FILE" and "transmitters NAME [--json]" (after an
/// optional "--dir D"); nothing when the command line is another command.
std::optional<int> RunTransmittersCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

/// Their part of the --help text.
std::string TransmittersHelpText();

} // namespace tarvik::cli
