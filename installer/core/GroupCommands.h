#pragma once

#include <string>
#include <vector>

#include "installer/core/CopyDecision.h"
#include "installer/core/InstallScript.h"
#include "installer/core/ScriptPaths.h"

namespace tarvik::installer {

/// Longest argument list of one shell command.
inline constexpr std::size_t kArgumentListLimit = 512;

/// One command for the shell's execute conversation. When `refusal` is set the
/// command is not sent: a text held a double quote, a path was too long, or
/// the argument list exceeded its limit.
struct ShellCommand {
    std::string command;
    std::string arguments;
    std::string refusal;
    std::string Text() const; ///< "[command(arguments)]"
};

/// The commands of one group, and whether the full-screen window is to be
/// minimized first so that the shell can be seen.
struct GroupCommands {
    bool minimizeMainWindow = false;
    std::vector<ShellCommand> commands;
};

/// The commands for every group of the script whose group code is installed,
/// with the items of chosen groups, in stored order.
std::vector<GroupCommands> BuildGroupCommands(const InstallScript& script, const ChosenGroups& chosen,
                                              const PathBases& bases);

} // namespace tarvik::installer
