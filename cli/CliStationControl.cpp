#include "cli/CliStationControl.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "cli/CliCommands.h"
#include "cli/CliData.h"
#include "cli/CliOptions.h"
#include "cli/CliText.h"
#include "orbit/Transmitters.h"
#include "map/SkyPlot.h"
#include "map/StationControl.h"
#include "map/StationControlSettings.h"
#include "orbit/OrbitModel.h"
#include "orbit/SatelliteList.h"
#include "shell/core/SettingsFile.h"

namespace tarvik::cli {

namespace {

namespace fs = std::filesystem;

// The whole text must be one finite number: "2.5" is taken, while "2.5x", " 2.5", "+2.5" and an
// empty text give nothing. from_chars also accepts "inf" and "nan", which the isfinite test turns
// away.
std::optional<double> ParseNumber(const std::string& text)
{
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

struct TrackOptions {
    std::string dir = ".";
    std::string command;
    std::string name;
    std::optional<orbit::CalendarTime> from, to;
    double step = 1;
    std::string svg;
    int size = 480;
    orbit::OrbitModelKind model = orbit::OrbitModelKind::J2;
    map::StationControlSettings settings;
    /// Frequencies given on the command line (override the satellite's).
    std::optional<double> downlinkHz, uplinkHz;
    bool inverting = false;
    /// One of the satellite's transmitters (from 1), in place of its own entry.
    std::optional<int> transmitter;
};

TrackOptions Parse(const std::vector<std::string>& args)
{
    TrackOptions o;
    std::size_t i = 0;
    if (i < args.size() && args[i] == "--dir") {
        if (i + 1 >= args.size())
            throw CliFailure("--dir needs a folder");
        o.dir = args[i + 1];
        i += 2;
    }
    o.command = args.at(i++);
    o.settings = map::ReadStationControlSettings(fs::path(o.dir) / std::string(shell::kSettingsFileName));
    const auto value = [&](const std::string& flag) -> const std::string& {
        if (i + 1 >= args.size())
            throw CliFailure(flag + " needs a value");
        return args[++i];
    };
    const auto number = [&](const std::string& flag) {
        const auto v = ParseNumber(value(flag));
        if (!v)
            throw CliFailure(flag + " needs a number");
        return *v;
    };
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--from" || a == "--to") {
            const auto t = ParseInstant(value(a), false);
            if (!t)
                throw CliFailure(a + " needs an instant YYYY-MM-DDTHH:MM[:SS[.hh]]");
            (a == "--from" ? o.from : o.to) = t;
        } else if (a == "--step") {
            o.step = number(a);
            if (o.step < 1 || o.step > 600)
                throw CliFailure("--step needs seconds from 1 to 600");
        } else if (a == "--svg") {
            o.svg = value(a);
        } else if (a == "--size") {
            o.size = static_cast<int>(number(a));
            if (o.size < 100 || o.size > 4000)
                throw CliFailure("--size needs pixels from 100 to 4000");
        } else if (a == "--az-min") {
            o.settings.rotator.range.azimuthMin = number(a);
        } else if (a == "--az-max") {
            o.settings.rotator.range.azimuthMax = number(a);
        } else if (a == "--el-max") {
            o.settings.rotator.range.elevationMax = number(a);
        } else if (a == "--min-el") {
            o.settings.rotator.minElevation = number(a);
        } else if (a == "--rotator-step") {
            o.settings.rotator.stepDegrees = number(a);
        } else if (a == "--rotator-speed") {
            o.settings.rotator.speedDegreesPerSecond = number(a);
            if (o.settings.rotator.speedDegreesPerSecond < 0.1 || o.settings.rotator.speedDegreesPerSecond > 90)
                throw CliFailure("--rotator-speed needs degrees a second from 0.1 to 90");
        } else if (a == "--downlink") {
            o.downlinkHz = number(a) * 1e6;
        } else if (a == "--uplink") {
            o.uplinkHz = number(a) * 1e6;
        } else if (a == "--inverting") {
            o.inverting = true;
        } else if (a == "--transmitter") {
            const double n = number(a);
            if (n < 1 || n > 100000 || n != std::floor(n))
                throw CliFailure("--transmitter needs the number of one of the satellite's transmitters (1, 2, ...)");
            o.transmitter = int(n);
        } else if (a == "--model") {
            const std::string& kind = value(a);
            if (kind != "j2" && kind != "sgp4")
                throw CliFailure("--model wants j2 or sgp4, not " + kind);
            o.model = kind == "sgp4" ? orbit::OrbitModelKind::Sgp4 : orbit::OrbitModelKind::J2;
        } else if (!a.empty() && a[0] == '-') {
            throw CliFailure("unknown option " + a);
        } else if (o.name.empty()) {
            o.name = a;
        } else {
            throw CliFailure("one satellite name only");
        }
    }
    if (o.name.empty())
        throw CliFailure(o.command + " needs a satellite name");
    if (!o.from)
        throw CliFailure(o.command + " needs --from YYYY-MM-DDTHH:MM[:SS[.hh]]");
    if (o.command == "track" && !o.to)
        throw CliFailure("track needs --to YYYY-MM-DDTHH:MM[:SS[.hh]]");
    const auto& range = o.settings.rotator.range;
    if (range.azimuthMax - range.azimuthMin < 360 || range.elevationMax <= range.elevationMin)
        throw CliFailure("the rotator's azimuth range must span at least 360 degrees and its elevation range be positive");
    return o;
}

orbit::SatelliteRecord FindSatellite(const fs::path& dir, const std::string& name)
{
    const orbit::SatelliteList list = ReadDatabase(dir);
    return FindByName(list, name);
}

// Drops the fraction instead of rounding, so 12:00:59.9 prints as 12:00:59.
std::string IsoTime(map::UnixSeconds t)
{
    const orbit::CalendarTime c = map::ToCalendarTime(std::floor(t));
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04u-%02u-%02uT%02u:%02u:%02u", unsigned(c.year), unsigned(c.month),
                  unsigned(c.day), unsigned(c.hour), unsigned(c.minute), unsigned(c.second));
    return buffer;
}

int Track(const TrackOptions& o, std::ostream& out)
{
    const orbit::SatelliteRecord record = FindSatellite(o.dir, o.name);
    const orbit::StationInfo station = ReadStation(o.dir);
    // The satellite's own frequencies (or its main downlink, or its beacon),
    // as the program tunes; or the transmitter asked for.
    map::StationControlSettings settings = o.settings;
    const orbit::TransmitterCompanion transmitters = orbit::ReadTransmitterFile(o.dir);
    map::UseTransmitters(settings, transmitters);
    if (o.transmitter) {
        const orbit::SatelliteTransmitters* own = orbit::FindTransmitters(transmitters, record.name);
        const std::size_t count = own ? own->transmitters.size() : 0;
        if (count == 0)
            throw CliFailure(PrintableText(record.name)
                             + " has no transmitters (tarvik-cli import transmitters FILE takes them from a SatNOGS "
                               "DB list)");
        if (std::size_t(*o.transmitter) > count)
            throw CliFailure(PrintableText(record.name) + " has " + std::to_string(count)
                             + (count == 1 ? " transmitter" : " transmitters") + ": --transmitter takes 1 to "
                             + std::to_string(count));
        settings.satellites.Set(record.name, map::RadioOfTransmitter(own->transmitters[std::size_t(*o.transmitter) - 1]));
    }
    map::RadioSettings radio = map::RadioFor(settings, record).radio;
    if (o.downlinkHz)
        radio.downlinkHz = *o.downlinkHz;
    if (o.uplinkHz)
        radio.uplinkHz = *o.uplinkHz;
    radio.inverting = radio.inverting || o.inverting;
    orbit::OrbitModel model(record, o.model);
    map::UnixSeconds from = map::ToUnixSeconds(*o.from);
    const map::UnixSeconds to = map::ToUnixSeconds(*o.to);
    while (from < to) {
        const auto pass = map::FindNextPass(model, station, from, (to - from) / 3600.0, o.step);
        if (!pass || pass->aos >= to)
            break;
        const map::RotatorPlan rotator = map::PlanRotator(*pass, o.settings.rotator);
        if (!rotator.commands.empty()) {
            const auto radioPlan = map::PlanRadio(*pass, radio);
            // One line for each command of either device, with the state of both.
            std::size_t r = 0, f = 0;
            map::RadioFrequencies tuned{};
            map::RotatorCommand pointed = rotator.commands.front();
            while (r < rotator.commands.size() || f < radioPlan.size()) {
                const bool rotatorFirst = f >= radioPlan.size()
                    || (r < rotator.commands.size() && rotator.commands[r].time <= radioPlan[f].time);
                map::UnixSeconds time;
                if (rotatorFirst) {
                    pointed = rotator.commands[r++];
                    time = pointed.time;
                    if (r < rotator.commands.size() || !pointed.park) {
                        // the radio's command at the same instant goes on this line
                        if (f < radioPlan.size() && radioPlan[f].time == time)
                            tuned = radioPlan[f++].set;
                    }
                } else {
                    tuned = radioPlan[f].set;
                    time = radioPlan[f++].time;
                }
                if (time < map::ToUnixSeconds(*o.from) || time > to)
                    continue;
                char line[160];
                std::snprintf(line, sizeof line, "%s %.1f %.1f %.0f %.0f", IsoTime(time).c_str(), pointed.azimuth,
                              pointed.elevation, tuned.downlinkHz, tuned.uplinkHz);
                out << line << (pointed.park && pointed.time == time ? " park" : "") << '\n';
            }
        }
        from = pass->los + 1;
    }
    return kExitOk;
}

int SkyPlot(const TrackOptions& o, std::ostream& out, std::ostream& err)
{
    const orbit::SatelliteRecord record = FindSatellite(o.dir, o.name);
    const orbit::StationInfo station = ReadStation(o.dir);
    orbit::OrbitModel model(record, o.model);
    const auto pass = map::FindNextPass(model, station, map::ToUnixSeconds(*o.from), 48, 10);
    if (!pass) {
        err << "tarvik-cli: " << Cp1252ToUtf8(record.name) << " does not rise within 48 hours\n";
        return kExitNotFound;
    }
    const std::string svg = map::SkyPlotSvg(*pass, Cp1252ToUtf8(record.name), o.size);
    if (o.svg.empty()) {
        out << svg;
        return kExitOk;
    }
    std::ofstream file(o.svg, std::ios::binary | std::ios::trunc);
    file << svg;
    file.close();
    if (!file)
        throw CliFailure("cannot write " + o.svg);
    for (const std::string& line : map::SkyPlotEventLines(*pass))
        out << line << '\n';
    return kExitOk;
}

} // namespace

std::optional<int> RunStationControlCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    // Index of the command word: 2 after "--dir D", otherwise 0.
    const std::size_t at = (!args.empty() && args[0] == "--dir") ? 2 : 0;
    if (at >= args.size() || (args[at] != "track" && args[at] != "skyplot"))
        return std::nullopt;
    try {
        const TrackOptions o = Parse(args);
        return o.command == "track" ? Track(o, out) : SkyPlot(o, out, err);
    } catch (const std::exception& e) {
        err << "tarvik-cli: " << e.what() << '\n';
    }
    return kExitError;
}

std::string StationControlHelpText()
{
    return R"(  track NAME --from T --to T [--step S] [--model j2|sgp4] [rotator and radio options]
      The commands a rotator and radio would get over the passes between the
      two instants, one line each: UTC time, azimuth, elevation (in the
      rotator's numbers), downlink Hz and uplink Hz as set on the radio
      (Doppler corrected from the range rate at that instant; 0 = none);
      "park" marks the park command after LOS. Settings come from TARVIK.INI
      [Station control]; options override them: --az-min DEG --az-max DEG
      --el-max DEG (180 = flip mode) --min-el DEG --rotator-step DEG
      --rotator-speed DEG/S --downlink MHZ --uplink MHZ --inverting
      --transmitter N (the frequencies of the satellite's transmitter N, as
      "transmitters NAME" numbers them; without it the frequencies are the
      satellite's own entry, else its main downlink, else its beacon).
  skyplot NAME --from T [--svg FILE] [--size PIXELS] [--model j2|sgp4]
      The polar sky plot of the next pass as SVG, on stdout or into FILE
      (then the AOS, TCA and LOS lines are printed). Exit 1 when the
      satellite does not rise within 48 hours.
)";
}

} // namespace tarvik::cli
