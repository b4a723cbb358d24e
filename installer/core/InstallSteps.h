#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "installer/core/CopyDecision.h"
#include "installer/core/InstallScript.h"
#include "installer/core/ScriptPaths.h"
#include "platform/DosPaths.h"

namespace tarvik::installer {

/// The command line of QUELLOR.
struct QuellorOptions {
    std::optional<std::string> script;                      ///< the one optional argument
    std::optional<std::filesystem::path> drivesRoot;        ///< --drives
    std::vector<std::pair<char, std::filesystem::path>> drives; ///< --drive X=FOLDER
    std::optional<std::string> windowsDirectory;             ///< --windows-dir
    std::optional<std::string> systemDirectory;              ///< --system-dir
    bool help = false;
    bool version = false; ///< --version
    std::string error; ///< set when the command line cannot be used
};

QuellorOptions ParseQuellorArguments(const std::vector<std::string>& arguments);
std::string QuellorUsage();

/// The drive map the options describe.
platform::DriveMap MakeDriveMap(const QuellorOptions& options);

/// Where the script is and the DOS source directory it gives. A script given
/// by a local path that lies on no mapped drive makes its folder a drive of
/// its own (A: unless that is mapped), as a disk in a floppy drive.
struct ScriptLocation {
    std::filesystem::path file;
    std::string dosPath;
    std::string sourceDirectory;
    std::string error;
};
ScriptLocation LocateScript(const std::optional<std::string>& argument, const std::filesystem::path& installerDirectory,
                            platform::DriveMap& drives);

/// The language of the dialogs: the script's code, else the profile's
/// sLanguage, else "enu"; a code that is not letters only is not used.
std::string ChooseLanguage(const std::string& scriptCode, const std::string& profileLanguage);
/// "INSTA%s.DLL" with the code.
std::string LanguageLibraryName(const std::string& code);

/// The target check of the "TARGET" dialog: 0 when the text can be used, else
/// the number of the text to show (3 invalid, 4 source location, 5 no space).
/// Invalid is also a colon after the drive's, a character that DOS names
/// cannot hold (* ? " < > | and control characters), and a target for which
/// `unusable` gives a reason (a composed path too long, a folder that cannot
/// be mapped). `freeBytes` tells the free space of the drive holding a DOS path.
int CheckTarget(const std::string& typed, const std::string& sourceDirectory, std::uint64_t total,
                const std::function<std::optional<std::uint64_t>(const std::string&)>& freeBytes,
                const std::function<std::optional<std::string>(const std::string&)>& unusable = {});

/// The first path composed from the target (destinations, INI files and
/// values, the program to run, program items) that is over its limit with
/// `bases.target`; nothing when all fit.
std::optional<std::string> FindOverlongTargetPath(const InstallScript& script, const ChosenGroups& chosen,
                                                  const PathBases& bases);

/// Free bytes of the file system that holds a mapped DOS path.
std::optional<std::uint64_t> FreeBytesAt(const platform::DriveMap& drives, const std::string& dosPath);

/// The first composed path of the installation (destinations, INI files and
/// values, program items) that is over its limit, described for the
/// damaged-script report; nothing when every path fits.
std::optional<std::string> FindOverlongPath(const InstallScript& script, const ChosenGroups& chosen,
                                            const PathBases& bases);

/// FindOverlongPath, then every destination directory, INI file and the
/// target mapped onto the drives: the first that cannot be used (".." or no
/// drive letter), with the reason. Checked before anything is copied.
std::optional<std::string> FindUnusablePath(const InstallScript& script, const ChosenGroups& chosen,
                                            const PathBases& bases, const platform::DriveMap& drives);

/// Writes the INI values of the chosen groups in stored order. Returns what
/// could not be written (empty when everything was).
std::vector<std::string> WriteIniValues(const InstallScript& script, const ChosenGroups& chosen,
                                        const PathBases& bases, const platform::DriveMap& drives);

/// The program the final action runs: the composed program, and the composed
/// argument when the script gives one. Nothing when the program is empty.
struct ProgramToRun {
    std::string program;
    std::optional<std::string> argument;
};
std::optional<ProgramToRun> ComposeProgramToRun(const InstallScript& script, const PathBases& bases);

/// The GROUP dialog's rule: a name with a blank or bracket that is not in
/// double quotes yet is enclosed in them, at most 28 of its characters inside.
std::string QuoteGroupName(const std::string& name);

} // namespace tarvik::installer
