#pragma once

#include <cmath>

namespace tarvik::orbit {

/// A plain three-vector of the orbit code (km or unit vectors).
struct Vec3 {
    double x = 0;
    double y = 0;
    double z = 0;

    friend bool operator==(const Vec3&, const Vec3&) = default;
};

inline double Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline double Length(const Vec3& a) { return std::sqrt(Dot(a, a)); }

} // namespace tarvik::orbit
