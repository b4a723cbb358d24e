#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tarvik::cli {

/// "logbook export-adif|import-adif|dx ..." (after an optional "--dir D");
/// nothing when the command line is another command.
std::optional<int> RunLogbookCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

std::string LogbookHelpText();

} // namespace tarvik::cli
