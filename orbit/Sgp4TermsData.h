#pragma once

namespace tarvik::orbit {

/// What an element set carries for SGP4 beyond the record's elements, and
/// what SATELLIT.DAT has no room for: kept in the companion file beside it
/// (Sgp4Companion.h).
struct Sgp4Terms {
    long catalogueNumber = 0;  ///< 1..339999; 0 when the set gave none
    double bstar = 0;          ///< B*, 1 / Earth radii
    double meanMotionDot = 0;  ///< rev/day², the two-line field as printed
    double meanMotionDdot = 0; ///< rev/day³, the two-line field as printed

    friend bool operator==(const Sgp4Terms&, const Sgp4Terms&) = default;
};

/// The highest catalogue number five characters can hold: Z9999.
inline constexpr long kMaxCatalogueNumber = 339999;

} // namespace tarvik::orbit
