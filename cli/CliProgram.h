#pragma once

// tarvik-cli as a program: what it knows beyond its command line (the
// clock, the environment, where its shipped data lies), --version, "where",
// and the data folder rule for every command that works on a data folder.

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "orbit/CalendarTime.h"
#include "platform/DataFolder.h"

namespace tarvik::cli {

struct CliProgramContext {
    int currentYear = 0;
    orbit::CalendarTime utcNow;
    /// The environment and current folder (the --dir of the command line
    /// takes the place of `option`).
    platform::DataFolderInputs folder;
    std::vector<std::filesystem::path> shippedFolders;

    /// The system clock, the process's environment and the shipped data of a
    /// program installed in `programFolder`.
    static CliProgramContext FromSystem(const std::filesystem::path& programFolder);
};

/// Runs one command line as the program tarvik-cli:
/// - "--version": the version, the data folder and the shipped data;
/// - "--help": the help text and the data folder it would use;
/// - "where": the data folder's name alone (made first, as for any command);
/// - a command that works on a data folder, without --dir: in the folder the
///   rule picks; the user's folder is made from the shipped data first;
/// - everything else as RunCli.
int RunCliProgram(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                  const CliProgramContext& context);

} // namespace tarvik::cli
