#pragma once

// Runs a program as its own process to its end, with a deadline, keeping its
// output, its exit code, how long it took and the most memory it held.

#include <chrono>
#include <string>
#include <vector>

namespace tarvik::test {

struct ProgramRun {
    int code = -1;          ///< exit code; -1 when it was killed or did not start
    std::string out, err;
    double seconds = 0;     ///< from start to end
    long maxResidentKb = 0; ///< its peak resident memory
    bool killed = false;    ///< it was still running at the deadline and was killed
};

/// `args[0]` is the program (a path, or a name looked up in PATH). Waits until it ends or `deadline` has
/// passed (then kills it).
ProgramRun RunProgram(const std::vector<std::string>& args, std::chrono::milliseconds deadline);

} // namespace tarvik::test
