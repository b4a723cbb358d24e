#include "cli/CliOptions.h"

#include <charconv>
#include <chrono>

#include "orbit/SystemClock.h"
#include "orbit/TimeUtil.h"

namespace tarvik::cli {

namespace {

bool ParseDigits(const std::string& text, std::size_t pos, std::size_t count, int& value)
{
    if (pos + count > text.size())
        return false;
    value = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

std::optional<int> ParseCount(const std::string& text, int low, int high)
{
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty() || value < low
        || value > high)
        return std::nullopt;
    return value;
}

ParsedCommandLine Fail(std::string message) { return {std::nullopt, std::move(message)}; }

} // namespace

std::optional<orbit::CalendarTime> ParseInstant(const std::string& text, bool needSeconds,
                                                const orbit::CalendarTime& utcNow)
{
    if (text == "now")
        return utcNow;
    // 0123456789012345678901
    // YYYY-MM-DDTHH:MM:SS.hh
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, hundredths = 0;
    if (text.size() < 10 || !ParseDigits(text, 0, 4, year) || text[4] != '-' || !ParseDigits(text, 5, 2, month)
        || text[7] != '-' || !ParseDigits(text, 8, 2, day))
        return std::nullopt;
    int offsetMinutes = 0;
    if (text.size() > 10) {
        if (text.size() < 16 || (text[10] != 'T' && text[10] != ' ') || !ParseDigits(text, 11, 2, hour)
            || text[13] != ':' || !ParseDigits(text, 14, 2, minute))
            return std::nullopt;
        std::size_t pos = 16;
        if (pos < text.size() && text[pos] == ':') {
            if (!ParseDigits(text, pos + 1, 2, second))
                return std::nullopt;
            pos += 3;
            if (pos < text.size() && text[pos] == '.') {
                std::size_t digits = 0;
                while (pos + 1 + digits < text.size() && text[pos + 1 + digits] >= '0' && text[pos + 1 + digits] <= '9')
                    ++digits;
                if (digits < 1 || digits > 2 || !ParseDigits(text, pos + 1, digits, hundredths))
                    return std::nullopt;
                if (digits == 1)
                    hundredths *= 10;
                pos += 1 + digits;
            }
        } else if (needSeconds) {
            return std::nullopt;
        }
        // The zone: Z, or an offset the local time is ahead of UTC by.
        if (pos < text.size() && (text[pos] == 'Z' || text[pos] == 'z')) {
            ++pos;
        } else if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
            const int sign = text[pos] == '+' ? 1 : -1;
            int offsetHours = 0, offsetRest = 0;
            const std::size_t zone = text.size() - pos - 1;
            if (!ParseDigits(text, pos + 1, 2, offsetHours))
                return std::nullopt;
            if (zone == 5 && text[pos + 3] == ':') {
                if (!ParseDigits(text, pos + 4, 2, offsetRest))
                    return std::nullopt;
            } else if (zone == 4) {
                if (!ParseDigits(text, pos + 3, 2, offsetRest))
                    return std::nullopt;
            } else if (zone != 2) {
                return std::nullopt;
            }
            if (offsetHours > 23 || offsetRest > 59)
                return std::nullopt;
            offsetMinutes = sign * (offsetHours * 60 + offsetRest);
            pos = text.size();
        }
        if (pos != text.size())
            return std::nullopt;
    }
    if (month < 1 || month > 12 || day < 1 || day > orbit::MonthLength(year, month) || hour > 23
        || minute > 59 || second > 59)
        return std::nullopt;
    orbit::CalendarTime t;
    t.year = static_cast<std::uint16_t>(year);
    t.month = static_cast<std::uint16_t>(month);
    t.day = static_cast<std::uint16_t>(day);
    t.hour = static_cast<std::uint16_t>(hour);
    t.minute = static_cast<std::uint16_t>(minute);
    t.second = static_cast<std::uint16_t>(second);
    t.hundredths = static_cast<std::uint16_t>(hundredths);
    if (offsetMinutes != 0) {
        using namespace std::chrono;
        const sys_days date = year_month_day(std::chrono::year(year), std::chrono::month(unsigned(month)),
                                             std::chrono::day(unsigned(day)));
        const sys_seconds utc = date + hours(hour) + minutes(minute - offsetMinutes) + seconds(second);
        const sys_days utcDay = floor<days>(utc);
        const year_month_day ymd(utcDay);
        const hh_mm_ss clock(utc - utcDay);
        if (int(ymd.year()) < 1 || int(ymd.year()) > 9999)
            return std::nullopt;
        t.year = static_cast<std::uint16_t>(int(ymd.year()));
        t.month = static_cast<std::uint16_t>(unsigned(ymd.month()));
        t.day = static_cast<std::uint16_t>(unsigned(ymd.day()));
        t.hour = static_cast<std::uint16_t>(clock.hours().count());
        t.minute = static_cast<std::uint16_t>(clock.minutes().count());
        t.second = static_cast<std::uint16_t>(clock.seconds().count());
    }
    return t;
}

std::optional<orbit::CalendarTime> ParseInstant(const std::string& text, bool needSeconds)
{
    return ParseInstant(text, needSeconds, orbit::SystemUtcNow());
}

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args)
{
    return ParseCommandLine(args, orbit::SystemUtcNow());
}

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args, const orbit::CalendarTime& utcNow)
{
    CliOptions o;
    std::vector<std::string> words;
    std::optional<std::string> at, from, days, detailed, threads, model;
    bool multi = false, mmdd = false, help = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const auto value = [&](std::optional<std::string>& target) -> bool {
            if (i + 1 >= args.size())
                return false;
            target = args[++i];
            return true;
        };
        std::optional<std::string> dir;
        if (a == "--help" || a == "-h") {
            help = true;
        } else if (a == "--dir") {
            if (!value(dir))
                return Fail("--dir needs a folder");
            o.dir = *dir;
        } else if (a == "--json") {
            o.json = true;
        } else if (a == "--read-all") {
            o.readAll = true;
        } else if (a == "--multi") {
            multi = true;
        } else if (a == "--mmdd") {
            mmdd = true;
        } else if (a == "--at") {
            if (!value(at))
                return Fail("--at needs an instant YYYY-MM-DDTHH:MM:SS[.hh]");
        } else if (a == "--from") {
            if (!value(from))
                return Fail("--from needs an instant YYYY-MM-DDTHH:MM[:SS[.hh]]");
        } else if (a == "--days") {
            if (!value(days))
                return Fail("--days needs a number");
        } else if (a == "--detailed") {
            if (!value(detailed))
                return Fail("--detailed needs a number of minutes");
        } else if (a == "--threads") {
            if (!value(threads))
                return Fail("--threads needs a number");
        } else if (a == "--url") {
            std::optional<std::string> url;
            if (!value(url))
                return Fail("--url needs an address");
            o.urls.push_back(*url);
        } else if (a == "--model") {
            if (!value(model))
                return Fail("--model needs j2 or sgp4");
            if (*model != "j2" && *model != "sgp4")
                return Fail("--model wants j2 or sgp4, not " + *model);
            o.model = *model == "sgp4" ? orbit::OrbitModelKind::Sgp4 : orbit::OrbitModelKind::J2;
        } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
            return Fail("unknown option " + a);
        } else {
            words.push_back(a);
        }
    }
    if (help || words.empty())
        return {o, {}};

    const std::string& verb = words[0];
    const auto noScheduleOptions = [&]() {
        return !at && !from && !days && !detailed && !multi && !mmdd && !threads && !model;
    };
    if (o.json && verb != "list" && verb != "schedule")
        return Fail("--json belongs to list and schedule");
    if (verb == "update") {
        if (words.size() != 1 || !noScheduleOptions() || o.readAll)
            return Fail("usage: tarvik-cli update [--url URL]...");
        o.command = Command::Update;
        return {o, {}};
    }
    if (!o.urls.empty())
        return Fail("--url belongs to update");
    if (verb == "import") {
        if (words.size() != 3 || (words[1] != "tle" && words[1] != "amsat" && words[1] != "omm"))
            return Fail("usage: tarvik-cli import tle|amsat|omm FILE [--read-all]");
        if (!noScheduleOptions())
            return Fail("import takes only --read-all");
        o.command = words[1] == "tle" ? Command::ImportTwoLine
            : words[1] == "omm"       ? Command::ImportOmm
                                      : Command::ImportAmsat;
        o.file = words[2];
        return {o, {}};
    }
    if (o.readAll)
        return Fail("--read-all belongs to import");
    if (verb == "list") {
        if (words.size() != 1 || !noScheduleOptions())
            return Fail("usage: tarvik-cli list [--json]");
        o.command = Command::List;
        return {o, {}};
    }
    if (verb == "state") {
        if (words.size() != 2 || !at || from || days || detailed || multi || mmdd || threads)
            return Fail("usage: tarvik-cli state NAME --at YYYY-MM-DDTHH:MM:SS[.hh] [--model j2|sgp4]");
        const auto instant = ParseInstant(*at, true, utcNow);
        if (!instant)
            return Fail("the date does not parse: " + *at + " (want YYYY-MM-DDTHH:MM:SS[.hh])");
        o.command = Command::State;
        o.names = {words[1]};
        o.at = *instant;
        return {o, {}};
    }
    if (verb == "schedule") {
        if (at)
            return Fail("schedule takes --from, not --at");
        if (!from || !days)
            return Fail("schedule needs --from YYYY-MM-DDTHH:MM[:SS[.hh]] and --days N");
        const auto instant = ParseInstant(*from, false, utcNow);
        if (!instant)
            return Fail("the date does not parse: " + *from + " (want YYYY-MM-DDTHH:MM[:SS[.hh]])");
        const auto dayCount = ParseCount(*days, 0, 36500);
        if (!dayCount)
            return Fail("--days wants a whole number from 0 to 36500, not " + *days);
        o.days = *dayCount;
        if (threads) {
            const auto count = ParseCount(*threads, 1, kMaxThreads);
            if (!count)
                return Fail("--threads wants a whole number from 1 to " + std::to_string(kMaxThreads) + ", not "
                            + *threads);
            o.threads = *count;
        }
        o.at = *instant;
        o.fromYear = o.at.year;
        o.at.year = static_cast<std::uint16_t>(o.at.year % 100);
        o.dateFormat = mmdd ? orbit::DateFormat::MonthDayYear : orbit::DateFormat::DayMonthYear;
        o.names.assign(words.begin() + 1, words.end());
        if (multi) {
            if (detailed)
                return Fail("--detailed belongs to the single-satellite schedule");
            if (o.names.empty())
                return Fail("schedule --multi needs at least one satellite name");
            if (o.names.size() > 13000)
                return Fail("schedule --multi takes at most 13000 satellites");
            o.command = Command::MultiSchedule;
            return {o, {}};
        }
        if (o.names.size() != 1)
            return Fail("schedule needs one satellite name (or --multi NAME [NAME ...])");
        if (detailed) {
            const auto minutes = ParseCount(*detailed, 1, 1440);
            if (!minutes)
                return Fail("--detailed wants minutes from 1 to 1440, not " + *detailed);
            o.detailedMinutes = *minutes;
        }
        o.command = Command::Schedule;
        return {o, {}};
    }
    return Fail("unknown command " + verb + " (try --help)");
}

std::string HelpText()
{
    return R"(Usage: tarvik-cli [--dir DIR] COMMAND ...
       tarvik-cli --version | --help

Works in a data directory on the files the station program uses there:
SATELLIT.DAT (the satellite list, SATELLIT.BAK its backup) and TARVIK.INI (the
station). The data directory is DIR when given; else $TARVIK_HOME; else the
current directory when it holds TARVIK.INI or SATELLIT.DAT; else
$XDG_DATA_HOME/tarvik (~/.local/share/tarvik when XDG_DATA_HOME is not set),
made from the shipped data when first used (without the sample station: the
station program's first start asks for yours). The station program follows
the same rule. --version names the version, the data directory and the
shipped data; "where" prints the data directory alone.

Commands:
  import tle FILE [--read-all]
  import amsat FILE [--read-all]
  import omm FILE [--read-all]
      Read the element sets of a two-line (NASA) or AMSAT bulletin file into
      SATELLIT.DAT, after writing SATELLIT.BAK. Without --read-all a set
      replaces a stored one of the same name only when its epoch is newer, and
      the stored beacon, attitude and modes are kept; with --read-all every set
      read replaces the stored one. A rejected set prints one line on stderr:
      "Satellite: NAME: There was an error due to an invalid element value. The
      satellite is beeing ignored." At the end one line on stdout says how many
      sets were added, updated and skipped: "FILE: 3 element sets added, 5
      updated, 2 skipped"; a set whose epoch equals the stored one (as
      SATELLIT.DAT holds it) is skipped, so a file imported twice updates
      nothing the second time. A file without element sets ("no element sets
      found in FILE"), larger than 64 MB, or with a line longer than 1024
      characters imports nothing; the line rule is for the line formats
      (two-line, AMSAT, OMM CSV): OMM XML and JSON may be written without line
      breaks. While another import or the station program changes SATELLIT.DAT,
      the import waits up to 3 seconds, then gives up saying the database is
      in use. An OMM file (CSV, XML or JSON, told apart by its content) also
      keeps each set's catalogue number (up to 339999), B* and mean-motion
      derivatives in SATELLIT.SGP, as a two-line import does; its names (UTF-8)
      are stored in the Windows character set as two-line names are, and a set
      without REV_AT_EPOCH or MEAN_MOTION_DDOT takes 0 for them.
  update [--url URL]...
      Fetch current element sets from the Internet and import them as
      "import tle" does without --read-all (OMM CSV, XML or JSON, or two-line
      sets, told apart by their content; gzip and deflate answers unpacked).
      Without --url the addresses are the keys ElementUrl1, ElementUrl2, ... of
      TARVIK.INI, or, when it has none, the amateur group of CelesTrak in OMM
      CSV and two-line form. Nothing is changed unless every address answered
      in full with element sets: an error, a cut answer (also a compressed one,
      or two-line sets that end inside a set) or a damaged compressed one
      change nothing and say why. Limits, as keys of TARVIK.INI (a missing
      value, or one below 1, keeps the default): ElementSizeLimit, the
      megabytes one address may send (default 64); ElementIdleLimit, the
      seconds an address may send nothing (default 60); ElementTimeLimit, the
      seconds the whole update may take (default 300). Past a limit the
      download stops, changing nothing and saying which limit it was.
  list [--json]
      One satellite name per line, in list order. --json: an array of objects
      with "name", "catalogueNumber" (when SATELLIT.SGP knows it), "epoch" (ISO
      8601 UTC), "ageDays" (from now) and "decayed" (now below the surface).
  where
      The data directory's name, on a line of its own (the user's data
      directory is made first, as for any command).
  state NAME --at YYYY-MM-DDTHH:MM:SS[.hh] [--model j2|sgp4]
      The satellite's state at that UTC instant, seen from the station of
      TARVIK.INI, as one JSON object. A satellite whose orbit has decayed below
      the surface by then gets "decayed": true; its other values are as
      computed. Where SGP4/SDP4 cannot compute the instant (its error codes 1
      to 4: eccentricity or mean motion out of range, a negative semi-latus
      rectum; 6: below the surface) the state is decayed too, with
      "sgp4Error": the code, and values it has none for are null. squint,
      illumination and sunAngle are null for a satellite without a known
      attitude (the program shows N/A). "model" names the model that computed
      the state: "j2", or "sgp4" (with --model sgp4 a satellite without SGP4
      terms is computed by the j2 model, and stderr says so).
  schedule NAME --from YYYY-MM-DDTHH:MM[:SS[.hh]] --days N [--detailed MINUTES] [--mmdd]
           [--model j2|sgp4] [--json]
      The single-satellite schedule from that UTC instant (the year carried as
      two digits) until 00:00 UTC N days after the start date. --detailed lists
      every pass in steps of MINUTES; --mmdd writes dates month first. --json
      writes the report's passes as an array of objects instead (times in ISO
      8601 UTC; a detailed pass with its steps).
  schedule --multi NAME [NAME ...] --from ... --days N [--mmdd] [--model j2|sgp4] [--threads N] [--json]
      The multiple-satellite schedule for those satellites, in that order.
      --threads N shares the satellites among N threads (default: one per
      core; 1 scans on one thread); the report is the same.
  The schedules also take --threads: a single-satellite schedule runs on one
  thread whatever it says. The state and schedules treat a satellite whose
  orbit has decayed below the surface at an instant as never in view ("decayed"
  in the state); its schedules list no passes.

--model picks the orbit model: j2 (the default) is the program's own model of
the element sets; sgp4 is SGP4/SDP4, used for every satellite whose B* and
catalogue number are kept in SATELLIT.SGP (written by the imports beside
SATELLIT.DAT), with the j2 model for the others (the state and the schedules say on stderr
which satellites have no terms). Under sgp4 an instant SGP4/SDP4 cannot
compute counts as decayed: never in view, no passes.

Times (--at, --from, --to) are UTC: YYYY-MM-DDTHH:MM[:SS[.hh]] (a blank for
the T will do), with Z or an offset from UTC (+02:00, -0130, +05) where it is
local time; YYYY-MM-DD alone is that day's 00:00 UTC; now is now.

Names are matched as stored; a name typed in capitals ("AO-7") also finds the
stored form ("Ao-7"). Names typed in UTF-8 match the stored names of the Windows
character set ("Ørsted"). A name of digits alone that names no satellite is a
catalogue number ("state 25544"), found through SATELLIT.SGP. Report lines are
written in UTF-8, one per line; control characters from the files are written
as \xNN.

Exit codes: 0 done; 2 an error (unknown satellite, a date that does not parse,
missing TARVIK.INI or SATELLIT.DAT, an unreadable element file or one without
sets, SATELLIT.BAK that cannot be written, the database in use, a bad command
line), reported in one line on stderr with nothing written. With no arguments
at all, tarvik-cli writes a short usage on stderr and exits with 2.
)";
}

} // namespace tarvik::cli
