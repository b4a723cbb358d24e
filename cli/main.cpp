/*
 * Hands the arguments after the program name, the standard streams and the current UTC year to
 * RunCli, and returns its result as the exit code.
 */
#include <chrono>
#include <iostream>
#include <string>
#include <vector>

#include "cli/CliCommands.h"
#include "stream/FileIO.h"

int main(int argc, char** argv)
{
    tarvik::stream::IgnoreFileSizeSignal();
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    const auto today = std::chrono::year_month_day(
        std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()));
    return tarvik::cli::RunCli(args, std::cout, std::cerr, static_cast<int>(today.year()));
}
