#include "installer/core/InstallSteps.h"

#include <sys/statvfs.h>
#include <system_error>

#include "platform/ProfileFile.h"

namespace tarvik::installer {

namespace fs = std::filesystem;
using platform::dos::EqualNoCase;

namespace {

// Accepts ASCII letters alone, whatever the locale. Empty text is refused, so callers need no test
// of their own for a missing code or drive letter.
bool IsLetters(const std::string& text)
{
    if (text.empty())
        return false;
    for (char c : text)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return false;
    return true;
}

// Tests the prefix alone: "C:" and "C:NAME" pass as well as "C:\NAME". Whether the rest is usable
// is left to the drive map.
bool HasDrive(const std::string& text)
{
    return text.size() >= 2 && text[1] == ':' && ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z'));
}

} // namespace

QuellorOptions ParseQuellorArguments(const std::vector<std::string>& arguments)
{
    QuellorOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        auto value = [&](const char* option) -> std::optional<std::string> {
            if (i + 1 >= arguments.size()) {
                options.error = std::string(option) + " needs a value";
                return std::nullopt;
            }
            return arguments[++i];
        };
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else if (arg == "--drives") {
            if (auto v = value("--drives"))
                options.drivesRoot = fs::path(*v);
        } else if (arg == "--drive") {
            const auto v = value("--drive");
            if (!v)
                break;
            const auto equals = v->find('=');
            const std::string letter = equals == std::string::npos ? std::string() : v->substr(0, equals);
            const bool good = (letter.size() == 1 || (letter.size() == 2 && letter[1] == ':')) && IsLetters(letter.substr(0, 1));
            if (!good || equals + 1 >= v->size()) {
                options.error = "--drive wants LETTER=FOLDER, e.g. --drive C=/srv/dos/c, not \"" + *v + "\"";
                break;
            }
            options.drives.emplace_back(platform::dos::AsciiUpper(letter.substr(0, 1))[0], fs::path(v->substr(equals + 1)));
        } else if (arg == "--windows-dir" || arg == "--system-dir") {
            const auto v = value(arg.c_str());
            if (!v)
                break;
            if (!platform::dos::ExpandDosPath(*v)) {
                options.error = arg + " wants a full DOS path such as C:\\WINDOWS, not \"" + *v + "\"";
                break;
            }
            (arg == "--windows-dir" ? options.windowsDirectory : options.systemDirectory) = *v;
        } else if (arg.size() > 1 && arg[0] == '-' && arg[1] == '-') {
            options.error = "unknown option " + arg;
            break;
        } else if (options.script) {
            options.error = "only one script can be given (\"" + *options.script + "\" and \"" + arg + "\")";
            break;
        } else {
            options.script = arg;
        }
        if (!options.error.empty())
            break;
    }
    return options;
}

std::string QuellorUsage()
{
    return "Usage: quellor [options] [SCRIPT]\n"
           "Installs what the installation script SCRIPT (default INSTALL.INF beside quellor) describes.\n"
           "\n"
           "DOS drives are folders: drive X: is DRIVES/drive_x unless mapped with --drive.\n"
           "  --drives DIR          folder of the drive folders (default ~/.local/share/quellor)\n"
           "  --drive X=FOLDER      map drive X: onto FOLDER (repeatable)\n"
           "  --windows-dir PATH    the Windows directory (default C:\\WINDOWS)\n"
           "  --system-dir PATH     the Windows System directory (default C:\\WINDOWS\\SYSTEM)\n"
           "  --help                this text\n"
           "  --version             the version of QUELLOR\n";
}

// The Windows directory has to be set before the system directory: with --windows-dir alone, the
// system directory is built from what the map then holds, plus "\SYSTEM". Drives are mapped in
// command line order.
platform::DriveMap MakeDriveMap(const QuellorOptions& options)
{
    platform::DriveMap drives(options.drivesRoot ? fs::absolute(*options.drivesRoot) : platform::DriveMap::DefaultRoot());
    for (const auto& [letter, folder] : options.drives)
        drives.MapDrive(letter, folder);
    if (options.windowsDirectory)
        drives.SetWindowsDirectory(*options.windowsDirectory);
    if (options.systemDirectory)
        drives.SetSystemDirectory(*options.systemDirectory);
    else if (options.windowsDirectory)
        drives.SetSystemDirectory(drives.windowsDirectory() + "\\SYSTEM");
    return drives;
}

// Finds the script both as a host file and as a DOS path. An argument with a drive goes through
// the map, one with "/" is a host path from the current directory, and a bare name is sought
// beside the installer. On error the source directory is not set.
ScriptLocation LocateScript(const std::optional<std::string>& argument, const fs::path& installerDirectory,
                            platform::DriveMap& drives)
{
    ScriptLocation location;
    if (argument && HasDrive(*argument)) {
        const auto mapped = drives.Resolve(*argument);
        if (!mapped.ok()) {
            location.error = mapped.error;
            return location;
        }
        location.file = mapped.path;
        location.dosPath = platform::dos::ExpandDosPath(*argument).value_or(*argument);
    } else {
        if (!argument)
            location.file = installerDirectory / "INSTALL.INF";
        else if (argument->find('/') != std::string::npos)
            location.file = fs::absolute(*argument);
        else
            location.file = installerDirectory / *argument;
        // Removes "." and ".." by text alone, without following links, so that parent_path below
        // names the real folder: "/a/b/../X.INF" gives "/a".
        location.file = location.file.lexically_normal();
        if (auto dos = drives.ToDos(location.file)) {
            location.dosPath = *dos;
        } else {
            // No mapped drive covers the file, so its folder becomes the root of a spare drive.
            // With letter E, "/media/cd/INSTALL.INF" becomes "E:\INSTALL.INF". The mapping must
            // outlive this call, since the source directory is expressed through it.
            const char letter = drives.FreeLetter();
            drives.MapDrive(letter, location.file.parent_path());
            location.dosPath = std::string(1, letter) + ":\\" + platform::dos::Utf8ToCp1252(location.file.filename().string());
        }
    }
    location.sourceDirectory = DirectoryOfScriptPath(location.dosPath);
    return location;
}

// The script's code wins, then the profile's, then "enu". The two are limited differently: a
// script code of "english" is cut to "engli", while the same word in the profile is too long and
// is ignored. Letters alone are let through because the result becomes part of a file name.
std::string ChooseLanguage(const std::string& scriptCode, const std::string& profileLanguage)
{
    const std::string code = scriptCode.substr(0, 5);
    if (IsLetters(code))
        return code;
    if (IsLetters(profileLanguage) && profileLanguage.size() <= 5)
        return profileLanguage;
    return "enu";
}

// The case of the code is kept: "enu" gives "INSTAenu.DLL".
std::string LanguageLibraryName(const std::string& code)
{
    return "INSTA" + code + ".DLL";
}

// Returns 0 for a usable target, 3 for a bad path, 4 for the source folder itself and 5 for too
// little space. The first failing test decides, and the text tests come before the callbacks.
// unusable may be an empty function; freeBytes must be callable.
int CheckTarget(const std::string& typed, const std::string& sourceDirectory, std::uint64_t total,
                const std::function<std::optional<std::uint64_t>(const std::string&)>& freeBytes,
                const std::function<std::optional<std::string>(const std::string&)>& unusable)
{
    // "C:" alone is refused and "C:\" gets past this line. The length test comes first so that
    // typed[1] exists.
    if (typed.size() <= 2 || typed[1] != ':' || typed.size() > kFilePathLimit)
        return 3;
    for (std::size_t i = 0; i < typed.size(); ++i) {
        // Unsigned, because accented letters of the Windows character set would be negative in a
        // signed char and count as control characters.
        const auto c = static_cast<unsigned char>(typed[i]);
        if (c < 0x20 || c == 0x7F || std::string_view("*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos ||
            (c == ':' && i != 1))
            return 3;
    }
    // A path that expansion would change in more than letter case is refused, so the text typed is
    // already the full path.
    const auto expanded = platform::dos::ExpandDosPath(typed);
    if (!expanded || !EqualNoCase(*expanded, typed))
        return 3;
    if (unusable && unusable(typed))
        return 3;
    // Exactly one trailing backslash makes "C:\APP" and "C:\APP\" compare alike. sourceDirectory
    // must end in a backslash, or the match is never found.
    const std::string withSlash = StripTrailingBackslashes(typed) + "\\";
    if (EqualNoCase(withSlash, sourceDirectory))
        return 4;
    const auto free = freeBytes(typed);
    // Unknown free space counts as too little; exactly the needed amount is enough.
    if (!free || *free < total)
        return 5;
    return 0;
}

std::optional<std::uint64_t> FreeBytesAt(const platform::DriveMap& drives, const std::string& dosPath)
{
    // A path that cannot be mapped is reported with its reason before the
    // copy; its space is that of its drive's folder.
    const auto mapped = drives.Resolve(dosPath);
    if (!mapped.ok() && !HasDrive(dosPath))
        return std::nullopt;
    // dosPath[0] is a letter here whenever the mapping failed, because the test above has returned
    // for paths without a drive.
    fs::path probe = mapped.ok() ? mapped.path : drives.DriveFolder(dosPath[0]);
    std::error_code ec;
    // The target folder often does not exist yet, so this climbs to the nearest existing parent,
    // which is on the file system that would hold it. With the error code overload, a folder that
    // cannot be examined counts as absent instead of throwing.
    while (!probe.empty() && !fs::exists(probe, ec))
        probe = probe.parent_path();
    struct statvfs info{};
    if (probe.empty() || ::statvfs(probe.c_str(), &info) != 0)
        return std::nullopt;
    // Widened before multiplying: 2,000,000 blocks of 4096 bytes are 8,192,000,000 bytes, more
    // than 32 bits hold. f_bavail leaves out blocks reserved for the superuser.
    return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
}

// Composes the paths of the chosen files and INI entries and of the program to run, and returns
// the first that is too long. A path of exactly the limit passes. Program items are not looked at
// here.
std::optional<std::string> FindOverlongPath(const InstallScript& script, const ChosenGroups& chosen,
                                            const PathBases& bases)
{
    auto over = [](const std::string& path, std::size_t limit) -> std::optional<std::string> {
        if (path.size() <= limit)
            return std::nullopt;
        return "The path " + path + " is longer than " + std::to_string(limit) + " characters.";
    };
    for (const auto& file : script.files) {
        if (!IsInstalled(file.groupCode, chosen))
            continue;
        // A destination code of 312 gives base kind 2. Trailing backslashes go first so that the
        // one added below is not counted twice.
        const std::string directory = StripTrailingBackslashes(
            ComposePath(file.destinationBaseCode - kDestinationBase, bases, {}, file.destinationSubdirectory));
        if (auto problem = over(directory + "\\" + file.name, kFilePathLimit))
            return problem;
        if (auto problem = over(ComposePath(kBaseSource, bases, file.sourceSubdirectory, file.name), kFilePathLimit))
            return problem;
    }
    for (const auto& ini : script.iniEntries) {
        if (!IsInstalled(ini.groupCode, chosen))
            continue;
        if (auto problem = over(ComposePath(ini.iniBaseCode - kIniFileBase, bases, {}, ini.iniFile), kFilePathLimit))
            return problem;
        if (auto problem = over(ComposePath(ini.valueBaseCode - kIconBase, bases, {}, ini.valuePath), kValuePathLimit))
            return problem;
    }
    if (auto program = ComposeProgramToRun(script, bases)) {
        if (auto problem = over(program->program, kFilePathLimit))
            return problem;
        if (program->argument)
            if (auto problem = over(*program->argument, kValuePathLimit))
                return problem;
    }
    return std::nullopt;
}

// Looks just at paths built on the target folder, whose length depends on the target chosen.
// Unlike FindOverlongPath it also covers the items of program groups.
std::optional<std::string> FindOverlongTargetPath(const InstallScript& script, const ChosenGroups& chosen,
                                                  const PathBases& bases)
{
    auto fromTarget = [](int kind) { return kind == kBaseTarget || kind == kBaseTargetRoot; };
    std::optional<std::string> problem;
    auto check = [&](int kind, const std::string& subdirectory, const std::string& name, std::size_t limit) {
        // Once a problem is found later calls do nothing, so the first one is reported although
        // the loops run on.
        if (problem || !fromTarget(kind))
            return;
        const std::string path = ComposePath(kind, bases, subdirectory, name);
        if (path.size() > limit)
            problem = "The path " + path + " is longer than " + std::to_string(limit) + " characters.";
    };
    for (const auto& file : script.files) {
        if (IsInstalled(file.groupCode, chosen))
            check(file.destinationBaseCode - kDestinationBase, file.destinationSubdirectory, file.name, kFilePathLimit);
    }
    for (const auto& ini : script.iniEntries) {
        if (!IsInstalled(ini.groupCode, chosen))
            continue;
        check(ini.iniBaseCode - kIniFileBase, {}, ini.iniFile, kFilePathLimit);
        check(ini.valueBaseCode - kIconBase, {}, ini.valuePath, kValuePathLimit);
    }
    if (!script.executeProgram.empty()) {
        check(script.executeProgramBaseCode - kExecProgramBase, {}, script.executeProgram, kFilePathLimit);
        if (!script.executeArgument.empty())
            check(script.executeArgumentBaseCode - kExecArgumentBase, {}, script.executeArgument, kValuePathLimit);
    }
    for (const auto& group : script.groups) {
        if (!IsInstalled(group.groupCode, chosen))
            continue;
        for (const auto& item : group.items) {
            // Item codes start at 710 instead of 210, hence the extra argument: 711 is optional
            // group 1 for an item, as 211 is for a file. An item needs both its group and itself
            // to be chosen.
            if (!IsInstalled(item.groupCode, chosen, kItemGroupAlways))
                continue;
            check(item.programBaseCode - kProgramBase, {}, item.programPath, kValuePathLimit);
            if (!item.argumentPath.empty())
                check(item.argumentBaseCode - kArgumentBase, {}, item.argumentPath, kValuePathLimit);
            check(item.workingDirectoryBaseCode - kDestinationBase, {}, item.workingDirectory, kValuePathLimit);
            check(item.iconBaseCode - kIconBase, {}, item.iconPath, kValuePathLimit);
        }
    }
    return problem;
}

// Lengths are tested first, then whether the drive map can place the target, the files and the INI
// files. The map's own error text is returned.
std::optional<std::string> FindUnusablePath(const InstallScript& script, const ChosenGroups& chosen,
                                            const PathBases& bases, const platform::DriveMap& drives)
{
    if (auto problem = FindOverlongPath(script, chosen, bases))
        return problem;
    auto check = [](const platform::MappedPath& mapped) -> std::optional<std::string> {
        if (mapped.ok())
            return std::nullopt;
        return mapped.error;
    };
    // The target is tested when the script lists files at all, even if no chosen group installs
    // one.
    if (!script.files.empty())
        if (auto problem = check(drives.Resolve(bases.target)))
            return problem;
    for (const auto& file : script.files) {
        if (!IsInstalled(file.groupCode, chosen))
            continue;
        std::string directory = StripTrailingBackslashes(
            ComposePath(file.destinationBaseCode - kDestinationBase, bases, {}, file.destinationSubdirectory));
        if (directory.size() == 2)
            directory += "\\";
        if (auto problem = check(drives.Resolve(directory + "\\" + file.name)))
            return problem;
    }
    for (const auto& ini : script.iniEntries) {
        if (!IsInstalled(ini.groupCode, chosen))
            continue;
        // Uses the same mapping as WriteIniValues, so a name refused there is found before the
        // installation starts.
        if (auto problem = check(drives.ResolveProfile(ComposePath(ini.iniBaseCode - kIniFileBase, bases, {}, ini.iniFile))))
            return problem;
    }
    return std::nullopt;
}

// A failed entry adds a message and the next one is still tried; an empty result means that all
// chosen entries were written. Entries go in script order.
std::vector<std::string> WriteIniValues(const InstallScript& script, const ChosenGroups& chosen,
                                        const PathBases& bases, const platform::DriveMap& drives)
{
    std::vector<std::string> problems;
    for (const auto& ini : script.iniEntries) {
        if (!IsInstalled(ini.groupCode, chosen))
            continue;
        const auto file = ComposePathWithin(kFilePathLimit, ini.iniBaseCode - kIniFileBase, bases, {}, ini.iniFile);
        const auto value = ComposePathWithin(kValuePathLimit, ini.valueBaseCode - kIconBase, bases, {}, ini.valuePath);
        // If either text is too long the entry is skipped whole, so no shortened value is written.
        if (!file || !value) {
            problems.push_back("The INI file or value of [" + ini.section + "] " + ini.key + " is too long.");
            continue;
        }
        const auto mapped = drives.ResolveProfile(*file);
        if (!mapped.ok()) {
            problems.push_back(mapped.error);
            continue;
        }
        // A bare name such as "WIN.INI" has no backslash and gets no folder created for it.
        if (file->find('\\') != std::string::npos) {
            if (const std::string error = drives.CreateFolders(mapped.path.parent_path()); !error.empty()) {
                problems.push_back(error);
                continue;
            }
        }
        std::string error;
        if (!platform::WriteProfileValue(mapped.path, ini.section, ini.key, *value, &error))
            problems.push_back("Cannot write [" + ini.section + "] " + ini.key + " into " + *file + ": " + error);
    }
    return problems;
}

// Returns nothing when the script names no program. The script's own text is tested as well as the
// composed path, since a base folder alone must not be taken for a program. A missing argument
// stays unset instead of becoming a base folder.
std::optional<ProgramToRun> ComposeProgramToRun(const InstallScript& script, const PathBases& bases)
{
    const std::string program = ComposePath(script.executeProgramBaseCode - kExecProgramBase, bases, {}, script.executeProgram);
    if (program.empty() || script.executeProgram.empty())
        return std::nullopt;
    ProgramToRun run{program, std::nullopt};
    if (!script.executeArgument.empty())
        run.argument = ComposePath(script.executeArgumentBaseCode - kExecArgumentBase, bases, {}, script.executeArgument);
    return run;
}

std::string QuoteGroupName(const std::string& name)
{
    // The size test keeps a single quote mark from counting as both ends, and front and back from
    // being called on an empty name.
    const bool quoted = name.size() >= 2 && name.front() == '"' && name.back() == '"';
    if (quoted || name.find_first_of(" []()") == std::string::npos)
        return name;
    // Cutting to 28 characters leaves room for the quotes, 30 in all. Names returned above are not
    // cut, whatever their length.
    return "\"" + name.substr(0, 28) + "\"";
}

} // namespace tarvik::installer
