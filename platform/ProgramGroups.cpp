/*
 * Carries out bracketed program-group commands by writing desktop menu files. Execute parses the
 * text and picks a method by command name: CreateGroup writes a folder, a .directory file and a
 * .menu file, and AddItem writes a .desktop file whose category ties it to that menu. The active
 * group is shared between calls: CreateGroup and ShowGroup set it on success, and item commands
 * are rejected while it is empty. File names come from Slug, and file writes go through WriteText,
 * which refuses paths that links lead out of the menu folder.
 */
#include "platform/ProgramGroups.h"

#include <cstdlib>
#include <system_error>

#include "stream/FileIO.h"

namespace tarvik::platform {

namespace {

// A bare comma would split the field in ParseShellCommand and a bare ')' would end the command, so
// texts holding these characters go in quotes.
bool NeedsQuotes(std::string_view text)
{
    return text.find_first_of(", []()") != std::string_view::npos;
}

// Escapes a value for one line of a desktop entry. A raw line break would end the value and let
// the rest be read as a key of its own.
std::string EntryValue(std::string_view text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: out += c;
        }
    }
    return out;
}

// Works character by character in one pass, so the '&' of an inserted entity is not escaped again.
std::string XmlText(std::string_view text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

/// One argument of an Exec line, quoted as the desktop-entry rules ask.
std::string ExecArgument(std::string_view argument)
{
    std::string escaped;
    // An empty argument is written as "" because without quotes it would vanish from the line.
    bool quote = argument.empty();
    for (char c : argument) {
        if (std::string_view(" \t\n\"'\\><~|&;$*?#()`").find(c) != std::string_view::npos)
            quote = true;
        // These four characters are also in the list that forces quotes, so the backslash escapes
        // appear only inside a quoted argument.
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            escaped += '\\';
        // A single '%' starts a field code in an Exec line, so it is doubled: 50% off becomes
        // "50%% off", quoted because of the blank.
        if (c == '%')
            escaped += '%';
        escaped += c;
    }
    return quote ? "\"" + escaped + "\"" : escaped;
}

/// Writes a file below one of the menu folders, refusing links that lead out of it.
bool WriteText(const std::filesystem::path& root, const std::filesystem::path& path, const std::string& text,
               std::string& reason)
{
    // Checked before any folder is created, so a path refused here leaves nothing behind on disk.
    if (auto outside = FindLinkOutside(root, path)) {
        reason = *outside;
        return false;
    }
    if (std::string error = CreateFoldersWithin(root, path.parent_path()); !error.empty()) {
        reason = error;
        return false;
    }
    std::string error;
    if (!stream::WriteFileAtomically(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                                     &error)) {
        reason = error;
        return false;
    }
    return true;
}

std::filesystem::path FromEnvironment(const char* variable, const char* fallbackUnderHome)
{
    // A variable that is set but empty counts as unset. Without a usable HOME the fallback lies
    // under the current folder.
    if (const char* value = std::getenv(variable); value && *value)
        return value;
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / fallbackUnderHome;
}

} // namespace

// The arguments are inserted as they are, so the caller quotes each field and joins them with
// commas first: ShowGroup with "My Tools" in quotes gives [ShowGroup("My Tools")].
std::string FormatShellCommand(std::string_view command, std::string_view arguments)
{
    return "[" + std::string(command) + "(" + std::string(arguments) + ")]";
}

std::optional<std::string> QuoteShellField(std::string_view text)
{
    // Text that already has its outer quotes is passed on unchanged. The length check keeps a lone
    // quote from counting as both the opening and the closing one.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
        if (text.substr(1, text.size() - 2).find('"') != std::string_view::npos)
            return std::nullopt;
        return std::string(text);
    }
    // The parser drops each quote it meets and has no escape for one, so a quote inside a field
    // cannot be expressed.
    if (text.find('"') != std::string_view::npos)
        return std::nullopt;
    if (NeedsQuotes(text))
        return "\"" + std::string(text) + "\"";
    return std::string(text);
}

std::optional<ParsedShellCommand> ParseShellCommand(std::string_view text)
{
    if (text.size() < 4 || text.front() != '[' || text.back() != ']')
        return std::nullopt;
    const auto open = text.find('(');
    if (open == std::string_view::npos)
        return std::nullopt;
    ParsedShellCommand parsed;
    parsed.command = std::string(text.substr(1, open - 1));
    if (parsed.command.empty())
        return std::nullopt;
    std::string field;
    bool quoted = false;
    std::size_t i = open + 1;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        // Quotes only switch the mode and are not stored. Between them commas and parentheses are
        // plain text: [AddItem("a,b",c)] gives the fields a,b and c.
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && c == ',') {
            parsed.fields.push_back(field);
            field.clear();
        } else if (!quoted && c == ')') {
            break;
        } else {
            field += c;
        }
    }
    // The loop must have stopped on a ')' that is the last character but one. In [X(a)] it stops
    // at 4, and 4 + 2 is the length 6; running off the end leaves i at the full length and fails
    // as well.
    if (i + 2 != text.size() || quoted)
        return std::nullopt; // no closing parenthesis, or more after the first command
    // Empty parentheses give no fields at all, while a comma always has a field on both sides:
    // (a,) gives "a" and an empty one.
    if (!parsed.fields.empty() || !field.empty())
        parsed.fields.push_back(field);
    return parsed;
}

MenuFolders MenuFolders::ForUser()
{
    const auto data = FromEnvironment("XDG_DATA_HOME", ".local/share");
    const auto config = FromEnvironment("XDG_CONFIG_HOME", ".config");
    return {data / "applications", data / "desktop-directories", config / "menus" / "applications-merged"};
}

DesktopMenuShell::DesktopMenuShell(const DriveMap& drives, MenuFolders folders, Log log)
    : m_drives(drives), m_folders(std::move(folders)), m_log(std::move(log))
{
}

bool DesktopMenuShell::Connect()
{
    // Writes and removes a small file in each folder, so that a menu folder that cannot be written
    // is noticed before the first command. The result of create_directories is not looked at,
    // since the write decides.
    for (const auto& folder : {m_folders.applications, m_folders.desktopDirectories, m_folders.mergedMenus}) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        const auto probe = folder / ".quellor-probe";
        std::string reason;
        if (!WriteText(folder, probe, "", reason))
            return false;
        std::filesystem::remove(probe, ec);
    }
    return true;
}

// The result holds only a-z, 0-9 and '-', so a name cannot bring a path separator or ".." into a
// file name. Runs of other characters become one hyphen and none stays at the ends: "Tarvik Tools
// (2)" gives "tarvik-tools-2". Names that differ only in case or punctuation share one slug, and
// so the same files.
std::string DesktopMenuShell::Slug(std::string_view text)
{
    std::string out;
    for (char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            out += c;
        else if (c >= 'A' && c <= 'Z')
            out += static_cast<char>(c - 'A' + 'a');
        else if (!out.empty() && out.back() != '-')
            out += '-';
    }
    while (!out.empty() && out.back() == '-')
        out.pop_back();
    // A name without an ASCII letter or digit would leave nothing to name the file by. Item names
    // get the same substitute.
    return out.empty() ? "group" : out;
}

std::filesystem::path DesktopMenuShell::GroupFolder(std::string_view groupName) const
{
    return m_folders.applications / ("quellor-" + Slug(groupName));
}

// Tests the three places CreateGroup writes to and returns the first problem found, without
// changing anything on disk. The names built here must stay the same as those in CreateGroup.
std::optional<std::string> DesktopMenuShell::CheckGroup(std::string_view groupName) const
{
    const std::string slug = Slug(groupName);
    if (auto outside = FindLinkOutside(m_folders.applications, GroupFolder(groupName)))
        return outside;
    if (auto outside = FindLinkOutside(m_folders.desktopDirectories,
                                       m_folders.desktopDirectories / ("quellor-" + slug + ".directory")))
        return outside;
    return FindLinkOutside(m_folders.mergedMenus, m_folders.mergedMenus / ("quellor-" + slug + ".menu"));
}

std::filesystem::path DesktopMenuShell::ItemFile(std::string_view groupName, std::string_view itemName) const
{
    return GroupFolder(groupName) / (Slug(itemName) + ".desktop");
}

ShellReply DesktopMenuShell::Execute(std::string_view commandString)
{
    auto parsed = ParseShellCommand(commandString);
    ShellReply reply;
    if (!parsed) {
        reply.reason = "not a command string";
    } else {
        // Upper case makes the command names match in any spelling; the fields keep theirs.
        const std::string name = dos::AsciiUpper(parsed->command);
        if (name == "CREATEGROUP")
            reply = CreateGroup(parsed->fields);
        else if (name == "SHOWGROUP")
            reply = ShowGroup(parsed->fields);
        else if (name == "DELETEITEM" || name == "REPLACEITEM")
            reply = RemoveItem(parsed->fields);
        else if (name == "ADDITEM")
            reply = AddItem(parsed->fields);
        else
            reply.reason = "unknown command " + parsed->command;
    }
    // Rejections from all the commands meet here, so the methods below return a reason and do not
    // log it themselves.
    if (!reply.accepted && m_log)
        m_log("  rejected: " + reply.reason);
    return reply;
}

ShellReply DesktopMenuShell::CreateGroup(const std::vector<std::string>& fields)
{
    if (fields.empty() || fields[0].empty())
        return {false, "CreateGroup needs a group name"};
    const std::string& group = fields[0];
    const std::string slug = Slug(group);
    const std::string shown = dos::Cp1252ToUtf8(group);
    std::string reason;
    if (auto outside = FindLinkOutside(m_folders.applications, GroupFolder(group)))
        return {false, *outside};
    // This folder is what ShowGroup later looks for, and AddItem puts its entries in it. If it is
    // already there, its items stay.
    if (std::string error = CreateFoldersWithin(m_folders.applications, GroupFolder(group)); !error.empty())
        return {false, error};
    std::string directory = "[Desktop Entry]\nType=Directory\nName=" + EntryValue(shown) + "\n";
    if (fields.size() > 1 && !fields[1].empty())
        directory += "X-Quellor-GroupFile=" + EntryValue(dos::Cp1252ToUtf8(fields[1])) + "\n";
    if (!WriteText(m_folders.desktopDirectories, m_folders.desktopDirectories / ("quellor-" + slug + ".directory"),
                   directory, reason))
        return {false, reason};
    // The menu collects its items by category and not by folder, so the category here must be
    // spelt exactly as AddItem writes it. The group name is shown text and needs XML escaping; the
    // slug holds no character that does.
    const std::string menu =
        "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
        " \"http://www.freedesktop.org/standards/menu-spec/menu-1.0.dtd\">\n"
        "<Menu>\n  <Name>Applications</Name>\n  <Menu>\n    <Name>" + XmlText(shown) + "</Name>\n"
        "    <Directory>quellor-" + slug + ".directory</Directory>\n"
        "    <Include><Category>X-Quellor-" + slug + "</Category></Include>\n  </Menu>\n</Menu>\n";
    if (!WriteText(m_folders.mergedMenus, m_folders.mergedMenus / ("quellor-" + slug + ".menu"), menu, reason))
        return {false, reason};
    // Set only after all the files are written, so a failed CreateGroup leaves the former group
    // active.
    m_currentGroup = group;
    return {true, {}};
}

ShellReply DesktopMenuShell::ShowGroup(const std::vector<std::string>& fields)
{
    if (fields.empty() || fields[0].empty())
        return {false, "ShowGroup needs a group name"};
    std::error_code ec;
    // The folder below applications alone decides whether a group exists; the .directory and .menu
    // files are not looked at.
    if (!std::filesystem::is_directory(GroupFolder(fields[0]), ec))
        return {false, "no group " + fields[0]};
    m_currentGroup = fields[0];
    return {true, {}};
}

ShellReply DesktopMenuShell::RemoveItem(const std::vector<std::string>& fields)
{
    if (m_currentGroup.empty())
        return {false, "no group is active"};
    if (fields.empty() || fields[0].empty())
        return {false, "no item name"};
    // Checked first because a linked group folder would make the removal below delete a file
    // outside the menu folder.
    if (auto outside = FindLinkOutside(m_folders.applications, ItemFile(m_currentGroup, fields[0])))
        return {false, *outside};
    std::error_code ec;
    std::filesystem::remove(ItemFile(m_currentGroup, fields[0]), ec); // a missing item is no error
    return {true, {}};
}

std::string DesktopMenuShell::ExecLine(const std::string& commandLine) const
{
    // The program is the longest leading part that names an existing file;
    // what follows the blank after it is its one argument.
    auto isFile = [&](const std::string& text) {
        const auto mapped = m_drives.Resolve(text);
        std::error_code ec;
        return mapped.ok() && std::filesystem::is_regular_file(mapped.path, ec);
    };
    std::string program = commandLine;
    std::string argument;
    if (const auto first = commandLine.find(' '); first != std::string::npos && !isFile(commandLine)) {
        // Split at the first blank for now; this stands when no leading part names an existing
        // file.
        program = commandLine.substr(0, first);
        argument = commandLine.substr(first + 1);
        // Handles program paths that hold blanks. For C:\MY APP\RUN.EXE /S the part C:\MY is no
        // file, so the next blank is tried; C:\MY APP\RUN.EXE is one, and /S is left as the
        // argument.
        for (auto blank = first; blank != std::string::npos; blank = commandLine.find(' ', blank + 1)) {
            if (isFile(commandLine.substr(0, blank))) {
                program = commandLine.substr(0, blank);
                argument = commandLine.substr(blank + 1);
                break;
            }
        }
    }
    auto local = [&](const std::string& text) {
        const auto mapped = m_drives.Resolve(text);
        // Text that does not map to a local path is still used, converted to UTF-8, so a program
        // that cannot be resolved does not stop the item from being made.
        return mapped.ok() ? mapped.path.string() : dos::Cp1252ToUtf8(text);
    };
    const std::string programPath = local(program);
    std::string exec = ExecArgument(programPath);
    // GLib launchers look for the program by the Exec text before its field
    // codes are expanded, so a program whose path holds '%' (written "%%")
    // is never found and the entry does not load; env is found, and runs the
    // program from the expanded line.
    if (programPath.find('%') != std::string::npos)
        exec = "env " + exec;
    // A colon as second character marks a DOS path, which is turned into the local one. Other text
    // is passed as a single argument, so /S /Q ends up in one pair of quotes.
    if (!argument.empty())
        exec += " " + ExecArgument(argument.size() >= 2 && argument[1] == ':' ? local(argument)
                                                                              : dos::Cp1252ToUtf8(argument));
    return exec;
}

ShellReply DesktopMenuShell::AddItem(const std::vector<std::string>& fields)
{
    if (m_currentGroup.empty())
        return {false, "no group is active"};
    if (fields.empty() || fields[0].empty())
        return {false, "AddItem needs a command line"};
    // Trailing fields may be left out of the command; they read as empty.
    auto field = [&](std::size_t i) { return i < fields.size() ? fields[i] : std::string(); };
    std::string name = field(1);
    // An item without a name takes the text after the last backslash: C:\APP\RUN.EXE is shown as
    // RUN.EXE.
    if (name.empty()) {
        const auto slash = fields[0].find_last_of('\\');
        name = slash == std::string::npos ? fields[0] : fields[0].substr(slash + 1);
    }
    const std::string slug = Slug(m_currentGroup);
    // The Exec text is escaped twice, first by the quoting rules for arguments and then as an
    // entry value. One backslash in an argument becomes two in ExecArgument and four in the file.
    std::string entry = "[Desktop Entry]\nType=Application\nVersion=1.0\nName=" + EntryValue(dos::Cp1252ToUtf8(name)) +
                        "\nExec=" + EntryValue(ExecLine(fields[0])) + "\n";
    // A working folder that cannot be resolved is left out, and the item is still added.
    if (const std::string dir = field(6); !dir.empty()) {
        const auto mapped = m_drives.Resolve(dir);
        if (mapped.ok())
            entry += "Path=" + EntryValue(mapped.path.string()) + "\n";
    }
    if (const std::string icon = field(2); !icon.empty()) {
        const auto mapped = m_drives.Resolve(icon);
        const std::string extension = dos::AsciiUpper(mapped.path.extension().string());
        // Only image files are named as icons. An icon field that points to an .EXE gives no Icon
        // line.
        if (mapped.ok() && (extension == ".PNG" || extension == ".SVG" || extension == ".XPM" || extension == ".ICO"))
            entry += "Icon=" + EntryValue(mapped.path.string()) + "\n";
    }
    // The slug is that of the active group, which makes the menu written by CreateGroup pick this
    // item up.
    entry += "Terminal=false\nCategories=X-Quellor-" + slug + ";\n";
    std::string reason;
    // The file name comes from the item's name, so adding the same name again overwrites the
    // earlier entry, and RemoveItem finds it by that name.
    if (!WriteText(m_folders.applications, ItemFile(m_currentGroup, name), entry, reason))
        return {false, reason};
    return {true, {}};
}

} // namespace tarvik::platform
