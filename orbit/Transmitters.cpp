#include "orbit/Transmitters.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <span>

#include "orbit/Sgp4TermsData.h"
#include "stream/FileIO.h"
#include "stream/TextLines.h"

namespace tarvik::orbit {

namespace {

constexpr std::size_t kFields = 12;
constexpr std::string_view kMainType = "Transmitter";

/// A text of the file: tabs and line ends become blanks.
std::string Field(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c == '\t' || c == '\r' || c == '\n')
            c = ' ';
    return out;
}

/// The shortest text without an exponent that reads back as the same number
/// ("146000000", not "1.46e+08"; "0.5"): a frequency as a reader of the file
/// expects it. The values are at most kMaxTransmitterHz, so it stays short.
std::string Hz(double value)
{
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

std::vector<std::string_view> SplitTabs(std::string_view line)
{
    std::vector<std::string_view> parts;
    while (true) {
        const std::size_t tab = line.find('\t');
        parts.push_back(line.substr(0, tab));
        if (tab == std::string_view::npos)
            break;
        line.remove_prefix(tab + 1);
    }
    return parts;
}

std::optional<double> Number(std::string_view text, double most)
{
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value < 0
        || value > most)
        return std::nullopt;
    return value;
}

double Middle(double low, double high)
{
    if (low <= 0)
        return 0;
    return high > low ? std::round((low + high) / 2) : low;
}

} // namespace

double DownlinkHz(const Transmitter& t)
{
    return Middle(t.downlinkLowHz, t.downlinkHighHz);
}

double UplinkHz(const Transmitter& t)
{
    return Middle(t.uplinkLowHz, t.uplinkHighHz);
}

std::string MegahertzText(double lowHz, double highHz)
{
    const auto one = [](double hz) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.6f", hz / 1e6);
        std::string text = buffer;
        // Trailing zeros off, but three decimals kept.
        while (text.size() > 4 && text.back() == '0' && text[text.size() - 4] != '.')
            text.pop_back();
        return text;
    };
    return highHz > lowHz ? one(lowHz) + "-" + one(highHz) : one(lowHz);
}

std::string TransmitterFrequencies(const Transmitter& t)
{
    std::string text = t.HasDownlink() ? "down " + MegahertzText(t.downlinkLowHz, t.downlinkHighHz) + " MHz"
                                       : std::string("no downlink");
    if (t.HasUplink())
        text += ", up " + MegahertzText(t.uplinkLowHz, t.uplinkHighHz) + " MHz";
    if (!t.mode.empty())
        text += ", " + t.mode;
    if (t.baud > 0)
        text += ", " + Hz(t.baud) + " Bd";
    if (t.inverting)
        text += ", inverting";
    return text;
}

const Transmitter* MainDownlink(const std::vector<Transmitter>& transmitters)
{
    const Transmitter* any = nullptr;
    for (const Transmitter& t : transmitters) {
        if (!t.HasDownlink())
            continue;
        if (t.type == kMainType)
            return &t;
        if (!any)
            any = &t;
    }
    return any;
}

const SatelliteTransmitters* FindTransmitters(const TransmitterCompanion& companion, std::string_view name)
{
    const auto it = companion.find(name);
    return it == companion.end() ? nullptr : &it->second;
}

std::string WriteTransmitterCompanion(const TransmitterCompanion& companion)
{
    std::string text(kTransmitterHeader);
    text += "\r\n";
    for (const auto& [name, satellite] : companion) {
        if (name.empty() || Field(name) != name)
            continue;
        for (const Transmitter& t : satellite.transmitters) {
            const std::string fields[kFields] = {
                std::to_string(satellite.catalogueNumber),
                name,
                Field(t.uuid),
                Field(t.type),
                Hz(t.downlinkLowHz),
                Hz(t.downlinkHighHz),
                Hz(t.uplinkLowHz),
                Hz(t.uplinkHighHz),
                Field(t.mode),
                t.inverting ? "1" : "0",
                Hz(t.baud),
                Field(t.description),
            };
            for (std::size_t i = 0; i < kFields; ++i)
                text += (i ? "\t" : "") + fields[i];
            text += "\r\n";
        }
    }
    return text;
}

TransmitterCompanion ReadTransmitterCompanion(std::string_view text)
{
    TransmitterCompanion companion;
    const auto lines = stream::SplitTextLines(text);
    if (lines.empty() || lines.front() != kTransmitterHeader)
        return companion;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const auto f = SplitTabs(lines[i]);
        if (f.size() != kFields || f[1].empty())
            continue;
        const auto number = Number(f[0], double(kMaxCatalogueNumber));
        const auto downLow = Number(f[4], kMaxTransmitterHz), downHigh = Number(f[5], kMaxTransmitterHz);
        const auto upLow = Number(f[6], kMaxTransmitterHz), upHigh = Number(f[7], kMaxTransmitterHz);
        const auto baud = Number(f[10], 1e9);
        if (!number || *number != std::floor(*number) || !downLow || !downHigh || !upLow || !upHigh || !baud
            || (f[9] != "0" && f[9] != "1"))
            continue;
        Transmitter t;
        t.uuid = f[2];
        t.type = f[3];
        t.downlinkLowHz = *downLow;
        t.downlinkHighHz = *downHigh;
        t.uplinkLowHz = *upLow;
        t.uplinkHighHz = *upHigh;
        t.mode = f[8];
        t.inverting = f[9] == "1";
        t.baud = *baud;
        t.description = f[11];
        SatelliteTransmitters& satellite = companion[std::string(f[1])];
        satellite.catalogueNumber = long(*number);
        satellite.transmitters.push_back(std::move(t));
    }
    return companion;
}

std::optional<std::string> ReadBoundedTextFile(const std::filesystem::path& path, std::size_t maxBytes,
                                               bool* tooLarge)
{
    if (tooLarge)
        *tooLarge = false;
    std::error_code ec;
    // A folder, a device or a pipe is no list (and a pipe could keep the reader waiting).
    if (!std::filesystem::is_regular_file(path, ec))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string text;
    std::vector<char> buffer(65536);
    while (in) {
        in.read(buffer.data(), std::streamsize(buffer.size()));
        const auto got = std::size_t(in.gcount());
        if (text.size() + got > maxBytes) {
            if (tooLarge)
                *tooLarge = true;
            return std::nullopt;
        }
        text.append(buffer.data(), got);
    }
    if (in.bad())
        return std::nullopt;
    return text;
}

TransmitterCompanion ReadTransmitterFile(const std::filesystem::path& folder)
{
    const auto text = ReadBoundedTextFile(folder / kTransmitterFile, kMaxTransmitterTextBytes);
    return text ? ReadTransmitterCompanion(*text) : TransmitterCompanion{};
}

bool SaveTransmitterFile(const TransmitterCompanion& companion, const std::filesystem::path& folder,
                         std::string* error)
{
    const std::string text = WriteTransmitterCompanion(companion);
    return stream::WriteFileAtomically(folder / kTransmitterFile,
                                       std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                                       error);
}

} // namespace tarvik::orbit
