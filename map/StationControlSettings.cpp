#include "map/StationControlSettings.h"

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <cmath>
#include <cstdio>
#include <optional>
#include <type_traits>

#include "orbit/SatelliteRecord.h"
#include "platform/ProfileFile.h"
#include "stream/Text.h"

namespace tarvik::map {

namespace {

constexpr std::string_view kRadioKeyPrefix = "Radio ";

std::optional<double> ParseNumber(std::string_view text)
{
    const std::string_view v = stream::TrimLeft(stream::TrimRight(text, " \t\r"));
    double value = 0;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
    if (ec != std::errc() || end != v.data() + v.size() || v.empty() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<double> Number(const platform::ProfileFile& ini, const char* key)
{
    const auto text = ini.Get(kStationControlSection, key);
    return text ? ParseNumber(*text) : std::nullopt;
}

void Take(const platform::ProfileFile& ini, const char* key, double& into)
{
    if (const auto v = Number(ini, key))
        into = *v;
}

void Take(const platform::ProfileFile& ini, const char* key, int& into)
{
    if (const auto v = Number(ini, key); v && std::fabs(*v) < 1e9)
        into = static_cast<int>(*v);
}

void Take(const platform::ProfileFile& ini, const char* key, std::string& into)
{
    if (const auto v = ini.Get(kStationControlSection, key))
        into = *v;
}

std::string Text(double v)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.10g", v);
    return buffer;
}

/// Every key with its member, read and written alike.
template <typename Visit>
void EachKey(StationControlSettings& s, Visit&& visit)
{
    visit("RotatorModel", s.rotatorModel);
    visit("RotatorPort", s.rotatorPort);
    visit("AzimuthMin", s.rotator.range.azimuthMin);
    visit("AzimuthMax", s.rotator.range.azimuthMax);
    visit("ElevationMin", s.rotator.range.elevationMin);
    visit("ElevationMax", s.rotator.range.elevationMax);
    visit("RotatorSpeed", s.rotator.speedDegreesPerSecond);
    visit("ParkAzimuth", s.rotator.parkAzimuth);
    visit("ParkElevation", s.rotator.parkElevation);
    visit("RotatorStep", s.rotator.stepDegrees);
    visit("MinElevation", s.rotator.minElevation);
    visit("RadioModel", s.radioModel);
    visit("RadioPort", s.radioPort);
    visit("RadioInterval", s.radio.minIntervalSeconds);
    visit("RadioStepHz", s.radio.minChangeHz);
}

/// A mode name as Hamlib spells them: letters and digits.
std::optional<std::string> ModeName(std::string_view text)
{
    const std::string mode = stream::Upper(stream::TrimLeft(stream::TrimRight(text, " \t\r")));
    for (char c : mode)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return std::nullopt;
    return mode;
}

/// "downlink Hz,uplink Hz,downlink mode,uplink mode,inverting (1 or 0)".
std::string RadioValue(const SatelliteRadio& r)
{
    return Text(r.downlinkHz) + "," + Text(r.uplinkHz) + "," + r.downlinkMode + "," + r.uplinkMode + ","
        + (r.inverting ? "1" : "0");
}

std::optional<SatelliteRadio> ParseRadio(std::string_view value)
{
    std::vector<std::string_view> fields;
    while (true) {
        const auto comma = value.find(',');
        fields.push_back(value.substr(0, comma));
        if (comma == std::string_view::npos)
            break;
        value.remove_prefix(comma + 1);
    }
    if (fields.size() != 5)
        return std::nullopt;
    SatelliteRadio r;
    const auto down = ParseNumber(fields[0]), up = ParseNumber(fields[1]);
    const auto downMode = ModeName(fields[2]), upMode = ModeName(fields[3]);
    const std::string inverting = stream::Upper(stream::TrimLeft(stream::TrimRight(fields[4], " \t\r")));
    if (!down || !up || *down < 0 || *up < 0 || *down > 1e12 || *up > 1e12 || !downMode || !upMode)
        return std::nullopt;
    if (inverting != "0" && inverting != "1" && inverting != "TRUE" && inverting != "FALSE")
        return std::nullopt;
    r.downlinkHz = *down;
    r.uplinkHz = *up;
    r.downlinkMode = *downMode;
    r.uplinkMode = *upMode;
    r.inverting = inverting == "1" || inverting == "TRUE";
    return r;
}

int HexDigit(char c)
{
    return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

/// The satellite name of a "Radio NAME" key, or nothing for another key.
std::optional<std::string> RadioKeyName(std::string_view key)
{
    if (key.size() <= kRadioKeyPrefix.size() || stream::Upper(key.substr(0, kRadioKeyPrefix.size())) != stream::Upper(kRadioKeyPrefix))
        return std::nullopt;
    key.remove_prefix(kRadioKeyPrefix.size());
    std::string name;
    for (std::size_t i = 0; i < key.size(); ++i) {
        if (key[i] == '%' && i + 2 < key.size() && HexDigit(key[i + 1]) >= 0 && HexDigit(key[i + 2]) >= 0) {
            name += char(HexDigit(key[i + 1]) * 16 + HexDigit(key[i + 2]));
            i += 2;
        } else {
            name += key[i];
        }
    }
    return name;
}

void SetRadioEntries(platform::ProfileFile& ini, const std::vector<std::pair<std::string, SatelliteRadio>>& entries)
{
    for (const auto& [name, radio] : entries)
        ini.Set(kStationControlSection, SatelliteRadioKey(name), RadioValue(radio));
}

} // namespace

const SatelliteRadio* SatelliteRadios::Find(std::string_view satellite) const
{
    const auto it = m_entries.find(stream::Upper(satellite));
    return it == m_entries.end() ? nullptr : &it->second.second;
}

void SatelliteRadios::Set(std::string_view satellite, const SatelliteRadio& radio)
{
    m_entries[stream::Upper(satellite)] = {std::string(satellite), radio};
}

void SatelliteRadios::Erase(std::string_view satellite)
{
    m_entries.erase(stream::Upper(satellite));
}

std::vector<std::pair<std::string, SatelliteRadio>> SatelliteRadios::Entries() const
{
    std::vector<std::pair<std::string, SatelliteRadio>> out;
    out.reserve(m_entries.size());
    for (const auto& [key, entry] : m_entries)
        out.push_back(entry);
    return out;
}

std::string RadioModeOf(std::string_view mode)
{
    const std::string m = stream::Upper(stream::TrimLeft(stream::TrimRight(mode, " \t\r")));
    for (const char* same : {"FM", "USB", "LSB", "CW", "AM"})
        if (m == same)
            return m;
    const auto startsWith = [&m](std::initializer_list<const char*> prefixes) {
        return std::any_of(prefixes.begin(), prefixes.end(), [&m](const char* p) { return m.rfind(p, 0) == 0; });
    };
    // The data modes heard through an FM receiver, and those through SSB
    // (LoRa and the like need a receiver of their own: left alone).
    if (startsWith({"AFSK", "FSK", "GFSK", "GMSK", "MSK", "FFSK", "SSTV", "APRS", "AX.25", "FM", "DSTAR", "DMR",
                    "C4FM"}))
        return "FM";
    if (startsWith({"BPSK", "DBPSK", "QPSK", "OQPSK", "PSK", "FT8", "FT4", "RTTY", "SSB"}))
        return "USB";
    return {};
}

SatelliteRadio RadioOfTransmitter(const orbit::Transmitter& transmitter)
{
    SatelliteRadio r;
    r.downlinkHz = orbit::DownlinkHz(transmitter);
    r.uplinkHz = orbit::UplinkHz(transmitter);
    r.inverting = transmitter.inverting;
    const std::string mode = RadioModeOf(transmitter.mode);
    r.downlinkMode = r.downlinkHz > 0 ? mode : std::string();
    r.uplinkMode = r.uplinkHz > 0 ? mode : std::string();
    if (r.inverting && r.uplinkHz > 0 && (mode == "USB" || mode == "LSB"))
        r.uplinkMode = mode == "USB" ? "LSB" : "USB";
    return r;
}

void UseTransmitters(StationControlSettings& settings, const orbit::TransmitterCompanion& transmitters)
{
    settings.mainDownlinks = {};
    for (const auto& [name, satellite] : transmitters)
        if (const orbit::Transmitter* main = orbit::MainDownlink(satellite.transmitters))
            settings.mainDownlinks.Set(name, RadioOfTransmitter(*main));
}

SatelliteTuning RadioFor(const StationControlSettings& settings, const orbit::SatelliteRecord& satellite)
{
    SatelliteTuning t;
    t.radio = settings.radio;
    t.radio.downlinkHz = t.radio.uplinkHz = 0;
    t.radio.inverting = false;
    const SatelliteRadio* own = settings.satellites.Find(satellite.name);
    const SatelliteRadio* main = own ? nullptr : settings.mainDownlinks.Find(satellite.name);
    if (const SatelliteRadio* entry = own ? own : main) {
        t.ownEntry = own != nullptr;
        t.mainDownlink = main != nullptr;
        t.radio.downlinkHz = entry->downlinkHz;
        t.radio.uplinkHz = entry->uplinkHz;
        t.radio.inverting = entry->inverting;
        t.downlinkMode = entry->downlinkMode;
        t.uplinkMode = entry->uplinkMode;
    } else {
        t.radio.downlinkHz = satellite.beaconMHz * 1e6;
    }
    return t;
}

std::string SatelliteRadioKey(std::string_view satellite)
{
    std::string key(kRadioKeyPrefix);
    for (std::size_t i = 0; i < satellite.size(); ++i) {
        const char c = satellite[i];
        const bool edge = (i == 0 && (c == '[' || c == ';' || c == ' ' || c == '\t'))
            || (i + 1 == satellite.size() && (c == ' ' || c == '\t'));
        if (c == '%' || c == '=' || edge || static_cast<unsigned char>(c) < 0x20) {
            char buffer[4];
            std::snprintf(buffer, sizeof buffer, "%%%02X", unsigned(static_cast<unsigned char>(c)));
            key += buffer;
        } else {
            key += c;
        }
    }
    return key;
}

StationControlSettings ReadStationControlSettings(const std::filesystem::path& iniFile)
{
    StationControlSettings s;
    const auto ini = platform::ProfileFile::Load(iniFile);
    if (!ini)
        return s;
    EachKey(s, [&](const char* key, auto& member) { Take(*ini, key, member); });
    for (const std::string& key : ini->Keys(kStationControlSection)) {
        const auto name = RadioKeyName(key);
        if (!name)
            continue;
        if (const auto radio = ParseRadio(ini->Get(kStationControlSection, key).value_or("")))
            s.satellites.Set(*name, *radio);
    }
    return s;
}

bool WriteStationControlSettings(const std::filesystem::path& iniFile, const StationControlSettings& settings,
                                 std::string* error)
{
    auto ini = platform::ProfileFile::Load(iniFile);
    if (!ini) {
        if (error)
            *error = "cannot read " + iniFile.string();
        return false;
    }
    StationControlSettings copy = settings;
    EachKey(copy, [&](const char* key, auto& member) {
        if constexpr (std::is_same_v<std::decay_t<decltype(member)>, std::string>)
            ini->Set(kStationControlSection, key, member);
        else
            ini->Set(kStationControlSection, key, Text(double(member)));
    });
    for (const std::string& key : ini->Keys(kStationControlSection))
        if (const auto name = RadioKeyName(key); name && !settings.satellites.Find(*name))
            ini->Remove(kStationControlSection, key);
    SetRadioEntries(*ini, settings.satellites.Entries());
    return ini->Save(iniFile, error);
}

bool WriteSatelliteRadios(const std::filesystem::path& iniFile,
                          const std::vector<std::pair<std::string, SatelliteRadio>>& entries, std::string* error)
{
    auto ini = platform::ProfileFile::Load(iniFile);
    if (!ini) {
        if (error)
            *error = "cannot read " + iniFile.string();
        return false;
    }
    SetRadioEntries(*ini, entries);
    return ini->Save(iniFile, error);
}

} // namespace tarvik::map
