#pragma once

// SatNOGS DB's transmitter list (its public API's "transmitters", as JSON): a
// list of objects with "uuid", "description", "alive", "type",
// "uplink_low", "uplink_high", "downlink_low", "downlink_high" (Hz, or null),
// "mode", "invert", "baud", "norad_cat_id" and "status". Read whole or not at
// all: an entry with a value of the wrong kind makes the list damaged, and
// nothing of it is taken. Qt Core for the JSON.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "orbit/Transmitters.h"

namespace tarvik::orbit::transmitters {

/// One entry of the list.
struct SatnogsTransmitter {
    long catalogueNumber = 0; ///< 0 when the list gives none (null)
    bool alive = true;
    std::string status;       ///< "active", "inactive", "invalid"; empty when not given
    Transmitter transmitter;

    /// Alive and, when the list says, of the status "active".
    bool Active() const { return alive && (status.empty() || status == "active"); }
};

/// The entries of a list's text (UTF-8 JSON: a list, or an object whose
/// "results" is the list, as a paged answer gives it). Texts become the
/// Windows character set. Nothing, with `error` saying where and what, when
/// the text is larger than kMaxTransmitterTextBytes, is no JSON, is cut, holds
/// no entry, or an entry is no object or has a value of the wrong kind or out
/// of range (a frequency below 0 or above 1 THz, a catalogue number outside
/// 1..339999).
std::optional<std::vector<SatnogsTransmitter>> ReadSatnogsTransmitters(std::string_view text, std::string* error);

} // namespace tarvik::orbit::transmitters
