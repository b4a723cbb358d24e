#include "stream/Real48.h"

#include <cmath>

namespace tarvik::stream {

namespace {
constexpr int kBias = 129;
constexpr double kFractionScale = 549755813888.0; // 2^39
} // namespace

double Real48Max()
{
    return std::ldexp(2.0 - std::ldexp(1.0, -39), 255 - kBias);
}

double DecodeReal48(const std::uint8_t* bytes)
{
    const int exponent = bytes[0];
    if (exponent == 0)
        return 0.0;
    std::uint64_t fraction = 0;
    for (int i = 5; i >= 1; --i)
        fraction = (fraction << 8) | bytes[i];
    const bool negative = (fraction >> 39) & 1;
    fraction &= (std::uint64_t{1} << 39) - 1;
    const double magnitude = std::ldexp(1.0 + static_cast<double>(fraction) / kFractionScale, exponent - kBias);
    return negative ? -magnitude : magnitude;
}

std::optional<Real48Bytes> EncodeReal48(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    Real48Bytes out{};
    if (value == 0.0)
        return out;
    const bool negative = value < 0;
    int exp2 = 0;
    const double mantissa = std::frexp(std::fabs(value), &exp2); // [0.5, 1)
    // value = (1 + f) * 2^(exp2 - 1), f in [0, 1)
    int exponent = exp2 - 1 + kBias;
    double f = mantissa * 2.0 - 1.0;
    auto fraction = static_cast<std::uint64_t>(std::floor(f * kFractionScale + 0.5));
    if (fraction >= (std::uint64_t{1} << 39)) {
        fraction = 0;
        ++exponent;
    }
    if (exponent < 1)
        return out;
    if (exponent > 255)
        return std::nullopt;
    if (negative)
        fraction |= std::uint64_t{1} << 39;
    out[0] = static_cast<std::uint8_t>(exponent);
    for (int i = 1; i <= 5; ++i) {
        out[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(fraction & 0xFF);
        fraction >>= 8;
    }
    return out;
}

} // namespace tarvik::stream
