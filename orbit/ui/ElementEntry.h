#pragma once

// Filling the Keplerian Elements dialog from a record. Plain C++; turning the
// fields back into a record is orbit::ElementsFromDialog.

#include <array>
#include <cstddef>
#include <string>

#include "orbit/ElementImport.h"
#include "orbit/SatelliteRecord.h"

namespace tarvik::orbit::ui {

inline constexpr std::size_t kElementFieldCount = 11;

/// The dialog's fields in the order of its table, with their control numbers.
struct ElementFieldControl {
    int id;
    const char* label;
    std::string ElementFieldTexts::*text;
};
extern const std::array<ElementFieldControl, kElementFieldCount> kElementFieldControls;

/// The fields for an existing record: the year with four digits (the epoch
/// year widened by the two-line convention, or currentYear when the record
/// has no epoch), the day, angles, mean motion and eccentricity with 8
/// decimals, the revolution number with none, the decay rate in scientific
/// notation.
ElementFieldTexts FormatElementFields(const SatelliteRecord& record, int currentYear);

/// Scientific notation at least 9 characters wide (" 1.23E-04") with as many
/// digits as the value needs to read back unchanged.
std::string FormatDecayRate(double value);

/// The stored record for a valid dialog: the typed element set with the
/// beacon, attitude and modes of carryOver (the edited satellite's, or a new
/// record's defaults).
SatelliteRecord WithCarriedOver(const SatelliteRecord& typed, const SatelliteRecord& carryOver);

} // namespace tarvik::orbit::ui
