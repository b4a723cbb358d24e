#pragma once

// One tarvik-cli command line run in the test's process, its output kept.

#include <sstream>
#include <string>
#include <vector>

#include "cli/CliCommands.h"

namespace tarvik::test {

struct CliRun {
    int code = -1;
    std::string out, err;
};

/// Runs `args` (without the program name); `currentYear` dates the sun entry
/// of a database that an import creates.
inline CliRun Cli(const std::vector<std::string>& args, int currentYear = 2018)
{
    std::ostringstream out, err;
    CliRun r;
    r.code = cli::RunCli(args, out, err, currentYear);
    r.out = out.str();
    r.err = err.str();
    return r;
}

} // namespace tarvik::test
