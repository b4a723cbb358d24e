/*
 * Checks the way from a script's program groups to the entries of a desktop menu, in two halves
 * that meet at the command string. BuildGroupCommands turns group entries into bracketed commands
 * with DOS paths, which are compared as text without a shell. DesktopMenuShell takes such strings,
 * parses them and writes files into the user's menu folders, with a DriveMap turning DOS paths
 * into host paths. A shell is connected first, then a group is created, and only then are items
 * added, because AddItem carries no group name. The tests that write files use temporary homes of
 * their own.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <sys/stat.h>
#include <thread>

#include "installer/core/GroupCommands.h"
#include "platform/ProgramGroups.h"
#include "tests/support/TestSupport.h"

using namespace tarvik::installer;
namespace platform = tarvik::platform;
namespace fs = std::filesystem;

namespace {

// The order is target, Windows, system and source directory. All four are strings, so two swapped
// ones would still compile and only show up as wrong paths.
const PathBases kBases{"C:\\APP", "C:\\WINDOWS", "C:\\WINDOWS\\SYSTEM", "A:\\"};

// The program doubles as the icon, so its path appears twice in the expected AddItem strings.
// Everything else keeps its default, which stands for "not given in the script".
ProgramItem Item(const std::string& name, const std::string& program)
{
    ProgramItem item;
    item.name = name;
    item.programPath = program;
    item.iconPath = program;
    return item;
}

// Marks refused commands with a prefix, so that a refusal cannot pass as the plain text a test
// expects.
std::vector<std::string> Texts(const GroupCommands& group)
{
    std::vector<std::string> out;
    for (const auto& c : group.commands)
        out.push_back(c.refusal.empty() ? c.Text() : "refused " + c.Text());
    return out;
}

} // namespace

TEST(GroupCommands, CommandStringsForTheEdgeCases)
{
    InstallScript script;
    GroupEntry plain;
    plain.name = "App";
    // The code reaches the command as its last digit: 201 gives ShowGroup(App,1), and 202 below
    // gives 2.
    plain.showCode = 201;
    plain.items = {Item("App", "APP.EXE")}; // no position, no icon index, no hot key
    ProgramItem placed = Item("Tool", "TOOL.EXE");
    // The title takes the place of the name: "Tool" itself appears in no command. Its blank and
    // parentheses force the quotes.
    placed.title = "Tool (big)";
    placed.x = 10;
    placed.y = 20;
    placed.iconIndex = 2;
    placed.hotKey = 1601;
    placed.minimize = 1;
    // Composed to C:\APP\DATA.TXT and put behind the program in the same field. The blank between
    // them is why that field is quoted.
    placed.argumentPath = "DATA.TXT";
    placed.argumentBaseCode = kArgumentBase; // in the target
    plain.items.push_back(placed);
    ProgramItem optional = Item("Later", "LATER.EXE");
    optional.groupCode = 712; // optional group 2, not chosen below
    plain.items.push_back(optional);

    GroupEntry withFile;
    withFile.name = "Ham Radio";
    withFile.file = "HAM.GRP";
    withFile.showCode = 202;
    GroupEntry notChosen;
    notChosen.name = "Extras";
    notChosen.groupCode = 212;
    script.groups = {plain, withFile, notChosen};

    // The second flag is false. That drops the item with code 712 from inside its group, and the
    // group with code 212 as a whole, so two of the three groups remain.
    const auto groups = BuildGroupCommands(script, {true, false, true}, kBases);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_TRUE(groups[0].minimizeMainWindow);
    // The AddItem fields are command line, title, icon file, icon index, x, y, folder, hot key and
    // minimize flag. App has no index, position or hot key, which leaves three empty fields before
    // the folder and one after it; the placed item fills all nine. App is announced by
    // ReplaceItem, the item with a position of its own by DeleteItem.
    EXPECT_EQ(Texts(groups[0]),
              (std::vector<std::string>{
                  "[CreateGroup(App)]",
                  "[ShowGroup(App,1)]",
                  "[ReplaceItem(App)]",
                  "[AddItem(C:\\APP\\APP.EXE,App,C:\\APP\\APP.EXE,,,,C:\\APP,)]",
                  "[DeleteItem(\"Tool (big)\")]",
                  "[AddItem(\"C:\\APP\\TOOL.EXE C:\\APP\\DATA.TXT\",\"Tool (big)\",C:\\APP\\TOOL.EXE,2,10,20,C:\\APP,1601,1)]",
              }));
    EXPECT_FALSE(groups[1].minimizeMainWindow);
    // A group without items is still created and shown. Its file becomes the second field of
    // CreateGroup and is left out when empty, as for App.
    EXPECT_EQ(Texts(groups[1]), (std::vector<std::string>{"[CreateGroup(\"Ham Radio\",HAM.GRP)]",
                                                          "[ShowGroup(\"Ham Radio\",2)]"}));

    script.groups.clear(); // what cancelling "GROUP" leaves
    EXPECT_TRUE(BuildGroupCommands(script, {true, true, true}, kBases).empty());
}

TEST(GroupCommands, EmbeddedQuotesAndLongListsAreNeverSent)
{
    InstallScript script;
    GroupEntry group;
    group.name = "\"Quoted Already\"";
    // Sent as it stands, the quote in the first name would close its field, and the rest would
    // read as a second command, DeleteGroup.
    group.items = {Item("Evil\",x)][DeleteGroup(Main", "A.EXE"), Item("Long", std::string(120, 'P'))};
    // Program, icon, folder, title and argument have 120 characters each. Every path keeps within
    // the 128 allowed for one, but together they make 600 and break the limit of 512 for the whole
    // list.
    group.items[1].iconPath = std::string(120, 'I');
    group.items[1].workingDirectory = std::string(120, 'W');
    group.items[1].title = std::string(120, 'T');
    group.items[1].argumentPath = std::string(120, 'R');
    // Without a base nothing is put in front of the paths, so they stay at exactly 120 characters.
    group.items[1].argumentBaseCode = kArgumentBase + kBaseNone;
    group.items[1].programBaseCode = kProgramBase + kBaseNone;
    group.items[1].iconBaseCode = kIconBase + kBaseNone;
    group.items[1].workingDirectoryBaseCode = kDestinationBase + kBaseNone;
    script.groups = {group};
    const auto groups = BuildGroupCommands(script, {true, true, true}, kBases);
    ASSERT_EQ(groups.size(), 1u);
    const auto& commands = groups[0].commands;
    // Create and show, then two commands for each item. Refused commands keep their place in the
    // list: 2 and 3 belong to the first item, 4 and 5 to the second.
    ASSERT_EQ(commands.size(), 6u);
    EXPECT_EQ(commands[0].Text(), "[CreateGroup(\"Quoted Already\")]");
    EXPECT_TRUE(commands[0].refusal.empty());
    EXPECT_FALSE(commands[2].refusal.empty()); // the quote in the item name
    EXPECT_FALSE(commands[3].refusal.empty());
    // A delete sent without its add would remove an existing item and put nothing in its place, so
    // the two are refused together.
    EXPECT_NE(commands[5].refusal.find("512"), std::string::npos); // the list of the long item is over 512,
    EXPECT_FALSE(commands[4].refusal.empty());                     // so its delete is not sent either
}

TEST(DesktopMenuShell, CommandsBecomeMenuEntriesInTheUsersFolders)
{
    tarvik::test::TempDir home;
    platform::DriveMap drives(home / "drives");
    fs::create_directories(home / "drives" / "drive_c" / "APP");
    // Only the program exists. MY FILE.TXT is never created, and its path must still be
    // translated.
    tarvik::test::WriteText(home / "drives" / "drive_c" / "APP" / "APP.EXE", "program");
    const platform::MenuFolders folders{home / ".local/share/applications", home / ".local/share/desktop-directories",
                                        home / ".config/menus/applications-merged"};
    std::vector<std::string> log;
    platform::DesktopMenuShell shell(drives, folders, [&](const std::string& line) { log.push_back(line); });
    ASSERT_TRUE(shell.Connect());

    // The first field of AddItem holds a program and one argument that itself contains a blank.
    // The shell has to split it after APP.EXE and nowhere else.
    const std::vector<std::string> commands = {
        "[CreateGroup(\"Ham Radio\",HAM.GRP)]",
        "[ShowGroup(\"Ham Radio\",1)]",
        "[ReplaceItem(App)]",
        "[AddItem(\"C:\\APP\\APP.EXE C:\\APP\\MY FILE.TXT\",App,C:\\APP\\APP.EXE,,,,C:\\APP,)]",
    };
    for (const auto& command : commands)
        EXPECT_TRUE(shell.Execute(command).accepted) << command;
    EXPECT_TRUE(log.empty()); // the conversation logs the commands; the shell its refusals
    EXPECT_FALSE(shell.Execute("[Reboot()]").accepted);
    // Two commands in one string are rejected as a whole; the first one is not carried out.
    EXPECT_FALSE(shell.Execute("[AddItem(x)][DeleteGroup(y)]").accepted);
    EXPECT_EQ(log, (std::vector<std::string>{"  rejected: unknown command Reboot", "  rejected: not a command string"}));

    const auto entry = tarvik::test::ReadText(folders.applications / "quellor-ham-radio" / "app.desktop");
    const std::string program = (home / "drives" / "drive_c" / "APP" / "APP.EXE").string();
    const std::string argument = (home / "drives" / "drive_c" / "APP" / "MY FILE.TXT").string();
    EXPECT_NE(entry.find("Type=Application\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("Name=App\n"), std::string::npos) << entry;
    // The argument is quoted because of its blank. A launcher would otherwise pass MY and FILE.TXT
    // separately.
    EXPECT_NE(entry.find("Exec=" + program + " \"" + argument + "\"\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("Path=" + (home / "drives" / "drive_c" / "APP").string() + "\n"), std::string::npos) << entry;
    // This category ties the files together: the menu file includes the entries that carry it, and
    // the directory file supplies the name shown for the group.
    EXPECT_NE(entry.find("Categories=X-Quellor-ham-radio;\n"), std::string::npos) << entry;
    const auto directory = tarvik::test::ReadText(folders.desktopDirectories / "quellor-ham-radio.directory");
    EXPECT_NE(directory.find("Name=Ham Radio\n"), std::string::npos);
    const auto menu = tarvik::test::ReadText(folders.mergedMenus / "quellor-ham-radio.menu");
    EXPECT_NE(menu.find("<Name>Ham Radio</Name>"), std::string::npos);
    EXPECT_NE(menu.find("<Category>X-Quellor-ham-radio</Category>"), std::string::npos);

    // Names only the item. It is looked for in the group created above, and its file disappears.
    EXPECT_TRUE(shell.Execute("[DeleteItem(App)]").accepted);
    EXPECT_FALSE(fs::exists(folders.applications / "quellor-ham-radio" / "app.desktop"));
}

TEST(DesktopMenuShell, ParsesQuotedFieldsAndEmptyOnes)
{
    // The comma inside the quotes does not separate, the two adjacent commas enclose an empty
    // field, and the trailing comma adds a last empty one. That makes four fields.
    const auto parsed = platform::ParseShellCommand("[AddItem(\"a, b\",,c,)]");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->command, "AddItem");
    EXPECT_EQ(parsed->fields, (std::vector<std::string>{"a, b", "", "c", ""}));
    EXPECT_EQ(platform::ParseShellCommand("[CreateGroup(App)]")->fields, std::vector<std::string>{"App"});
    EXPECT_FALSE(platform::ParseShellCommand("CreateGroup(App)"));
    EXPECT_FALSE(platform::ParseShellCommand("[CreateGroup(\"App)]"));
    EXPECT_EQ(platform::QuoteShellField("a,b"), "\"a,b\"");
    EXPECT_EQ(platform::QuoteShellField("plain"), "plain");
    // A quote inside a field cannot be expressed, so there is no result instead of a changed text.
    // Quotes already around the field do not help if another one is inside.
    EXPECT_FALSE(platform::QuoteShellField("a\"b"));
    EXPECT_FALSE(platform::QuoteShellField("\"a\"b\""));
}

TEST(DesktopMenuShell, UnwritableFoldersMeanNoShell)
{
    tarvik::test::TempDir home;
    // A regular file where a folder is needed stops creation for every user. Removed write
    // permission would not stop root.
    tarvik::test::WriteText(home / "file", "not a folder");
    platform::DriveMap drives(home / "drives");
    platform::DesktopMenuShell shell(drives, {home / "file" / "applications", home / "d", home / "m"}, {});
    EXPECT_FALSE(shell.Connect());
}

// In the Exec line of a desktop entry a percent sign starts a field code, so one that belongs to a
// path or an argument has to be escaped. The test lets a real launcher read the entry instead of
// comparing text.
TEST(DesktopMenuShell, EntriesLoadAndRunInAGLibLauncherWhateverTheFolderIsCalled)
{
    const std::string gio = tarvik::test::OutsideProgram("gio");
    struct Case {
        const char* folder;   ///< of the program, on drive C:
        const char* argument; ///< the item's argument, after the program
    };
    // The last case has "%U" as its literal argument. Unescaped, a launcher would take it for the
    // list of URLs to open and the program would not receive it.
    const Case cases[] = {
        {"APP", "DATA.TXT"},
        {"A%B", "DATA%1.TXT"},
        {"100% SAT", "MY DATA.TXT"},
        {"%", "%U"},
    };
    for (const auto& c : cases) {
        tarvik::test::TempDir home;
        platform::DriveMap drives(home / "drives");
        const fs::path folder = home / "drives" / "drive_c" / c.folder;
        fs::create_directories(folder);
        const fs::path marker = home / "ran.txt";
        // The installed program is a small script that writes its arguments to the marker, which
        // shows both that it ran and what it was given.
        tarvik::test::WriteText(folder / "PROG", "#!/bin/sh\necho \"$@\" > '" + marker.string() + "'\n");
        ::chmod((folder / "PROG").c_str(), 0755);
        const platform::MenuFolders folders{home / "applications", home / "directories", home / "menus"};
        platform::DesktopMenuShell shell(drives, folders, {});
        ASSERT_TRUE(shell.Connect());
        const std::string program = std::string("C:\\") + c.folder + "\\PROG";
        ASSERT_TRUE(shell.Execute("[CreateGroup(App)]").accepted);
        // Program and argument share one field, and both may contain blanks, as in C:\100%
        // SAT\PROG MY DATA.TXT. The shell has to find where the program ends.
        const auto field = platform::QuoteShellField(program + " " + c.argument);
        ASSERT_TRUE(field);
        ASSERT_TRUE(shell.Execute("[AddItem(" + *field + ",Prog,,,,,,)]").accepted);
        const fs::path entry = folders.applications / "quellor-app" / "prog.desktop";
        ASSERT_TRUE(fs::exists(entry));

        const std::string command = gio + " launch '" + entry.string() + "' 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << c.folder << "\n" << tarvik::test::ReadText(entry);
        // The launcher may return before the program has run, so the marker is awaited for up to
        // 200 times 10 ms, about two seconds.
        for (int i = 0; i < 200 && !fs::exists(marker); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // The redirection creates the marker before echo fills it. The short pause keeps the test
        // from reading it while still empty.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_TRUE(fs::exists(marker)) << c.folder << "\n" << tarvik::test::ReadText(entry);
        // The argument has no drive, so it must arrive exactly as given and not as a host path.
        // echo adds the line end.
        EXPECT_EQ(tarvik::test::ReadText(marker), std::string(c.argument) + "\n") << tarvik::test::ReadText(entry);
    }
}
