#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

#include "cli/CliProgram.h"
#include "stream/FileIO.h"

namespace {

/// The folder the running program file is in (for its shipped data).
std::filesystem::path ProgramFolder()
{
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : self.parent_path();
}

} // namespace

int main(int argc, char** argv)
{
    tarvik::stream::IgnoreFileSizeSignal();
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    return tarvik::cli::RunCliProgram(args, std::cout, std::cerr,
                                      tarvik::cli::CliProgramContext::FromSystem(ProgramFolder()));
}
