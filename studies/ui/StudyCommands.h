#pragma once

namespace tarvik::shell {
class FrameServices;
}

namespace tarvik::studies {
struct StudySettings;
}

namespace tarvik::studies::ui {

/// Installs commands 240 to 245: each opens its study dialog over the current
/// study settings and, on OK, a study window with a copy of them. The current
/// settings start at their initial values and live as long as the program.
/// Also registers the study windows' desktop records (159 to 161).
void InstallStudyCommands(shell::FrameServices& frame);

/// Registers the readers and builders of desktop types 159, 160 and 161.
void RegisterStudyDesktopTypes(shell::FrameServices& frame);

/// The current study settings (created with the initial values when missing).
StudySettings& CurrentStudySettings(shell::FrameServices& frame);

/// Runs one study command as the menu does; the window opened, or null when
/// the dialog was cancelled.
class StudyWindow* RunStudyCommand(shell::FrameServices& frame, int command);

} // namespace tarvik::studies::ui
