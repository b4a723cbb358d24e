#pragma once

namespace tarvik::shell {
class FrameServices;
}

namespace tarvik::orbit::ui {

/// Installs command 285 "Mutual &visibility with another station..." (the
/// satellite schedule menu): the mutual visibility report of the active
/// satellite for the home station and another station, in a report window.
/// Grayed while there is no active satellite.
void InstallMutualVisibilityCommand(shell::FrameServices& frame);

/// The command itself: the dialog, then the report.
void RunMutualVisibility(shell::FrameServices& frame);

} // namespace tarvik::orbit::ui
