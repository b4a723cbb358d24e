#pragma once

// The study settings: one record shared by the four study dialogs and copied
// into every study window. Its 110-byte form is part of the desktop file.

#include <cstddef>
#include <cstdint>
#include <span>

#include "stream/ByteReader.h"
#include "stream/ByteWriter.h"
#include "stream/Result.h"

namespace tarvik::studies {

inline constexpr std::size_t kStudySettingsSize = 110;

/// Offsets of the stored record (Real48 reals, 16-bit words).
namespace settings_offset {
inline constexpr std::size_t kTilt = 0;
inline constexpr std::size_t kFrequency = 6;
inline constexpr std::size_t kEndFrequency = 12;
inline constexpr std::size_t kArmLength = 18;
inline constexpr std::size_t kEndArmLength = 24;
inline constexpr std::size_t kDiameter = 30;
inline constexpr std::size_t kTxHeight = 36;
inline constexpr std::size_t kRxHeight = 42;
inline constexpr std::size_t kTxGain = 48;
inline constexpr std::size_t kUnused1 = 54;
inline constexpr std::size_t kTxPower = 60;
inline constexpr std::size_t kRefractionGradient = 66;
inline constexpr std::size_t kPermittivity = 72;
inline constexpr std::size_t kConductivity = 78;
inline constexpr std::size_t kTick1 = 84;
inline constexpr std::size_t kTick2 = 90;
inline constexpr std::size_t kTick3 = 96;
inline constexpr std::size_t kHiddenLines = 102;
inline constexpr std::size_t kUnusedWord = 104;
inline constexpr std::size_t kVertical = 106;
inline constexpr std::size_t kRefraction = 108;
} // namespace settings_offset

struct StudySettings {
    double tilt = 20;            ///< diagram view tilt, degrees
    double frequency = 30;       ///< MHz (start frequency of the fixed-length study)
    double endFrequency = 3;     ///< MHz, fixed-length study
    double armLength = 7;        ///< m, one arm; start arm length; start distance in km (propagation)
    double endArmLength = 40;    ///< m, variable-length study; stop distance in km (propagation)
    double diameter = 2;         ///< cm
    double txHeight = 3;         ///< m above sea level
    double rxHeight = 30;        ///< m above sea level
    double txGain = 5;           ///< dBiso
    double unused1 = 5;
    double txPower = 0.3;        ///< kW
    double refractionGradient = -0.004; ///< dN/dh, N-units per metre
    double permittivity = 80;    ///< relative
    double conductivity = 4;     ///< S/m
    double tick1 = 2;            ///< gain plot dB; attenuation-factor plot
    double tick2 = 50;           ///< resistance plot ohm; field-strength plot dB
    double tick3 = 400;          ///< reactance plot ohm
    std::uint16_t hiddenLines = 1; ///< 1 remove hidden lines, 0 wire frame
    std::uint16_t unusedWord = 0;
    std::uint16_t vertical = 1;    ///< TX polarisation: 1 vertical, 0 horizontal
    std::uint16_t refraction = 0;  ///< 1 consider atmospheric refraction

    bool operator==(const StudySettings&) const = default;

    /// Writes the 110 bytes. A real beyond the Real48 range throws StreamError.
    void Write(stream::ByteWriter& writer) const;
    /// Reads 110 bytes; a cut record throws StreamError at the field.
    static StudySettings Read(stream::ByteReader& reader);
};

/// The record from exactly 110 bytes, or the error that names the field.
stream::Result<StudySettings> ParseStudySettings(std::span<const std::uint8_t> bytes);

} // namespace tarvik::studies
