#pragma once

// The table through which the windows libraries of the other subsystems
// install the frame commands they carry out. The frame owns one registry and
// hands it out through FrameServices::Commands(). Each subsystem's ui library
// offers one install function, e.g.
//     void InstallElementCommands(shell::FrameServices& frame);
// which the program calls once at start (app/InstallSubsystems.cpp, one
// line per subsystem). A command with no installed handler stays in the menu
// and does nothing.

#include <functional>
#include <map>

namespace tarvik::shell {

struct CommandHandler {
    /// Carries out the command. Pause tracking and set the help context
    /// (DialogScope) around any dialog it opens.
    std::function<void()> run;
    /// Asked whenever the menus are brought up to date; empty = enabled.
    std::function<bool()> enabled;
    /// For check-mark items; empty = no check mark from this handler.
    std::function<bool()> checked;
};

class CommandRegistry {
public:
    /// Installs or replaces the handler of a command number.
    void Install(int id, CommandHandler handler);
    void Remove(int id);
    /// Null when no handler is installed.
    const CommandHandler* Find(int id) const;

private:
    std::map<int, CommandHandler> m_handlers;
};

} // namespace tarvik::shell
