#pragma once

#include <functional>
#include <span>
#include <vector>

#include "orbit/SatelliteRecord.h"

namespace tarvik::shell {
class FrameServices;
}

namespace tarvik::map::ui {

class DateDialog;
class MapWindow;
class TextTrackerWindow;

/// The most satellites one selection puts into tracking windows.
inline constexpr std::size_t kSelectionWindowLimit = 2000;

/// Opening more windows than this at once (one per selected satellite) is
/// asked about first.
inline constexpr std::size_t kAskBeforeOpeningWindows = 36;

/// Installs the text panel and time zones of new map windows, the set-date
/// dialog of every map window and text tracker (232), the frame command
/// "&Text tracking" (261), and the window buttons of the satellite selection
/// dialog.
void InstallTrackerCommands(shell::FrameServices& frame);

/// A text tracker for the satellites (the first is the primary).
TextTrackerWindow* OpenTextTracker(shell::FrameServices& frame, std::span<const orbit::SatelliteRecord> satellites);

/// The selection dialog's buttons: map windows of projection 1..5 or text
/// trackers for the selected satellites, in one window for all of them or one
/// window per satellite. At most the first 2000 selected are taken.
void OpenSelectedMaps(shell::FrameServices& frame, int projection,
                      const std::vector<orbit::SatelliteRecord>& satellites, bool oneWindow);
void OpenSelectedTextTrackers(shell::FrameServices& frame, const std::vector<orbit::SatelliteRecord>& satellites,
                              bool oneWindow);

/// The map window (or text tracker) that was active last, or null.
MapWindow* LastActiveMap(shell::FrameServices& frame);
/// "&Add to map": the satellites go to the map that was active last, which is
/// repainted after the last one. False when there is no such map.
bool AddSelectedToLastMap(shell::FrameServices& frame, const std::vector<orbit::SatelliteRecord>& satellites);

/// Command 232 on a window: the dialog preset from its clock; on OK the
/// clock is paused and takes the six values. `run` shows the dialog and
/// returns true for OK (the modal dialog by default).
bool SetWindowDate(MapWindow& window, const std::function<bool(DateDialog&)>& run = {});

} // namespace tarvik::map::ui
