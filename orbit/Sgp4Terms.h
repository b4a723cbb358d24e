#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "orbit/SatelliteRecord.h"
#include "orbit/Sgp4.h"

namespace tarvik::orbit {

/// A catalogue number field of a two-line set (columns 3 to 7): five digits
/// (blanks before them allowed), or an Alpha-5 number, a letter for the
/// ten-thousands from A = 10 to Z = 33 without I and O, then four digits
/// (A0000 = 100,000, Z9999 = 339,999). Lower-case letters, I, O and anything
/// else give nothing.
std::optional<long> ParseCatalogueNumber(std::string_view field);

/// The five-character form: digits up to 99,999 (with leading zeros), Alpha-5
/// above; nothing beyond Z9999 or below 0.
std::optional<std::string> FormatCatalogueNumber(long number);

/// A two-line field with an implied decimal point and exponent, as B* and the
/// second derivative print: " 28098-4" is 0.28098e-4, "-11606-4" is
/// -0.11606e-4, " 00000+0" and blanks are 0.
std::optional<double> ParseImpliedExponent(std::string_view field);

/// The catalogue number, the two derivatives and B* of line 1 of a set, by
/// their columns. Nothing when a field does not parse.
std::optional<Sgp4Terms> ReadTwoLineSgp4Terms(std::string_view line1);

/// The mean elements SGP4 starts from: the record's elements with the terms.
/// The epoch year is widened by the two-line convention (57..99 → 19xx).
Sgp4MeanElements MakeSgp4Elements(const KeplerElements& elements, const Sgp4Terms& terms);

} // namespace tarvik::orbit
