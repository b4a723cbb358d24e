#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "orbit/SatelliteRecord.h"

namespace tarvik::orbit {

/// Text of the message shown for a rejected element set. Its caption is
/// InvalidElementCaption(name).
inline constexpr std::string_view kInvalidElementText =
    "There was an error due to an invalid element value.\r\nThe satellite is beeing ignored.";

/// "Satellite: " followed by the normalised name.
std::string InvalidElementCaption(const std::string& name);

/// The real conversion shared by the element files and the elements dialog:
/// leading blanks are skipped, then an optional sign, digits with an optional
/// decimal point (a leading "." as in ".00012345" is accepted) and an optional
/// exponent. Anything left after the number, or no digits at all, gives
/// nothing.
std::optional<double> ParseElementNumber(std::string_view text);

/// Trailing blanks removed, the first character in upper case, every further
/// A..Z in lower case ("AO-10" becomes "Ao-10"), cut to 30 characters.
std::string NormaliseSatelliteName(std::string_view raw);

/// The import ranges (inclusive): epoch 0..999999, the four angles -361..361,
/// eccentricity 0..0.9999, mean motion 0..100, decay rate -1..1, epoch
/// revolution 0..99999.
bool ElementsInRange(const KeplerElements& elements);

/// One element set as a reader found it in a file.
struct ElementSetReading {
    std::string name;         ///< normalised
    KeplerElements elements;  ///< meaningful only when valid
    bool valid = false;
    /// An invalid set is reported to the user (the error message) only when
    /// this is set; the two-line reader drops sets whose first line does not
    /// begin with "1" silently.
    bool reportIfInvalid = true;
    /// B*, the derivatives and the catalogue number, when the set gave them.
    std::optional<Sgp4Terms> sgp4;
};

/// A fresh record for an imported or typed set: no beacon, no attitude
/// (1000/1000), all four modes switched off.
SatelliteRecord NewElementRecord(const std::string& name, const KeplerElements& elements);

/// The elements dialog's epoch: the year modulo 100 in the thousands plus the
/// day (1996 and 123.5 give 96123.5, 2001 gives 1123.5).
double DialogEpoch(int year, double day);

/// The texts of the Keplerian Elements dialog's fields.
struct ElementFieldTexts {
    std::string name, year, day, meanAnomaly, meanMotion, inclination, eccentricity,
        argPerigee, raan, epochRev, decayRate;
};

/// Checks and converts the dialog fields: the year as an integer 0..9999, the
/// day as a real 0..366, the other fields with the import ranges. The result
/// has the normalised name; nothing when any field is bad (the caller shows
/// the error message with that name).
std::optional<SatelliteRecord> ElementsFromDialog(const ElementFieldTexts& fields);

} // namespace tarvik::orbit
