#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace tarvik::stream {

/// The 6-byte real of the binary files: byte 0 is the exponent biased by 129
/// (0 means the value 0), bytes 1-5 a 39-bit fraction, little-endian, with the
/// sign in the top bit of byte 5.
using Real48Bytes = std::array<std::uint8_t, 6>;

inline constexpr std::size_t kReal48Size = 6;

/// Largest magnitude a Real48 holds (exponent byte 255, all fraction bits set).
double Real48Max();

double DecodeReal48(const std::uint8_t* bytes);
inline double DecodeReal48(const Real48Bytes& bytes) { return DecodeReal48(bytes.data()); }

/// Rounds the fraction to 39 bits (half away from zero). Values too small for an
/// exponent byte of 1 become zero. Returns nothing for values too large, infinities
/// and NaN.
std::optional<Real48Bytes> EncodeReal48(double value);

} // namespace tarvik::stream
