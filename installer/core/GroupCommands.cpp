/*
 * Turns the script's program groups into shell commands and sends none of them itself. An
 * installed group gives CreateGroup and ShowGroup, then a pair for each installed item that first
 * removes the old item and then adds the new one. ArgumentList collects the text along with the
 * first reason for refusal, and Command passes both on. Unusable text therefore does not stop the
 * building; the caller gets a command marked as refused.
 */
#include "installer/core/GroupCommands.h"

#include <optional>

#include "platform/ProgramGroups.h"

namespace tarvik::installer {

namespace {

constexpr std::uint16_t kShowNormal = 201;
constexpr std::uint16_t kShowMaximized = 202;
constexpr std::uint16_t kShowMinimized = 203;

/// Builds an argument list field by field; the first refusal sticks.
class ArgumentList {
public:
    void Field(const std::string& text, const char* what)
    {
        if (const auto quoted = platform::QuoteShellField(text)) {
            m_text += *quoted;
            return;
        }
        m_text += text; // shown as it would have been sent; a refused command never is
        if (m_refusal.empty())
            m_refusal = std::string("the ") + what + " \"" + text + "\" holds a double quote";
    }
    void Raw(const std::string& text) { m_text += text; }
    void Refuse(const std::string& why)
    {
        if (m_refusal.empty())
            m_refusal = why;
    }

    // A refusal already recorded is kept in preference to the length. Only the arguments are
    // counted, not the command name or brackets: 512 characters pass and 513 are refused.
    ShellCommand Command(const std::string& command) const
    {
        ShellCommand out{command, m_text, m_refusal};
        if (out.refusal.empty() && out.arguments.size() > kArgumentListLimit)
            out.refusal = "the argument list is longer than " + std::to_string(kArgumentListLimit) + " characters";
        return out;
    }

private:
    std::string m_text;
    std::string m_refusal;
};

// Zero becomes an empty argument, which keeps its place between the commas.
std::string Number(int value) { return value != 0 ? std::to_string(value) : std::string(); }

} // namespace

std::string ShellCommand::Text() const
{
    return platform::FormatShellCommand(command, arguments);
}

std::vector<GroupCommands> BuildGroupCommands(const InstallScript& script, const ChosenGroups& chosen,
                                              const PathBases& bases)
{
    std::vector<GroupCommands> out;
    for (const auto& group : script.groups) {
        if (!IsInstalled(group.groupCode, chosen))
            continue;
        GroupCommands commands;
        // A group shown maximized is the one case in which the main window stays as it is.
        commands.minimizeMainWindow = group.showCode != kShowMaximized;

        ArgumentList create;
        create.Field(group.name, "group name");
        if (!group.file.empty()) {
            create.Raw(",");
            create.Field(group.file, "group file");
        }
        commands.commands.push_back(create.Command("CreateGroup"));

        ArgumentList show;
        show.Field(group.name, "group name");
        // Codes 201, 202 and 203 are sent as 1, 2 and 3; with another code the argument is left
        // out.
        if (group.showCode == kShowNormal)
            show.Raw(",1");
        else if (group.showCode == kShowMaximized)
            show.Raw(",2");
        else if (group.showCode == kShowMinimized)
            show.Raw(",3");
        commands.commands.push_back(show.Command("ShowGroup"));

        for (const auto& item : group.items) {
            if (!IsInstalled(item.groupCode, chosen, kItemGroupAlways))
                continue;
            ArgumentList add;
            // Composes one path of the item. One that is too long is recorded as a refusal in add
            // and gives an empty string, so the rest of the command can still be built.
            auto composed = [&](int kind, const std::string& text, const char* what) {
                auto path = ComposePathWithin(kValuePathLimit, kind, bases, {}, text);
                if (!path) {
                    add.Refuse(std::string("the ") + what + " is longer than " + std::to_string(kValuePathLimit) +
                               " characters");
                    return std::string();
                }
                return *path;
            };
            std::string program = composed(item.programBaseCode - kProgramBase, item.programPath, "program path");
            const std::string argument = composed(item.argumentBaseCode - kArgumentBase, item.argumentPath, "argument");
            // Tests the script's own text, not the composed one, so an item without an argument
            // gets none whatever its base code composes to.
            if (!item.argumentPath.empty())
                program += " " + argument;
            std::string workingDirectory =
                composed(item.workingDirectoryBaseCode - kDestinationBase, item.workingDirectory, "working directory");
            // A root such as "C:\" has exactly three characters and must keep its backslash.
            if (workingDirectory.size() > 3)
                workingDirectory = StripTrailingBackslashes(workingDirectory);
            const std::string icon = composed(item.iconBaseCode - kIconBase, item.iconPath, "icon path");
            const std::string itemName = item.title.empty() ? item.name : item.title;

            ArgumentList remove;
            remove.Field(itemName, "item name");
            // Program Manager's ReplaceItem remembers the place of the item it removes and gives
            // it to the next AddItem. An item with its own position needs only DeleteItem.
            ShellCommand removeCommand = remove.Command(item.x > 0 || item.y > 0 ? "DeleteItem" : "ReplaceItem");

            // The program and its argument share one quoted field, which the shell takes as the
            // command line.
            add.Field(program, "program path");
            add.Raw(",");
            add.Field(itemName, "item name");
            add.Raw(",");
            add.Field(icon, "icon path");
            // Icon index 2 with x and y both 0 gives ",2,,,", which leaves the position to the
            // shell.
            add.Raw("," + Number(item.iconIndex) + "," + Number(item.x) + "," + Number(item.y) + ",");
            add.Field(workingDirectory, "working directory");
            add.Raw("," + Number(item.hotKey));
            if (item.minimize)
                add.Raw(",1");
            ShellCommand addCommand = add.Command("AddItem");
            // Sending only the removal would take away an existing item and put nothing in its
            // place.
            if (!addCommand.refusal.empty() && removeCommand.refusal.empty())
                removeCommand.refusal = addCommand.refusal; // neither half of a refused item is sent
            commands.commands.push_back(removeCommand);
            commands.commands.push_back(addCommand);
        }
        out.push_back(std::move(commands));
    }
    return out;
}

} // namespace tarvik::installer
