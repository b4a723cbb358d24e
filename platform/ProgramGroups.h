#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DosPaths.h"

namespace tarvik::platform {

/// "[Command(arguments)]", the form the shell's execute conversation takes.
std::string FormatShellCommand(std::string_view command, std::string_view arguments);

/// A text field made safe for an argument list: a text that holds a comma,
/// blank, bracket or parenthesis is enclosed in double quotes; one already
/// enclosed is kept. Nothing when the text holds a double quote of its own,
/// which could end one command and start another.
std::optional<std::string> QuoteShellField(std::string_view text);

/// One command string taken apart: "[AddItem(a,"b c",,d)]" gives AddItem and
/// the fields a, b c, (empty), d. Nothing when the text is not one command.
struct ParsedShellCommand {
    std::string command;
    std::vector<std::string> fields;
};
std::optional<ParsedShellCommand> ParseShellCommand(std::string_view text);

/// Where the menu entries go: the user's applications folder, the folder of
/// menu directory entries and the merged-menu folder of the freedesktop menus.
struct MenuFolders {
    std::filesystem::path applications;      ///< e.g. ~/.local/share/applications
    std::filesystem::path desktopDirectories; ///< e.g. ~/.local/share/desktop-directories
    std::filesystem::path mergedMenus;        ///< e.g. ~/.config/menus/applications-merged

    /// From $XDG_DATA_HOME and $XDG_CONFIG_HOME, or their defaults under $HOME.
    static MenuFolders ForUser();
};

/// The shell's reply to one command.
struct ShellReply {
    bool accepted = false;
    std::string reason; ///< why a command was refused
};

/// Carries out the shell commands of a program-group conversation as
/// freedesktop menu entries: a menu folder per group (a folder of desktop
/// entries, a directory entry and a merged menu), one desktop entry per item
/// with its program, arguments, working directory and icon. DOS paths in the
/// commands are mapped through the drive map. The reason of every refused
/// command is logged (the caller logs the commands themselves, in order).
class DesktopMenuShell {
public:
    using Log = std::function<void(const std::string& line)>;

    DesktopMenuShell(const DriveMap& drives, MenuFolders folders, Log log);

    /// Creates the folders; false when they cannot be written (no shell).
    bool Connect();

    ShellReply Execute(std::string_view commandString);

    /// The folder of desktop entries of a group name as the commands give it.
    std::filesystem::path GroupFolder(std::string_view groupName) const;
    /// Nothing when the files of a group stay inside the menu folders; else
    /// why not (a symbolic link planted there leads out).
    std::optional<std::string> CheckGroup(std::string_view groupName) const;
    /// The desktop-entry file of an item of a group.
    std::filesystem::path ItemFile(std::string_view groupName, std::string_view itemName) const;

    /// A lower-case file-name part made of letters, digits and '-'.
    static std::string Slug(std::string_view text);

private:
    ShellReply CreateGroup(const std::vector<std::string>& fields);
    ShellReply ShowGroup(const std::vector<std::string>& fields);
    ShellReply RemoveItem(const std::vector<std::string>& fields);
    ShellReply AddItem(const std::vector<std::string>& fields);
    std::string ExecLine(const std::string& commandLine) const;

    const DriveMap& m_drives;
    MenuFolders m_folders;
    Log m_log;
    std::string m_currentGroup;
};

} // namespace tarvik::platform
