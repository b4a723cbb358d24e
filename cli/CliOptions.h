#pragma once

#include <optional>
#include <string>
#include <vector>

#include "orbit/CalendarTime.h"
#include "orbit/OrbitModel.h"
#include "orbit/ScheduleFormat.h"

namespace tarvik::cli {

enum class Command { Help, ImportTwoLine, ImportAmsat, ImportOmm, Update, List, State, Schedule, MultiSchedule };

/// A parsed command line.
struct CliOptions {
    Command command = Command::Help;
    std::string dir = ".";           ///< data directory (--dir)
    std::string file;                ///< element file of an import
    bool readAll = false;            ///< --read-all
    std::vector<std::string> names;  ///< satellite names (one unless --multi)
    orbit::CalendarTime at;          ///< --at, or --from with the year as two digits
    int days = 0;                    ///< --days
    int detailedMinutes = 0;         ///< --detailed MINUTES; 0 = plain
    orbit::DateFormat dateFormat = orbit::DateFormat::DayMonthYear;
    int threads = 0;                 ///< --threads N; 0 = every core
    orbit::OrbitModelKind model = orbit::OrbitModelKind::J2; ///< --model j2|sgp4
    std::vector<std::string> urls;   ///< update --url URL ...
};

/// The most threads --threads takes.
inline constexpr int kMaxThreads = 1024;

/// The command line without the program name, or the one line that says what
/// is wrong with it.
struct ParsedCommandLine {
    std::optional<CliOptions> options;
    std::string error;
};

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args);

/// "YYYY-MM-DDTHH:MM" with optional ":SS" and ".hh" (hundredths, one or two
/// digits). `needSeconds` makes ":SS" required. Checks the ranges of every
/// field, the day against the month's length.
std::optional<orbit::CalendarTime> ParseInstant(const std::string& text, bool needSeconds);

/// The --help text.
std::string HelpText();

} // namespace tarvik::cli
