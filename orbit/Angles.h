#pragma once

namespace tarvik::orbit {

inline constexpr double kDegToRad = 0.0174532925199;
inline constexpr double kRadToDeg = 57.2957795132;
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
