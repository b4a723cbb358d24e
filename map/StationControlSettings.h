#pragma once

// The station-control settings kept in TARVIK.INI under "[Station control]":
// which rotator and radio (Hamlib model numbers and ports), the rotator's range
// and park position, the tracking rules and the transponder frequencies.

#include <filesystem>
#include <string>

#include "map/StationControl.h"

namespace tarvik::map {

inline constexpr const char* kStationControlSection = "Station control";

struct StationControlSettings {
    int rotatorModel = 0;      ///< Hamlib rotator model; 0 = no rotator
    std::string rotatorPort;   ///< device path, or host:port for rotctld
    int radioModel = 0;        ///< Hamlib radio model; 0 = no radio
    std::string radioPort;     ///< device path, or host:port for rigctld
    std::string downlinkMode;  ///< e.g. "USB", "FM"; empty = leave the radio's mode
    std::string uplinkMode;
    RotatorSettings rotator;
    RadioSettings radio;       ///< frequencies 0 = the satellite's beacon / none
};

/// Reads the section; missing or unreadable values keep their defaults.
StationControlSettings ReadStationControlSettings(const std::filesystem::path& iniFile);

/// Writes every key of the section, keeping the rest of the file. False with
/// `error` set when the file cannot be written.
bool WriteStationControlSettings(const std::filesystem::path& iniFile, const StationControlSettings& settings,
                                 std::string* error = nullptr);

} // namespace tarvik::map
