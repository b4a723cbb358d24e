#include "cli/CliPasses.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <span>

#include "cli/CliCommands.h"
#include "cli/CliData.h"
#include "cli/CliOptions.h"
#include "cli/CliText.h"
#include "orbit/SatelliteList.h"
#include "platform/Version.h"
#include "stream/FileIO.h"

namespace tarvik::cli {

namespace {

namespace fs = std::filesystem;

double Round2(double x) { return std::round(x * 100.0) / 100.0; }

std::string Clock(map::UnixSeconds time)
{
    const orbit::CalendarTime t = map::ToCalendarTime(std::floor(time));
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%02u:%02u:%02u", unsigned(t.hour), unsigned(t.minute), unsigned(t.second));
    return buffer;
}

std::string Duration(map::UnixSeconds seconds)
{
    const long s = std::lround(std::max(seconds, 0.0));
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%02ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    return buffer;
}

std::string Fixed(double value, int decimals)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

/// Characters, not bytes, of UTF-8 text.
std::size_t Width(const std::string& utf8)
{
    return static_cast<std::size_t>(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string Pad(const std::string& text, std::size_t width, bool right)
{
    const std::size_t w = Width(text);
    const std::string fill(w < width ? width - w : 0, ' ');
    return right ? fill + text : text + fill;
}

std::string Note(const ListedPass& p)
{
    std::string note;
    if (p.inProgress)
        note = "in view at the start";
    if (!p.losFound)
        note += std::string(note.empty() ? "" : "; ") + "in view at the end";
    return note;
}

/// An RFC 4180 field: quoted when it holds a comma, a quote or a line end.
std::string CsvField(const std::string& text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

/// An RFC 5545 TEXT value: backslash, semicolon, comma and line ends escaped.
std::string IcsText(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\\' || c == ';' || c == ',')
            out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        if (c == '\r')
            continue;
        out += c;
    }
    return out;
}

/// One content line, folded after 75 octets (never inside a UTF-8
/// character), each piece ended by CR LF.
std::string IcsLine(const std::string& line)
{
    std::string out;
    std::size_t start = 0;
    std::size_t limit = 75;
    while (line.size() - start > limit) {
        std::size_t cut = start + limit;
        while (cut > start && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
            --cut;
        out += line.substr(start, cut - start) + "\r\n ";
        start = cut;
        limit = 74; // the leading blank counts
    }
    return out + line.substr(start) + "\r\n";
}

std::string IcsTime(map::UnixSeconds time)
{
    const orbit::CalendarTime t = map::ToCalendarTime(std::floor(time));
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04u%02u%02uT%02u%02u%02uZ", unsigned(t.year), unsigned(t.month),
                  unsigned(t.day), unsigned(t.hour), unsigned(t.minute), unsigned(t.second));
    return buffer;
}

/// What the UID says the satellite is: its name (unique in the database; a
/// catalogue number may be shared) with every byte that is not a letter or
/// digit written in hex.
std::string UidName(const ListedPass& p)
{
    std::string out;
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (char c : p.satellite) {
        const auto b = static_cast<unsigned char>(c);
        if ((b >= '0' && b <= '9') || (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z')) {
            out += c;
        } else {
            out += '_';
            out += kHex[b >> 4];
            out += kHex[b & 15];
        }
    }
    return out;
}

std::optional<double> ParseNumber(const std::string& text)
{
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

enum class Format { Text, Json, Csv, ICalendar };

struct PassesOptions {
    std::string dir = ".";
    std::vector<std::string> names;
    bool all = false;
    orbit::CalendarTime from;
    double hours = 24;
    double minElevation = 0;
    Format format = Format::Text;
    std::string icsFile;
    orbit::OrbitModelKind model = orbit::OrbitModelKind::J2;
};

constexpr const char* kUsage =
    "usage: tarvik-cli passes [NAME...|--all] [--from T] [--hours H | --days D] [--min-el DEG] "
    "[--json | --csv | --ics FILE] [--model j2|sgp4]";

PassesOptions Parse(const std::vector<std::string>& args, const orbit::CalendarTime& utcNow)
{
    PassesOptions o;
    o.from = utcNow;
    bool sawVerb = false, hours = false, days = false, formatGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size())
                throw CliFailure(a + " needs a value (" + kUsage + ")");
            return args[++i];
        };
        const auto format = [&](Format f) {
            if (formatGiven)
                throw CliFailure("one of --json, --csv and --ics only");
            formatGiven = true;
            o.format = f;
        };
        if (a == "--dir") {
            o.dir = value();
        } else if (a == "--all") {
            o.all = true;
        } else if (a == "--from") {
            const std::string& text = value();
            const auto t = ParseInstant(text, false, utcNow);
            if (!t)
                throw CliFailure("the date does not parse: " + EscapeControls(text) + " (want " + kInstantForms + ")");
            o.from = *t;
        } else if (a == "--hours" || a == "--days") {
            const std::string& text = value();
            const auto n = ParseNumber(text);
            const double limit = a == "--hours" ? 366 * 24 : 366;
            if (!n || *n <= 0 || *n > limit)
                throw CliFailure(a + " wants a number above 0 and at most " + Fixed(limit, 0) + ", not "
                                 + EscapeControls(text));
            (a == "--hours" ? hours : days) = true;
            o.hours = a == "--hours" ? *n : *n * 24;
        } else if (a == "--min-el") {
            const std::string& text = value();
            const auto n = ParseNumber(text);
            if (!n || *n < 0 || *n > 90)
                throw CliFailure("--min-el wants degrees from 0 to 90, not " + EscapeControls(text));
            o.minElevation = *n;
        } else if (a == "--json") {
            format(Format::Json);
        } else if (a == "--csv") {
            format(Format::Csv);
        } else if (a == "--ics") {
            format(Format::ICalendar);
            o.icsFile = value();
        } else if (a == "--model") {
            const std::string& text = value();
            if (text != "j2" && text != "sgp4")
                throw CliFailure("--model wants j2 or sgp4, not " + EscapeControls(text));
            o.model = text == "sgp4" ? orbit::OrbitModelKind::Sgp4 : orbit::OrbitModelKind::J2;
        } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
            throw CliFailure("unknown option " + EscapeControls(a) + " (" + kUsage + ")");
        } else if (!sawVerb) {
            sawVerb = true; // "passes"
        } else {
            o.names.push_back(a);
        }
    }
    if (hours && days)
        throw CliFailure("--hours or --days, not both");
    if (o.all == !o.names.empty())
        throw CliFailure(std::string(o.all ? "--all or names, not both" : "passes needs satellite names or --all")
                         + " (" + kUsage + ")");
    return o;
}

/// The verb's position: after an optional "--dir D".
std::size_t VerbAt(const std::vector<std::string>& args)
{
    return (args.size() >= 2 && args[0] == "--dir") ? 2 : 0;
}

} // namespace

std::vector<ListedPass> FindPasses(const std::vector<orbit::SatelliteRecord>& satellites,
                                   const orbit::StationInfo& station, map::UnixSeconds from, map::UnixSeconds to,
                                   double minElevation, orbit::OrbitModelKind kind)
{
    std::vector<ListedPass> passes = map::FindPasses(satellites, station, from, to, minElevation, kind);
    for (ListedPass& p : passes)
        p.satellite = Cp1252ToUtf8(p.satellite);
    return passes;
}

std::string IsoUtc(map::UnixSeconds time)
{
    const orbit::CalendarTime t = map::ToCalendarTime(std::floor(time));
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04u-%02u-%02uT%02u:%02u:%02uZ", unsigned(t.year), unsigned(t.month),
                  unsigned(t.day), unsigned(t.hour), unsigned(t.minute), unsigned(t.second));
    return buffer;
}

std::string PassesText(const std::vector<ListedPass>& passes)
{
    const std::vector<std::string> header = {"Satellite", "AOS (UTC)", "Az", "Max (UTC)", "El",
                                             "LOS (UTC)", "Az", "Duration", "Sunlit", "Note"};
    std::vector<std::vector<std::string>> rows = {header};
    for (const ListedPass& p : passes) {
        std::string aos = IsoUtc(p.aos);
        aos[10] = ' ';
        aos.pop_back();
        rows.push_back({EscapeControls(p.satellite), aos, Fixed(p.aosAzimuth, 1), Clock(p.max),
                        Fixed(p.maxElevation, 1), Clock(p.los), Fixed(p.losAzimuth, 1), Duration(p.los - p.aos),
                        p.sunlit ? "yes" : "no", Note(p)});
    }
    std::vector<std::size_t> widths(header.size(), 0);
    for (const auto& row : rows)
        for (std::size_t c = 0; c < row.size(); ++c)
            widths[c] = std::max(widths[c], Width(row[c]));
    // Numbers to the right, texts to the left.
    const bool right[] = {false, false, true, false, true, false, true, false, false, false};
    std::string out;
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t c = 0; c < row.size(); ++c)
            line += (c ? "  " : "") + Pad(row[c], c + 1 == row.size() ? 0 : widths[c], right[c]);
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        out += line + "\n";
    }
    return out;
}

std::string PassesJson(const std::vector<ListedPass>& passes)
{
    QJsonArray array;
    for (const ListedPass& p : passes) {
        QJsonObject o;
        o.insert("satellite", QString::fromStdString(p.satellite));
        if (p.catalogueNumber)
            o.insert("catalogueNumber", static_cast<qint64>(*p.catalogueNumber));
        o.insert("aos", QString::fromStdString(IsoUtc(p.aos)));
        o.insert("aosAzimuth", Round2(p.aosAzimuth));
        o.insert("max", QString::fromStdString(IsoUtc(p.max)));
        o.insert("maxElevation", Round2(p.maxElevation));
        o.insert("maxAzimuth", Round2(p.maxAzimuth));
        o.insert("los", QString::fromStdString(IsoUtc(p.los)));
        o.insert("losAzimuth", Round2(p.losAzimuth));
        o.insert("durationSeconds", static_cast<qint64>(std::lround(p.los - p.aos)));
        o.insert("sunlit", p.sunlit);
        o.insert("inProgress", p.inProgress);
        o.insert("losFound", p.losFound);
        array.append(o);
    }
    return QJsonDocument(array).toJson(QJsonDocument::Indented).toStdString();
}

std::string PassesCsv(const std::vector<ListedPass>& passes)
{
    std::string out = "satellite,catalogue_number,aos,aos_azimuth,max,max_elevation,max_azimuth,los,los_azimuth,"
                      "duration_seconds,sunlit,in_progress,los_found\r\n";
    const auto flag = [](bool b) { return std::string(b ? "true" : "false"); };
    for (const ListedPass& p : passes) {
        out += CsvField(p.satellite) + "," + (p.catalogueNumber ? std::to_string(*p.catalogueNumber) : "") + ","
            + IsoUtc(p.aos) + "," + Fixed(Round2(p.aosAzimuth), 2) + "," + IsoUtc(p.max) + ","
            + Fixed(Round2(p.maxElevation), 2) + "," + Fixed(Round2(p.maxAzimuth), 2) + "," + IsoUtc(p.los) + ","
            + Fixed(Round2(p.losAzimuth), 2) + "," + std::to_string(std::lround(p.los - p.aos)) + ","
            + flag(p.sunlit) + "," + flag(p.inProgress) + "," + flag(p.losFound) + "\r\n";
    }
    return out;
}

std::string PassesICalendar(const std::vector<ListedPass>& passes, const orbit::StationInfo& station,
                            map::UnixSeconds stamp)
{
    std::string out;
    out += IcsLine("BEGIN:VCALENDAR");
    out += IcsLine("VERSION:2.0");
    out += IcsLine("PRODID:-//TARVIK//tarvik-cli " + std::string(platform::ProgramVersion()) + "//EN");
    out += IcsLine("CALSCALE:GREGORIAN");
    out += IcsLine("METHOD:PUBLISH");
    const std::string location = EscapeControls(Cp1252ToUtf8(station.location));
    for (const ListedPass& p : passes) {
        const std::string degrees = "\xC2\xB0";
        out += IcsLine("BEGIN:VEVENT");
        out += IcsLine("UID:" + IcsTime(p.aos) + "-" + UidName(p) + "@tarvik");
        out += IcsLine("DTSTAMP:" + IcsTime(stamp));
        out += IcsLine("DTSTART:" + IcsTime(p.aos));
        out += IcsLine("DTEND:" + IcsTime(p.los));
        out += IcsLine("SUMMARY:" + IcsText(EscapeControls(p.satellite) + " pass, max elevation "
                                            + Fixed(p.maxElevation, 1) + degrees));
        std::string description = (p.inProgress ? "In view at the start " : "AOS ") + Clock(p.aos)
            + " UTC, azimuth " + Fixed(p.aosAzimuth, 1) + degrees + "\nMaximum " + Clock(p.max) + " UTC, elevation "
            + Fixed(p.maxElevation, 1) + degrees + ", azimuth " + Fixed(p.maxAzimuth, 1) + degrees + ", "
            + (p.sunlit ? "sunlit" : "in the Earth's shadow") + "\n" + (p.losFound ? "LOS " : "Still in view at ")
            + Clock(p.los) + " UTC, azimuth " + Fixed(p.losAzimuth, 1) + degrees;
        out += IcsLine("DESCRIPTION:" + IcsText(description));
        if (!location.empty())
            out += IcsLine("LOCATION:" + IcsText(location));
        out += IcsLine("GEO:" + Fixed(station.latitude, 6) + ";" + Fixed(station.longitude, 6));
        out += IcsLine("TRANSP:TRANSPARENT");
        out += IcsLine("END:VEVENT");
    }
    out += IcsLine("END:VCALENDAR");
    return out;
}

std::optional<int> RunPassesCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                                const orbit::CalendarTime& utcNow)
{
    const std::size_t at = VerbAt(args);
    if (at >= args.size() || args[at] != "passes")
        return std::nullopt;
    try {
        const PassesOptions o = Parse(args, utcNow);
        const orbit::SatelliteList list = ReadDatabase(o.dir);
        std::vector<orbit::SatelliteRecord> satellites;
        if (o.all) {
            for (const auto& record : list)
                if (!record.IsSun())
                    satellites.push_back(record);
        } else {
            for (const std::string& name : o.names) {
                const orbit::SatelliteRecord& record = FindByName(list, name);
                // A satellite named twice is listed once.
                if (std::none_of(satellites.begin(), satellites.end(),
                                 [&](const orbit::SatelliteRecord& r) { return r.name == record.name; }))
                    satellites.push_back(record);
            }
        }
        const orbit::StationInfo station = ReadStation(o.dir);
        const map::UnixSeconds from = map::ToUnixSeconds(o.from);
        const auto passes = FindPasses(satellites, station, from, from + o.hours * 3600.0, o.minElevation, o.model);
        switch (o.format) {
        case Format::Text: out << PassesText(passes); break;
        case Format::Json: out << PassesJson(passes); break;
        case Format::Csv: out << PassesCsv(passes); break;
        case Format::ICalendar: {
            const std::string ics = PassesICalendar(passes, station, map::ToUnixSeconds(utcNow));
            if (o.icsFile == "-") {
                out << ics;
                break;
            }
            std::string why;
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(ics.data());
            if (!stream::WriteFileAtomically(o.icsFile, std::span<const std::uint8_t>(bytes, ics.size()), &why))
                throw CliFailure("cannot write " + EscapeControls(o.icsFile) + ": " + why);
            out << EscapeControls(o.icsFile) << ": " << passes.size() << (passes.size() == 1 ? " pass\n" : " passes\n");
            break;
        }
        }
        out.flush();
        return kExitOk;
    } catch (const std::exception& e) {
        err << "tarvik-cli: " << e.what() << '\n';
    }
    return kExitError;
}

std::string PassesHelpText()
{
    return R"(  passes [NAME ...|--all] [--from T] [--hours H | --days D] [--min-el DEG]
         [--json | --csv | --ics FILE] [--model j2|sgp4]
      Every pass of the named satellites (--all: every satellite but the sun)
      that rises between T (default: now) and H hours (default 24) or D days
      later, sorted by AOS; AOS and LOS to the second (the station control's
      pass search), and the second of the greatest elevation. A pass already
      in progress at T is listed from T, flagged "in view at the start"; one
      still in view where the search ends, "in view at the end". --min-el
      leaves out passes whose greatest elevation is lower. Columns: satellite,
      AOS date, time and azimuth, time and elevation of the maximum, LOS time
      and azimuth, duration, and whether the satellite is sunlit (outside the
      Earth's shadow) at the maximum. --json writes an array of objects (times
      in ISO 8601 UTC, "catalogueNumber" when SATELLIT.SGP knows it), --csv a
      header row and one RFC 4180 row each, --ics FILE an iCalendar file (RFC
      5545) with one event per pass ("-" writes it on stdout).
)";
}

} // namespace tarvik::cli
