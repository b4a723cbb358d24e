#include <gtest/gtest.h>

#include <cstdio>
#include <sys/wait.h>

#include "installer/core/InstallSteps.h"
#include "installer/core/ScriptPaths.h"
#include "platform/DosPaths.h"
#include "platform/Version.h"
#include "tests/support/TestSupport.h"

using namespace tarvik::installer;
using tarvik::platform::DriveMap;

namespace {

// Gives each test its own copy to change. The order is target, Windows, system and source
// directory.
PathBases Bases()
{
    return {"C:\\TARVIK", "C:\\WINDOWS", "C:\\WINDOWS\\SYSTEM", "A:\\"};
}

} // namespace

TEST(ComposePath, BaseKindsSubdirectoriesAndBackslashes)
{
    struct Case {
        int kind;
        PathBases bases;
        const char* subdirectory;
        const char* name;
        const char* expected;
    };
    const PathBases b = Bases();
    PathBases slashes = b;
    // Three trailing backslashes. They are removed before a single one is added, so the result is
    // D:\APPS\X.
    slashes.target = "D:\\APPS\\\\\\";
    PathBases disk2 = b;
    disk2.source = "A:\\DISK2";
    PathBases shortTarget = b;
    // A target without any backslash. Kind 3 needs only its drive and must still give C:\X.
    shortTarget.target = "C:";
    // Kind 0 starts from the target, 1 from Windows, 2 from the system directory, 3 from the root
    // of the target's drive and 99 from the source; 4 has no base and gives only subdirectory and
    // name. An empty name leaves the base with a closing backslash, while kind 4 with nothing at
    // all gives an empty string. A base that already ends in a backslash, like A:\, does not get a
    // second one.
    const Case cases[] = {
        {0, b, "", "TARVIK.EXE", "C:\\TARVIK\\TARVIK.EXE"},
        {0, b, "VOICE", "1.WAV", "C:\\TARVIK\\VOICE\\1.WAV"},
        {0, b, "", "", "C:\\TARVIK\\"},
        {0, slashes, "", "X", "D:\\APPS\\X"},
        {1, b, "", "WIN.INI", "C:\\WINDOWS\\WIN.INI"},
        {2, b, "", "CTL3D.DLL", "C:\\WINDOWS\\SYSTEM\\CTL3D.DLL"},
        {3, b, "", "AUTOEXEC.BAT", "C:\\AUTOEXEC.BAT"},
        {3, shortTarget, "", "X", "C:\\X"},
        {4, b, "", "WIN.INI", "WIN.INI"},
        {4, b, "SUB", "X", "SUB\\X"},
        {4, b, "", "", ""},
        {99, b, "", "INSTALL.INF", "A:\\INSTALL.INF"},
        {99, disk2, "", "FILE", "A:\\DISK2\\FILE"},
        {99, disk2, "VOICE", "1.WA_", "A:\\DISK2\\VOICE\\1.WA_"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ComposePath(c.kind, c.bases, c.subdirectory, c.name), c.expected) << c.kind << " " << c.name;
}

// Both limits are tested exactly at the edge and one character beyond it. A path that was cut
// would name a different file, so there is no result at all instead.
TEST(ComposePath, PathsOverTheLimitAreRefusedNotCut)
{
    PathBases b = Bases();
    b.target = "C:\\" + std::string(66, 'D'); // "C:\DDD..." is 69 characters
    const std::string nine = "ABCDE.FGH";      // 69 + 1 + 9 = 79
    ASSERT_EQ(ComposePath(0, b, "", nine).size(), 79u);
    EXPECT_EQ(ComposePathWithin(kFilePathLimit, 0, b, "", nine)->size(), 79u);
    // One character more makes 80, and the optional comes back empty.
    EXPECT_FALSE(ComposePathWithin(kFilePathLimit, 0, b, "", nine + "I"));

    b.target = "C:\\" + std::string(115, 'D'); // 118 characters
    // 118 + 1 + 9 = 128 is the longest path that still fits this limit.
    EXPECT_EQ(ComposePathWithin(kValuePathLimit, 0, b, "", nine)->size(), 128u);
    EXPECT_FALSE(ComposePathWithin(kValuePathLimit, 0, b, "", nine + "I"));
    // An empty path is a valid result and must not be confused with a refusal, which has no value.
    EXPECT_EQ(ComposePathWithin(kValuePathLimit, 4, b, "", ""), std::string());
}

// The closing backslash stays, so a name can be appended directly. A bare name has no directory
// and gives an empty string.
TEST(ComposePath, SourceDirectoryOfAScriptPath)
{
    EXPECT_EQ(DirectoryOfScriptPath("A:\\INSTALL.INF"), "A:\\");
    EXPECT_EQ(DirectoryOfScriptPath("A:\\DISK1\\SETUP\\INSTALL.INF"), "A:\\DISK1\\SETUP\\");
    EXPECT_EQ(DirectoryOfScriptPath("INSTALL.INF"), "");
}

TEST(DriveMap, DrivesAreFoldersAndNothingEscapesThem)
{
    tarvik::test::TempDir dir;
    DriveMap drives(dir.path());
    // Letters are taken without regard to case. Drive C: is not mapped here and falls back to
    // drive_c below the root.
    drives.MapDrive('a', dir / "floppy");
    EXPECT_EQ(drives.Resolve("C:\\TARVIK\\TARVIK.INI").path, dir / "drive_c" / "TARVIK" / "TARVIK.INI");
    EXPECT_EQ(drives.Resolve("a:\\DISK1").path, dir / "floppy" / "DISK1");
    // Forward slashes count as separators, and doubled separators and "." disappear before the
    // path is looked up.
    EXPECT_EQ(drives.Resolve("C:/TARVIK//X/./Y").path, dir / "drive_c" / "TARVIK" / "X" / "Y");
    // A bare profile name belongs to the Windows directory, as with the Windows profile functions.
    EXPECT_EQ(drives.ResolveProfile("WIN.INI").path, dir / "drive_c" / "WINDOWS" / "WIN.INI");

    // In turn: two paths that climb with "..", a network path, a host path, one without a drive,
    // and a colon inside a name. Each must give an error text as well, since that is what can be
    // shown to the user.
    for (const char* bad : {"C:\\..\\etc\\passwd", "C:\\TARVIK\\..\\..\\X", "\\\\server\\share\\X", "/etc/passwd",
                            "TARVIK\\X", "C:\\A:B"}) {
        const auto mapped = drives.Resolve(bad);
        EXPECT_FALSE(mapped.ok()) << bad;
        EXPECT_FALSE(mapped.error.empty()) << bad;
    }
    EXPECT_NE(drives.Resolve("C:\\..\\X").error.find("\"..\""), std::string::npos);
}

// DOS names ignore case, but the host's file system may not. An existing file is therefore found
// in whatever spelling it has, and no second one is created beside it.
TEST(DriveMap, NamesMatchExistingFilesWithoutCase)
{
    tarvik::test::TempDir dir;
    std::filesystem::create_directories(dir / "drive_c" / "Tarvik");
    tarvik::test::WriteText(dir / "drive_c" / "Tarvik" / "world.dat", "x");
    DriveMap drives(dir.path());
    EXPECT_EQ(drives.Resolve("C:\\TARVIK\\WORLD.DAT").path, dir / "drive_c" / "Tarvik" / "world.dat");
    // The way back keeps the spelling found on the disk. A path below none of the drive folders
    // has no DOS form.
    EXPECT_EQ(drives.ToDos(dir / "drive_c" / "Tarvik" / "world.dat"), "C:\\Tarvik\\world.dat");
    EXPECT_FALSE(drives.ToDos("/nowhere/else"));
}

TEST(DriveMap, ExpandedFormOfDosPaths)
{
    using tarvik::platform::dos::ExpandDosPath;
    EXPECT_EQ(ExpandDosPath("c:\\tarvik"), "C:\\tarvik");
    EXPECT_EQ(ExpandDosPath("C:\\TARVIK\\"), "C:\\TARVIK\\");
    EXPECT_EQ(ExpandDosPath("C:TARVIK"), "C:\\TARVIK");
    // Here ".." is worked out in the text, whereas DriveMap::Resolve refuses it. Climbing above
    // the root still fails, and so does a path without a drive.
    EXPECT_EQ(ExpandDosPath("C:\\A\\..\\B"), "C:\\B");
    EXPECT_FALSE(ExpandDosPath("C:\\.."));
    EXPECT_FALSE(ExpandDosPath("TARVIK"));
}

TEST(TargetCheck, TextsThreeFourAndFive)
{
    auto plenty = [](const std::string&) { return std::optional<std::uint64_t>(1u << 30); };
    auto little = [](const std::string&) { return std::optional<std::uint64_t>(999); };
    struct Case {
        const char* typed;
        const char* source;
        // Number of the message to show: 3 for an unusable path, 4 for a target equal to the
        // source, 5 for too little space. 0 accepts the target.
        int text;
    };
    const Case cases[] = {
        {"C:\\TARVIK", "A:\\", 0},
        {"c:\\tarvik\\", "A:\\", 0},
        {"C:", "A:\\", 3},
        {"TARVIK", "A:\\", 3},
        {"C:TARVIK", "A:\\", 3},
        {"C:\\TARVIK\\..\\WINDOWS", "A:\\", 3},
        {"A:\\", "A:\\", 4},
        {"A:\\DISK1", "A:\\DISK1\\", 4},
        {"a:\\disk1\\", "A:\\DISK1\\", 4},
        {"a:\\disk1\\\\", "A:\\DISK1\\", 3},
        {"C:\\A:B", "A:\\", 3},           // a colon inside a name is no drive and no space question
        {"C:\\A*", "A:\\", 3},
        {"C:\\WHAT?", "A:\\", 3},
        {"C:\\\"Q\"", "A:\\", 3},
        {"C:\\A<B", "A:\\", 3},
        {"C:\\A>B", "A:\\", 3},
        {"C:\\A|B", "A:\\", 3},
        {"C:\\A\tB", "A:\\", 3},
        {"C:\\A\x1B[2J", "A:\\", 3},
        {"C:\\A\x7F", "A:\\", 3},
        {"C:\\Gr\xFC\xDF 1", "A:\\", 0},  // cp1252 letters and blanks are names
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckTarget(c.typed, c.source, 1000, plenty), c.text) << c.typed;
    EXPECT_EQ(CheckTarget("C:\\TARVIK", "A:\\", 1000, little), 5);
    // 3 + 80 = 83 characters. The path is well formed but too long, which counts as unusable and
    // not as a lack of space.
    EXPECT_EQ(CheckTarget("C:\\" + std::string(80, 'X'), "A:\\", 1000, plenty), 3);
    // The optional last argument lets the caller add a check of its own. A text returned by it
    // refuses a target that passes everything else.
    auto refused = [](const std::string&) { return std::optional<std::string>("too long"); };
    EXPECT_EQ(CheckTarget("C:\\TARVIK", "A:\\", 1000, plenty, refused), 3);
}

TEST(TargetCheck, TheLongestPathComposedFromTheTargetMustFit)
{
    InstallScript script;
    FileEntry file;
    file.name = "ABCDEFGH.DAT";            // 12 characters
    file.destinationSubdirectory = "VOICE"; // "<target>\VOICE\ABCDEFGH.DAT": target + 19
    // Copied before the base is changed, so both files differ only in base and subdirectory. If
    // this one were measured too, its 80 characters would exceed the limit and the first check
    // below would fail.
    FileEntry elsewhere = file;
    elsewhere.destinationBaseCode = kDestinationBase + kBaseWindows; // not composed from the target
    elsewhere.destinationSubdirectory = std::string(80, 'W');
    script.files = {file, elsewhere};
    PathBases bases{"", "C:\\WINDOWS", "C:\\WINDOWS\\SYSTEM", "A:\\"};
    bases.target = "C:\\" + std::string(57, 'T'); // 60 + 19 = 79
    EXPECT_FALSE(FindOverlongTargetPath(script, {true, true, true}, bases));
    // One character more gives 61 + 19 = 80, and the message has to name the file that no longer
    // fits.
    bases.target += "T";
    const auto problem = FindOverlongTargetPath(script, {true, true, true}, bases);
    ASSERT_TRUE(problem);
    EXPECT_NE(problem->find("ABCDEFGH.DAT"), std::string::npos) << *problem;
    // Code 211 belongs to the first optional group, whose flag is false in the next call. The
    // other file still does not count, as it goes to the Windows directory.
    script.files[0].groupCode = 211;
    EXPECT_FALSE(FindOverlongTargetPath(script, {false, true, true}, bases)); // a group left out does not count

    // INI values and program items have 128 characters.
    IniEntry ini;
    ini.iniFile = "WIN.INI";
    ini.iniBaseCode = kIniFileBase + kBaseWindows;
    // The INI file itself lies in the Windows directory. Only the value is composed from the
    // target, and it is measured against 128, not 79.
    ini.valuePath = std::string(100, 'V');
    script.iniEntries = {ini};
    bases.target = "C:\\" + std::string(24, 'T'); // 27 + 1 + 100 = 128
    EXPECT_FALSE(FindOverlongTargetPath(script, {false, true, true}, bases));
    bases.target += "T";
    EXPECT_TRUE(FindOverlongTargetPath(script, {false, true, true}, bases));
    // Emptied so that only the program item can cause the next result. The target now has 28
    // characters, and 28 + 1 + 100 = 129 is one too many.
    script.iniEntries.clear();
    GroupEntry group;
    ProgramItem item;
    item.programPath = std::string(100, 'P');
    group.items = {item};
    script.groups = {group};
    EXPECT_TRUE(FindOverlongTargetPath(script, {false, true, true}, bases));
}

TEST(InstallSteps, LanguageGroupNameAndCommandLine)
{
    EXPECT_EQ(ChooseLanguage("deu", "fra"), "deu");
    EXPECT_EQ(ChooseLanguage("", "fra"), "fra");
    // Neither text is usable as a language code, so the built-in "enu" remains. This matters
    // because the code becomes part of a library file name, as the check of LanguageLibraryName
    // shows.
    EXPECT_EQ(ChooseLanguage("../x", "e n"), "enu");
    // Longer codes are cut to five characters.
    EXPECT_EQ(ChooseLanguage("abcdefg", ""), "abcde");
    EXPECT_EQ(LanguageLibraryName("deu"), "INSTAdeu.DLL");

    EXPECT_EQ(QuoteGroupName("TARVIK"), "TARVIK");
    EXPECT_EQ(QuoteGroupName("Ham Radio"), "\"Ham Radio\"");
    EXPECT_EQ(QuoteGroupName("\"Ham Radio\""), "\"Ham Radio\"");
    EXPECT_EQ(QuoteGroupName("(x)"), "\"(x)\"");
    // The name has 31 characters. It is cut to 28, which makes 30 together with the two quotes, so
    // the closing quote is never the part that gets lost.
    EXPECT_EQ(QuoteGroupName("A " + std::string(29, 'B')), "\"A " + std::string(26, 'B') + "\"");

    // The drive letter is given in lower case and stored as a capital. The Windows directory is a
    // DOS path and needs a drive, which is why plain "WIN" is an error below.
    const auto options = ParseQuellorArguments({"--drive", "d=/srv/d", "--windows-dir", "D:\\WIN", "A:\\INSTALL.INF"});
    ASSERT_TRUE(options.error.empty()) << options.error;
    ASSERT_EQ(options.drives.size(), 1u);
    EXPECT_EQ(options.drives[0].first, 'D');
    EXPECT_EQ(options.script, "A:\\INSTALL.INF");
    const auto drives = MakeDriveMap(options);
    EXPECT_EQ(drives.windowsDirectory(), "D:\\WIN");
    // There is no option for the system directory here; it follows from the Windows directory.
    EXPECT_EQ(drives.systemDirectory(), "D:\\WIN\\SYSTEM");
    EXPECT_FALSE(ParseQuellorArguments({"--drive", "nonsense"}).error.empty());
    EXPECT_FALSE(ParseQuellorArguments({"--windows-dir", "WIN"}).error.empty());
    EXPECT_FALSE(ParseQuellorArguments({"a", "b"}).error.empty());
}

TEST(InstallSteps, ScriptLocationGivesTheSourceDirectory)
{
    tarvik::test::TempDir dir;
    DriveMap drives(dir / "drives");
    // 94 characters, more than a composed file path may have. That limit does not apply to the
    // host path of the script.
    const std::string longName = std::string(90, 'L') + ".INF"; // used whatever its length
    // The folder lies on none of the mapped drives, so it becomes drive A: itself and the source
    // directory is its root. The file need not exist for this.
    const auto far = LocateScript((dir / "disks" / "DISK1" / longName).string(), dir.path(), drives);
    EXPECT_TRUE(far.error.empty());
    EXPECT_EQ(far.file, dir / "disks" / "DISK1" / longName);
    EXPECT_EQ(far.sourceDirectory, "A:\\");
    EXPECT_EQ(drives.DriveFolder('A'), dir / "disks" / "DISK1");

    // Without a script argument INSTALL.INF is taken from the current folder. That folder already
    // lies on drive C:, so the source directory is its DOS path there and A: is not used.
    DriveMap second(dir / "drives");
    const auto own = LocateScript(std::nullopt, dir / "drives" / "drive_c" / "SETUP", second);
    EXPECT_EQ(own.sourceDirectory, "C:\\SETUP\\");
    EXPECT_EQ(own.file, dir / "drives" / "drive_c" / "SETUP" / "INSTALL.INF");
}

TEST(InstallSteps, UnusablePathsAreFoundBeforeTheCopy)
{
    tarvik::test::TempDir dir;
    DriveMap drives(dir.path());
    InstallScript script;
    FileEntry file;
    file.name = "X.DAT";
    // Composes to C:\APP\..\..\ETC\X.DAT, which the drive map refuses. The problem has to surface
    // here, while nothing has been copied yet.
    file.destinationSubdirectory = "..\\..\\ETC";
    script.files = {file};
    const PathBases bases{"C:\\APP", "C:\\WINDOWS", "C:\\WINDOWS\\SYSTEM", "A:\\"};
    const auto problem = FindUnusablePath(script, {true, true, true}, bases, drives);
    ASSERT_TRUE(problem);
    EXPECT_NE(problem->find("\"..\""), std::string::npos) << *problem;

    script.files[0].destinationSubdirectory = "DATA";
    EXPECT_FALSE(FindUnusablePath(script, {true, true, true}, bases, drives));
    script.files[0].groupCode = 211;
    script.files[0].destinationSubdirectory = "..\\..";
    EXPECT_FALSE(FindUnusablePath(script, {false, true, true}, bases, drives)); // not installed, not checked
}

TEST(InstallSteps, ProgramToRunIsTheComposedProgramAndOneArgument)
{
    InstallScript script;
    const PathBases bases{"C:\\APP", "C:\\WINDOWS", "C:\\WINDOWS\\SYSTEM", "A:\\"};
    EXPECT_FALSE(ComposeProgramToRun(script, bases)); // an empty program is not run
    script.executeProgram = "APP.EXE";
    // The blank stays inside a single argument. No quotes are added, because program and argument
    // are returned separately and not as one command line.
    script.executeArgument = "MY FILE.TXT";
    script.executeArgumentBaseCode = kExecArgumentBase + kBaseTarget;
    const auto run = ComposeProgramToRun(script, bases);
    ASSERT_TRUE(run);
    EXPECT_EQ(run->program, "C:\\APP\\APP.EXE");
    EXPECT_EQ(run->argument, "C:\\APP\\MY FILE.TXT");
    script.executeArgument.clear();
    EXPECT_FALSE(ComposeProgramToRun(script, bases)->argument); // a null argument is left out
}

TEST(QuellorCommandLine, HelpAndArgumentErrorsNeedNoDisplay)
{
    struct Case {
        const char* arguments;
        int exitCode;
        std::string output; ///< a part of what is printed
    };
    const Case cases[] = {
        {"--help", 0, "Usage: quellor [options] [SCRIPT]"},
        {"--version", 0, tarvik::platform::VersionLine("quellor") + "\n"},
        {"-h", 0, "Usage: quellor"},
        {"--no-such-option", 2, "quellor: unknown option --no-such-option"},
        {"--drive nonsense", 2, "--drive wants LETTER=FOLDER"},
        {"one.inf two.inf", 2, "only one script can be given"},
    };
    for (const auto& c : cases) {
        const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" +
                                    std::string(QUELLOR_PROGRAM) + "' " + c.arguments + " 2>&1";
        std::FILE* pipe = ::popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string output;
        char buffer[512];
        while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
            output.append(buffer, n);
        const int status = ::pclose(pipe);
        ASSERT_TRUE(WIFEXITED(status)) << c.arguments << ": " << output;
        EXPECT_EQ(WEXITSTATUS(status), c.exitCode) << c.arguments << ": " << output;
        EXPECT_NE(output.find(c.output), std::string::npos) << c.arguments << ": " << output;
    }
}

TEST(DriveMap, SymbolicLinksThatLeadOutsideTheDriveAreRefused)
{
    namespace fs = std::filesystem;
    struct Case {
        const char* what;
        const char* link;   ///< below the drives root
        const char* target; ///< "@" stands for the folder outside
        const char* dos;
        bool ok;
    };
    // The relative link is read from drive_c, so two steps up lead to the folder that holds both
    // "drives" and "outside". The dangling link counts too, since its target could appear later.
    // In the last case the link leads outside but is not on the path asked for, so it must not
    // matter.
    const Case cases[] = {
        {"a folder linked outside", "drive_c/APP", "@", "C:\\APP\\A.DAT", false},
        {"matched without case", "drive_c/APP/sub", "@", "C:\\APP\\SUB\\A.DAT", false},
        {"relative link climbing out", "drive_c/APP", "../../outside", "C:\\APP\\A.DAT", false},
        {"dangling link outside", "drive_c/APP", "@/not/yet", "C:\\APP\\A.DAT", false},
        {"final link outside", "drive_c/APP/A.DAT", "@/file", "C:\\APP\\A.DAT", false},
        {"the drive folder itself", "drive_c", "@", "C:\\APP\\A.DAT", false},
        {"a link that stays on the drive", "drive_c/APP", "OTHER", "C:\\APP\\A.DAT", true},
        {"a link elsewhere on the drive", "drive_c/ELSEWHERE", "@", "C:\\APP\\A.DAT", true},
    };
    for (const auto& c : cases) {
        tarvik::test::TempDir dir;
        const fs::path outside = dir / "outside";
        fs::create_directories(outside);
        const fs::path link = dir / "drives" / c.link;
        // When drive_c itself is to be the link, it must not exist yet, or creating the link would
        // fail. Otherwise OTHER is made as the goal of the link that stays on the drive.
        if (std::string(c.link) != "drive_c")
            fs::create_directories(dir / "drives" / "drive_c" / "OTHER");
        fs::create_directories(link.parent_path());
        std::string target = c.target;
        // Replaces only the leading "@": "@/not/yet" becomes a path below the outside folder that
        // does not exist. A symbolic link can be created without its target.
        if (target.rfind('@', 0) == 0)
            target = outside.string() + target.substr(1);
        fs::create_symlink(target, link);
        DriveMap drives(dir / "drives");
        const auto mapped = drives.Resolve(c.dos);
        EXPECT_EQ(mapped.ok(), c.ok) << c.what << ": " << mapped.error;
        if (!c.ok) {
            // The message names the link as it is spelled on the disk, even where the DOS path
            // used another case, so the user can find it.
            EXPECT_NE(mapped.error.find(link.string()), std::string::npos) << c.what << ": " << mapped.error;
        }
    }

    // A drive mapped on purpose onto a link is the user's choice.
    tarvik::test::TempDir dir;
    fs::create_directories(dir / "real");
    fs::create_symlink(dir / "real", dir / "linked");
    DriveMap drives(dir / "drives");
    // The same kind of link is refused above when it is found as drive_c. Given to MapDrive, it is
    // the root of the drive and only links below it are judged.
    drives.MapDrive('D', dir / "linked");
    EXPECT_TRUE(drives.Resolve("D:\\APP\\A.DAT").ok());
}

TEST(DriveMap, FoldersAreCreatedWithoutFollowingLinks)
{
    namespace fs = std::filesystem;
    tarvik::test::TempDir dir;
    fs::create_directories(dir / "outside");
    fs::create_directories(dir / "drives" / "drive_c" / "APP");
    fs::create_symlink(dir / "outside", dir / "drives" / "drive_c" / "APP" / "LINK");
    tarvik::test::WriteText(dir / "drives" / "drive_c" / "FILE", "a file");
    DriveMap drives(dir / "drives");
    // Takes a host path and returns the error text; an empty string means success. Missing folders
    // in between are created as well.
    EXPECT_EQ(drives.CreateFolders(dir / "drives" / "drive_c" / "APP" / "NEW" / "DEEP"), "");
    EXPECT_TRUE(fs::is_directory(dir / "drives" / "drive_c" / "APP" / "NEW" / "DEEP"));
    const std::string through = drives.CreateFolders(dir / "drives" / "drive_c" / "APP" / "LINK" / "SUB");
    EXPECT_NE(through.find("symbolic link"), std::string::npos) << through;
    // The refusal must come before anything is created. A message alone would not prove that
    // nothing was made behind the link.
    EXPECT_TRUE(fs::is_empty(dir / "outside"));
    // A regular file in the middle of the path is reported and stays as it is.
    EXPECT_NE(drives.CreateFolders(dir / "drives" / "drive_c" / "FILE" / "SUB").find("in the way"), std::string::npos);
    // The folder lies below no drive, so it is refused although nothing would prevent its
    // creation.
    EXPECT_FALSE(drives.CreateFolders(dir / "elsewhere").empty());
}
