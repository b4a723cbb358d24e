#pragma once

#include <string>

namespace tarvik::shell {
class FrameServices;
}

namespace tarvik::callbook::ui {

class LocationMapWindow;

/// Installs the callbook commands: call search (201), name search (202),
/// address search (230), add call (211) and edit call (215). The frame grays
/// them while a callbook file is missing.
void InstallCallbookCommands(shell::FrameServices& frame);

/// The call search's fallback: looks the key (cut to 6 characters) up in
/// PREFIXES.DAT and opens a location map of its country titled
/// "KEY - Country". Null when the table gives no entry or cannot be read.
LocationMapWindow* ShowCallCountry(shell::FrameServices& frame, const std::string& key);

/// The commands, as the menu runs them (for tests and the toolbar).
void RunCallSearch(shell::FrameServices& frame);
void RunNameSearch(shell::FrameServices& frame, bool address);
void RunAddCall(shell::FrameServices& frame);
void RunEditCall(shell::FrameServices& frame);

} // namespace tarvik::callbook::ui
