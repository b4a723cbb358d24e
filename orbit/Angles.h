#pragma once

#include <numbers>

namespace tarvik::orbit {

/// Degrees to radians and back, as exact as a double holds them.
inline constexpr double kDegToRad = std::numbers::pi / 180.0;
inline constexpr double kRadToDeg = 180.0 / std::numbers::pi;
/// The short factors the orbit computations have always used (twelve
/// decimals). The satellite states, the sub-satellite points, the schedules and
/// the distances of the reports, and the references the tests compare them
/// with, are computed with these: keep them where those results must stay the
/// same to the last digit.
inline constexpr double kShortDegToRad = 0.0174532925199;
inline constexpr double kShortRadToDeg = 57.2957795132;
inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kTwoPi = 2.0 * kPi;

/// arcsin in radians by arctan(x / √(1 − x²)); ±1 give ±π/2. Values beyond ±1
/// (only reachable through rounding) are clamped to ±π/2.
double ArcSin(double x);

/// arccos in radians: 0 → π/2, ±1 → 0 or π, arctan(√(1 − x²) / x) (+π for
/// x < 0) between. |x| > 1 gives the marker value 10, not an angle.
double ArcCos(double x);

/// The angle of the vector (x, y) in [0, 2π), radians.
double AngleOfXY(double x, double y);

} // namespace tarvik::orbit
