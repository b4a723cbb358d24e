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
    int fromYear = 0;                ///< the four-digit year of --from
    int days = 0;                    ///< --days
    int detailedMinutes = 0;         ///< --detailed MINUTES; 0 = plain
    orbit::DateFormat dateFormat = orbit::DateFormat::DayMonthYear;
    int threads = 0;                 ///< --threads N; 0 = every core
    orbit::OrbitModelKind model = orbit::OrbitModelKind::J2; ///< --model j2|sgp4
    std::vector<std::string> urls;   ///< update --url URL ...
    bool json = false;               ///< --json (list, schedule)
};

/// The most threads --threads takes.
inline constexpr int kMaxThreads = 1024;

/// The command line without the program name, or the one line that says what
/// is wrong with it.
struct ParsedCommandLine {
    std::optional<CliOptions> options;
    std::string error;
};

/// `utcNow` is what "now" stands for; without it, the system clock's UTC.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args, const orbit::CalendarTime& utcNow);
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args);

/// An instant on the command line, as UTC (four-digit year):
/// - "now": `utcNow`;
/// - "YYYY-MM-DD": that day's 00:00 UTC;
/// - "YYYY-MM-DDTHH:MM" (or a blank for the T) with optional ":SS" and ".hh"
///   (hundredths, one or two digits), then optionally "Z" (UTC, as without
///   it) or an offset from UTC, "+HH:MM", "+HHMM" or "+HH" (or "-"), which is
///   taken off: 17:15+02:00 is 15:15 UTC.
/// `needSeconds` makes ":SS" required in the third form. Checks the ranges of
/// every field, the day against the month's length.
std::optional<orbit::CalendarTime> ParseInstant(const std::string& text, bool needSeconds,
                                                const orbit::CalendarTime& utcNow);
/// The same with "now" read from the system clock.
std::optional<orbit::CalendarTime> ParseInstant(const std::string& text, bool needSeconds);

/// The forms ParseInstant takes, for messages and the help text.
inline constexpr const char* kInstantForms = "now, YYYY-MM-DD, or YYYY-MM-DDTHH:MM[:SS[.hh]] with Z or +HH:MM";

/// The --help text.
std::string HelpText();

} // namespace tarvik::cli
