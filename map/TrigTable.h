#pragma once

#include <array>
#include <cmath>
#include <cstddef>

namespace tarvik::map {

/// Sine and cosine at 629 angles a_k = -pi + 0.01 k (k = 0..628). The maps
/// look angles up here instead of calling the exact functions, and their
/// pictures carry the table's 0.01 rad quantisation.
class TrigTable {
public:
    static constexpr std::size_t kSize = 629;
    static constexpr int kOffset = 314;

    TrigTable();

    /// A table that answers CosT, SinT and MercatorT with the exact functions
    /// (smooth coastlines); CosAt and SinAt still read the table.
    static TrigTable Exact();
    bool IsExact() const { return m_exact; }

    /// Index of angle t (radians, -pi..pi): Round(100 t) + 314, halves away
    /// from zero. Angles outside that range are held to the table's ends.
    static std::size_t IndexOf(double t)
    {
        if (!(t > -4.0)) // also catches NaN
            return 0;
        if (t > 4.0)
            return kSize - 1;
        const double v = 100.0 * t;
        const long k = long(v >= 0 ? v + 0.5 : v - 0.5) + kOffset; // RoundAway
        if (k < 0)
            return 0;
        if (k >= long(kSize))
            return kSize - 1;
        return std::size_t(k);
    }

    double CosT(double t) const { return m_exact ? std::cos(t) : m_cos[IndexOf(t)]; }
    double SinT(double t) const { return m_exact ? std::sin(t) : m_sin[IndexOf(t)]; }
    double CosAt(std::size_t k) const { return m_cos[k]; }
    double SinAt(std::size_t k) const { return m_sin[k]; }
    /// atanh(sinT(t)), the Mercator ordinate of the table's latitude, by the
    /// same index: 0.5 ln((1 + |s|) / (1 - |s|)) with the sign of s.
    double MercatorT(double t) const { return m_exact ? ExactMercator(t) : m_mercator[IndexOf(t)]; }

private:
    static double ExactMercator(double t);

    bool m_exact = false;
    std::array<double, kSize> m_cos{};
    std::array<double, kSize> m_sin{};
    std::array<double, kSize> m_mercator{};
};

/// Builds the tables (once, at start-up).
TrigTable BuildTrigTables();

/// Round half away from zero, the rounding of every map computation.
inline long RoundAway(double value)
{
    return long(value >= 0 ? value + 0.5 : value - 0.5);
}

} // namespace tarvik::map
