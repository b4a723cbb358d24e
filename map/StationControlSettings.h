#pragma once

// The station-control settings kept in TARVIK.INI under "[Station control]":
// which rotator and radio (Hamlib model numbers and ports), the rotator's range,
// speed and park position, the tracking rules, and each satellite's
// frequencies and modes ("Radio NAME" keys). A satellite without its own
// entry is tuned to the main downlink of its transmitters (SATELLIT.TRX),
// else to its beacon.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "map/StationControl.h"
#include "orbit/Transmitters.h"

namespace tarvik::orbit {
struct SatelliteRecord;
}

namespace tarvik::map {

inline constexpr const char* kStationControlSection = "Station control";

/// What the radio does for one satellite: frequencies at the satellite (Hz,
/// 0 = none) and modes by Hamlib's names (empty = leave the radio's mode).
struct SatelliteRadio {
    double downlinkHz = 0;
    double uplinkHz = 0;
    std::string downlinkMode, uplinkMode;
    bool inverting = false;

    friend bool operator==(const SatelliteRadio&, const SatelliteRadio&) = default;
};

/// Every satellite's own radio entry, by its database name (found without
/// regard to case). What the dialog keeps for a satellite, and what an import
/// of transmitter lists can fill for many at once (Set, then
/// WriteSatelliteRadios).
class SatelliteRadios {
public:
    const SatelliteRadio* Find(std::string_view satellite) const;
    void Set(std::string_view satellite, const SatelliteRadio& radio);
    void Erase(std::string_view satellite);
    std::size_t Count() const { return m_entries.size(); }
    /// (name as given, entry) in name order.
    std::vector<std::pair<std::string, SatelliteRadio>> Entries() const;

    friend bool operator==(const SatelliteRadios&, const SatelliteRadios&) = default;

private:
    std::map<std::string, std::pair<std::string, SatelliteRadio>> m_entries; ///< key: the name in capitals
};

struct StationControlSettings {
    int rotatorModel = 0;      ///< Hamlib rotator model; 0 = no rotator
    std::string rotatorPort;   ///< device path, or host:port for rotctld
    int radioModel = 0;        ///< Hamlib radio model; 0 = no radio
    std::string radioPort;     ///< device path, or host:port for rigctld
    RotatorSettings rotator;
    /// The radio's update rules (interval, step); its frequencies, modes and
    /// inverting switch come from `satellites` (RadioFor).
    RadioSettings radio;
    SatelliteRadios satellites;
    /// Not kept in TARVIK.INI: the main downlink of each satellite that has
    /// transmitters (SATELLIT.TRX), for one without its own entry
    /// (UseTransmitters).
    SatelliteRadios mainDownlinks;
};

/// Hamlib's radio mode for a transmitter list's mode name: FM for FM and the
/// data modes sent over FM (AFSK, FSK, GFSK, GMSK, MSK, SSTV, ...), USB, LSB,
/// CW and AM as they are, USB for the phase-shift modes (BPSK, QPSK, ...);
/// empty for any other (the radio's mode is then left as it is).
std::string RadioModeOf(std::string_view mode);

/// The radio entry a transmitter gives: its downlink and uplink (the middle of
/// a passband), the Hamlib mode of its mode on both (the other sideband up
/// through an inverting SSB transponder; no uplink mode without an uplink),
/// and its inverting switch.
SatelliteRadio RadioOfTransmitter(const orbit::Transmitter& transmitter);

/// Sets `mainDownlinks` from the satellites' transmitters: each satellite's
/// main downlink (orbit::MainDownlink) as a radio entry.
void UseTransmitters(StationControlSettings& settings, const orbit::TransmitterCompanion& transmitters);

/// What the radio is set to for a satellite: its own entry, or else the main
/// downlink of its transmitters, or else its beacon as the downlink with no
/// uplink, the modes left alone.
struct SatelliteTuning {
    RadioSettings radio;
    std::string downlinkMode, uplinkMode;
    bool ownEntry = false;
    bool mainDownlink = false; ///< from its transmitters
};
SatelliteTuning RadioFor(const StationControlSettings& settings, const orbit::SatelliteRecord& satellite);

/// The TARVIK.INI key of a satellite's radio entry: "Radio " and the name,
/// with '%', '=' and a leading '[' or ';' or blank (and a trailing blank)
/// written as %XX so that any name makes one key.
std::string SatelliteRadioKey(std::string_view satellite);

/// Reads the section; missing or unreadable values keep their defaults.
StationControlSettings ReadStationControlSettings(const std::filesystem::path& iniFile);

/// Writes every key of the section, keeping the rest of the file: the radio
/// entries are the settings' own (an entry no longer there is removed). False
/// with `error` set when the file cannot be written.
bool WriteStationControlSettings(const std::filesystem::path& iniFile, const StationControlSettings& settings,
                                 std::string* error = nullptr);

/// Writes (or replaces) the radio entries of some satellites, leaving every
/// other key as it is: for an import of many satellites' frequencies.
bool WriteSatelliteRadios(const std::filesystem::path& iniFile,
                          const std::vector<std::pair<std::string, SatelliteRadio>>& entries,
                          std::string* error = nullptr);

} // namespace tarvik::map
