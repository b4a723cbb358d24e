#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "orbit/Sgp4TermsData.h"
#include "stream/ByteReader.h"
#include "stream/ByteWriter.h"

namespace tarvik::orbit {

/// One Keplerian element set. Angles in degrees.
struct KeplerElements {
    double epoch = 0;        ///< YYDDD.dddddddd, two-digit year
    double meanAnomaly = 0;  ///< degrees
    double meanMotion = 0;   ///< revolutions per day
    double inclination = 0;  ///< degrees
    double eccentricity = 0; ///< 0 <= e < 1
    double argPerigee = 0;   ///< degrees
    double raan = 0;         ///< degrees
    double epochRev = 0;     ///< orbit number at epoch
    double decayRate = 0;    ///< revolutions per day squared

    friend bool operator==(const KeplerElements&, const KeplerElements&) = default;
};

/// One transponder mode, active while phaseFrom <= phase <= phaseTo.
/// Both 0 means switched off.
struct TransponderMode {
    static constexpr std::size_t kNameCapacity = 10;
    std::string name;
    std::int16_t phaseFrom = 0;
    std::int16_t phaseTo = 0;

    bool SwitchedOff() const { return phaseFrom == 0 && phaseTo == 0; }

    friend bool operator==(const TransponderMode&, const TransponderMode&) = default;
};

inline constexpr double kNoAttitude = 1000.0;

/// The stored form of one satellite.
struct SatelliteRecord {
    static constexpr std::size_t kNameCapacity = 30;
    static constexpr std::uint16_t kTypeTag = 150;
    /// Stored size including the 2-byte type tag.
    static constexpr std::size_t kStoredSize = 165;
    static constexpr std::size_t kModeBlockSize = 60;

    std::string name;
    KeplerElements elements;
    double beaconMHz = 0;  ///< 0 = no beacon
    double attitudeLat = kNoAttitude; ///< degrees
    double attitudeLon = kNoAttitude; ///< degrees
    std::array<TransponderMode, 4> modes;
    /// Not part of the stored form: B*, the two-line derivatives and the
    /// catalogue number from the companion file, when it holds them for this
    /// name and epoch.
    std::optional<Sgp4Terms> sgp4;

    /// |ALAT| < 361 and |ALON| < 1000 (two different bounds).
    bool AttitudeKnown() const;
    bool IsSun() const { return name == kSunName; }

    static constexpr const char* kSunName = " sun";

    /// Records are equal when their stored forms are; the SGP4 terms are not
    /// compared.
    friend bool operator==(const SatelliteRecord& a, const SatelliteRecord& b)
    {
        return a.name == b.name && a.elements == b.elements && a.beaconMHz == b.beaconMHz
            && a.attitudeLat == b.attitudeLat && a.attitudeLon == b.attitudeLon && a.modes == b.modes;
    }
};

/// Writes the entry form: type tag 150, then the 163 bytes of the record, with
/// the beacon before the decay rate.
void WriteSatelliteRecord(stream::ByteWriter& writer, const SatelliteRecord& record);

/// Reads the 163 bytes after the type tag (the caller has read and checked it).
SatelliteRecord ReadSatelliteRecordBody(stream::ByteReader& reader);

/// Reads the type tag (must be 150) and the record.
SatelliteRecord ReadSatelliteRecord(stream::ByteReader& reader);

/// The 60-byte mode block: four modes of 15 bytes each.
void WriteModeBlock(stream::ByteWriter& writer, const std::array<TransponderMode, 4>& modes);
std::array<TransponderMode, 4> ReadModeBlock(stream::ByteReader& reader);

} // namespace tarvik::orbit
