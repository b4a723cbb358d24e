#include "map/StationControlSettings.h"

#include <charconv>
#include <cstdio>
#include <optional>
#include <type_traits>

#include "platform/ProfileFile.h"

namespace tarvik::map {

namespace {


std::optional<double> Number(const platform::ProfileFile& ini, const char* key)
{
    const auto text = ini.Get(kStationControlSection, key);
    if (!text)
        return std::nullopt;
    std::string_view v = *text;
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t'))
        v.remove_prefix(1);
    while (!v.empty() && (v.back() == ' ' || v.back() == '\t' || v.back() == '\r'))
        v.remove_suffix(1);
    double value = 0;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
    if (ec != std::errc() || end != v.data() + v.size() || v.empty())
        return std::nullopt;
    return value;
}

void Take(const platform::ProfileFile& ini, const char* key, double& into)
{
    if (const auto v = Number(ini, key))
        into = *v;
}

void Take(const platform::ProfileFile& ini, const char* key, int& into)
{
    if (const auto v = Number(ini, key))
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
    visit("ParkAzimuth", s.rotator.parkAzimuth);
    visit("ParkElevation", s.rotator.parkElevation);
    visit("RotatorStep", s.rotator.stepDegrees);
    visit("MinElevation", s.rotator.minElevation);
    visit("RadioModel", s.radioModel);
    visit("RadioPort", s.radioPort);
    visit("DownlinkHz", s.radio.downlinkHz);
    visit("UplinkHz", s.radio.uplinkHz);
    visit("DownlinkMode", s.downlinkMode);
    visit("UplinkMode", s.uplinkMode);
    visit("RadioInterval", s.radio.minIntervalSeconds);
    visit("RadioStepHz", s.radio.minChangeHz);
}

} // namespace

StationControlSettings ReadStationControlSettings(const std::filesystem::path& iniFile)
{
    StationControlSettings s;
    const auto ini = platform::ProfileFile::Load(iniFile);
    if (!ini)
        return s;
    EachKey(s, [&](const char* key, auto& member) { Take(*ini, key, member); });
    if (const auto inverting = ini->Get(kStationControlSection, "Inverting"))
        s.radio.inverting = *inverting == "1" || *inverting == "TRUE" || *inverting == "true";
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
    ini->Set(kStationControlSection, "Inverting", settings.radio.inverting ? "TRUE" : "FALSE");
    return ini->Save(iniFile, error);
}

} // namespace tarvik::map
