#pragma once

// The orbit model preference: "Orbit model: as specified (J2)" and
// "SGP4/SDP4" in the Satellites menu, kept in TARVIK.INI as "OrbitModel".

#include <string_view>

#include "orbit/OrbitModel.h"

namespace tarvik::shell {
class FrameServices;
}

namespace tarvik::orbit::ui {

/// The settings key and its two values.
inline constexpr std::string_view kOrbitModelKey = "OrbitModel";
inline constexpr std::string_view kOrbitModelJ2Value = "J2";
inline constexpr std::string_view kOrbitModelSgp4Value = "SGP4";

/// "SGP4" (any case, blanks around ignored) is SGP4/SDP4; anything else,
/// a missing key included, is the J2 model.
OrbitModelKind OrbitModelFromSetting(std::string_view value);

/// Reads the preference from TARVIK.INI into the frame's state and installs
/// the two commands: each sets the preference, writes it to TARVIK.INI and
/// switches the models of every open map window and text tracker.
void InstallOrbitModelCommands(shell::FrameServices& frame);

} // namespace tarvik::orbit::ui
