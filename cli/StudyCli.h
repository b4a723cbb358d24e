#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tarvik::cli {

/// True when the command line names one of the study commands (dipole,
/// diagram, gain, groundwave).
bool IsStudyCommand(const std::vector<std::string>& args);

/// Runs a study command; the exit code.
int RunStudyCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

/// The study part of the --help text.
std::string StudyHelpText();

} // namespace tarvik::cli
