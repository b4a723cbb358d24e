#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "installer/core/CopyDecision.h"
#include "installer/core/InstallScript.h"
#include "installer/core/ScriptPaths.h"
#include "platform/DosPaths.h"

namespace tarvik::installer {

/// Copy results: going on, a damaged script (a path that cannot be used),
/// cancelled, aborted at the file-in-use prompt; any other value is an error code.
inline constexpr int kCopyOk = 0;
inline constexpr int kCopyDamaged = 1;
inline constexpr int kCopyCancelled = 2;
inline constexpr int kCopyAbortedInUse = 3;

enum class InUseAnswer { Retry, Continue, Cancel };

/// What the copy asks of its windows (the "WAIT", "NEWDSK" and "INUSE" dialogs
/// and the message boxes). Texts are the script's bytes.
class CopyPrompts {
public:
    virtual ~CopyPrompts() = default;
    /// A new file: its name and description; the destination line is emptied.
    virtual void ShowFile(const std::string& fileName, const std::string& description) = 0;
    virtual void ShowDestination(const std::string& destination) = 0;
    /// The disk is not there: the new source directory, or nothing to cancel.
    virtual std::optional<std::string> AskForDisk(const DiskEntry& disk, const std::string& sourceDirectory) = 0;
    /// The folder typed at the disk prompt cannot be a source directory, and
    /// why (UTF-8); the prompt comes back.
    virtual void ShowDiskRefused(const std::string& reason) = 0;
    virtual InUseAnswer AskInUse(const std::string& destination) = 0;
    virtual void ShowProgress(const CopyProgress& progress) = 0;
    /// Text 8 with the code, a stop icon and a beep.
    virtual void ShowDiskError(unsigned code) = 0;
    /// A path the script composes that cannot be used, with the reason.
    virtual void ShowDamaged(const std::string& reason) = 0;
    /// Lets pending window messages run; true once the user confirmed Cancel.
    virtual bool CancelRequested() = 0;
};

/// One copy run: the script, the chosen groups, the directories (the source
/// changes when the user types a path at a disk prompt) and the drive map.
struct CopyJob {
    const InstallScript& script;
    ChosenGroups chosen;
    PathBases& bases;
    platform::DriveMap& drives;
};

/// Copies every file of a chosen group, disk by disk in stored order, until
/// the first non-zero result. Each file is expanded into a temporary file
/// beside its destination and renamed over it only when complete.
int CopyFiles(CopyJob& job, CopyPrompts& prompts, CopyProgress& progress);

/// One file of one disk.
int CopyOneFile(CopyJob& job, const DiskEntry& disk, const FileEntry& file, CopyPrompts& prompts,
                CopyProgress& progress);

/// A folder typed at the disk prompt: the source directory it gives (its
/// expanded DOS form), or why it cannot be one (UTF-8, naming the folder).
struct DiskFolder {
    std::string source;
    std::string error;
};
DiskFolder CheckDiskFolder(const std::string& typed, const FileEntry& file, const platform::DriveMap& drives);

/// The error code a DOS open or write would have reported for an errno value.
unsigned DosErrorCode(int errnoValue);

} // namespace tarvik::installer
