#include "cli/CliMutual.h"

#include <charconv>
#include <cmath>

#include "cli/CliCommands.h"
#include "cli/CliData.h"
#include "cli/CliOptions.h"
#include "cli/CliText.h"
#include "orbit/MutualVisibility.h"
#include "orbit/OrbitModel.h"

namespace tarvik::cli {

namespace {

using namespace tarvik::orbit;

struct MutualOptions {
    std::string dir = ".";
    std::string name;
    std::optional<double> latitude, longitude;
    double heightM = 0;
    std::optional<CalendarTime> from;
    double days = 1;
    double minElevation = 0;
    OrbitModelKind model = OrbitModelKind::J2;
    bool json = false;
};

std::optional<double> Number(const std::string& text)
{
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

MutualOptions Parse(const std::vector<std::string>& args, const CalendarTime& utcNow)
{
    MutualOptions o;
    std::size_t i = 0;
    if (args[i] == "--dir") {
        if (i + 1 >= args.size())
            throw CliFailure("--dir needs a folder");
        o.dir = args[i + 1];
        i += 2;
    }
    ++i; // "mutual"
    const auto value = [&](const std::string& flag) -> const std::string& {
        if (i + 1 >= args.size())
            throw CliFailure(flag + " needs a value");
        return args[++i];
    };
    const auto number = [&](const std::string& flag, double lo, double hi, const char* what) {
        const auto v = Number(value(flag));
        if (!v || *v < lo || *v > hi)
            throw CliFailure(flag + " needs " + what);
        return *v;
    };
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--station") {
            o.latitude = number(a, -90, 90, "a latitude (-90..90) and a longitude (-180..180) in decimal degrees");
            o.longitude = number(a, -180, 180, "a latitude (-90..90) and a longitude (-180..180) in decimal degrees");
        } else if (a == "--height") {
            o.heightM = number(a, -1000, 100000, "metres");
        } else if (a == "--from") {
            o.from = ParseInstant(value(a), false, utcNow);
            if (!o.from)
                throw CliFailure(std::string("--from needs an instant: ") + kInstantForms);
        } else if (a == "--days") {
            o.days = number(a, 0.001, kMutualMaxDays, "a number of days from 0.001 to 31");
        } else if (a == "--min-el") {
            o.minElevation = number(a, 0, 89, "an elevation from 0 to 89 degrees");
        } else if (a == "--model") {
            const std::string& m = value(a);
            if (m != "j2" && m != "sgp4")
                throw CliFailure("--model wants j2 or sgp4, not " + m);
            o.model = m == "sgp4" ? OrbitModelKind::Sgp4 : OrbitModelKind::J2;
        } else if (a == "--json") {
            o.json = true;
        } else if (!a.empty() && a[0] == '-') {
            throw CliFailure("unknown option " + a);
        } else if (o.name.empty()) {
            o.name = a;
        } else {
            throw CliFailure("one satellite name only");
        }
    }
    if (o.name.empty())
        throw CliFailure("mutual needs a satellite name");
    if (!o.latitude)
        throw CliFailure("mutual needs --station LAT LON (decimal degrees, north and east positive)");
    return o;
}

std::string PeakJson(const Culmination& c)
{
    return "{\"maxElevation\": " + JsonNumber(std::round(c.elevation * 100) / 100) + ", \"maxAzimuth\": "
        + JsonNumber(std::round(c.azimuth * 100) / 100) + ", \"maxUtc\": " + JsonString(FormatIsoUtc(c.time)) + "}";
}

std::string StationJson(const MutualStation& s)
{
    return "{\"name\": " + JsonString(Cp1252ToUtf8(s.name)) + ", \"latitude\": " + JsonNumber(s.latitude)
        + ", \"longitude\": " + JsonNumber(s.longitude) + ", \"heightM\": " + JsonNumber(s.heightM) + "}";
}

int Mutual(const MutualOptions& o, const CalendarTime& utcNow, std::ostream& out)
{
    const SatelliteList list = ReadDatabase(o.dir);
    const SatelliteRecord& record = FindByName(list, o.name);
    const StationInfo home = ReadStation(o.dir);
    MutualRequest request;
    request.home = {home.location, home.latitude, home.longitude, home.heightM};
    request.other = {"Other", *o.latitude, *o.longitude, o.heightM};
    request.from = ToUtcSeconds(o.from ? *o.from : utcNow);
    request.days = o.days;
    request.minElevation = o.minElevation;
    const std::vector<MutualWindow> windows = FindMutualWindows(OrbitModel(record, o.model), request);
    if (!o.json) {
        for (const std::string& line : MutualReportLines(record.name, request, windows, DateFormat::DayMonthYear))
            out << PrintableText(line) << '\n';
        return kExitOk;
    }
    out << "{\"satellite\": " << JsonString(Cp1252ToUtf8(record.name)) << ", \"home\": " << StationJson(request.home)
        << ", \"other\": " << StationJson(request.other) << ", \"from\": " << JsonString(FormatIsoUtc(request.from))
        << ", \"days\": " << JsonNumber(request.days) << ", \"minElevation\": " << JsonNumber(request.minElevation)
        << ", \"windows\": [";
    for (std::size_t k = 0; k < windows.size(); ++k) {
        const MutualWindow& m = windows[k];
        out << (k ? ", " : "") << "{\"start\": " << JsonString(FormatIsoUtc(m.window.start))
            << ", \"end\": " << JsonString(FormatIsoUtc(m.window.end))
            << ", \"durationSeconds\": " << m.window.Duration()
            << ", \"inViewAtStart\": " << (m.window.openStart ? "true" : "false")
            << ", \"inViewAtEnd\": " << (m.window.openEnd ? "true" : "false") << ", \"home\": " << PeakJson(m.home)
            << ", \"other\": " << PeakJson(m.other) << "}";
    }
    out << "]}\n";
    return kExitOk;
}

} // namespace

std::optional<int> RunMutualCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                                const CalendarTime& utcNow)
{
    const std::size_t at = (!args.empty() && args[0] == "--dir") ? 2 : 0;
    if (at >= args.size() || args[at] != "mutual")
        return std::nullopt;
    try {
        return Mutual(Parse(args, utcNow), utcNow, out);
    } catch (const std::exception& e) {
        err << "tarvik-cli: " << e.what() << '\n';
    }
    return kExitError;
}

std::string MutualHelpText()
{
    return R"(  mutual NAME --station LAT LON [--height M] [--from T] [--days D] [--min-el DEG]
         [--model j2|sgp4] [--json]
      The times in which the satellite is above the horizon (or DEG) for
      both the home station of TARVIK.INI and the station at LAT LON
      (decimal degrees, north and east positive; height in metres), from T
      (default now) for D days (default 1, at most 31): start, end and
      duration to the second (the end is the first second no longer in view
      of both), and each station's highest elevation with its time. --json
      writes an object with the stations and an array of windows.
)";
}

} // namespace tarvik::cli
