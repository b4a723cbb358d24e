#pragma once

// What the satellite selection dialog asks of the tracking windows: its
// buttons 105 to 109 (map windows), 115 (text trackers) and 110 (add to the
// last active map), and the criteria command's use of the active map's
// tracking station. The map windows' library fills these in at start;
// a button whose hook is empty stays grayed.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "orbit/SatelliteRecord.h"
#include "orbit/StationInfo.h"

namespace tarvik::shell {
struct ShellState;
}

namespace tarvik::orbit::ui {

struct SelectionWindowHooks {
    /// Opens map windows of projection 1 (Mercator) to 5 (orthographic) for
    /// the selected satellites: one window for all when oneWindow, else one
    /// per satellite. The first record is already the active satellite.
    std::function<void(int projection, const std::vector<SatelliteRecord>& satellites, bool oneWindow)> openMaps;
    /// Opens text tracking windows for the selected satellites, likewise.
    std::function<void(const std::vector<SatelliteRecord>& satellites, bool oneWindow)> openTextTrackers;
    /// Adds the selected satellites to the map window that was active last and
    /// repaints it.
    std::function<void(const std::vector<SatelliteRecord>& satellites)> addToMap;
    /// Whether there is a map window that "&Add to map" would add to.
    std::function<bool()> hasLastMap;
    /// When a tracking map window is active: its selected tracking station
    /// (latitude, longitude, height), which replaces the user's station for
    /// the criteria and the visibility marks of command 265.
    std::function<std::optional<StationInfo>()> activeMapStation;
};

/// The program's one set of hooks, kept in the shell-wide state and made on
/// first use (whichever library is installed first).
SelectionWindowHooks& SelectionHooks(shell::ShellState& state);

} // namespace tarvik::orbit::ui
