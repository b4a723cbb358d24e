/*
 * Walks the script's files disk by disk, finds each source, decides whether it replaces the
 * installed file, and expands it into place. CopyFiles selects the files and CopyOneFile does the
 * work; a result other than kCopyOk ends the run. A folder typed at the disk prompt goes through
 * CheckDiskFolder and is then kept in job.bases.source, so later files are looked for there first.
 * The data passes through a TempFile beside the destination, and a single rename swaps it in, so a
 * return before that rename leaves the installed file as it was.
 */
#include "installer/core/FileCopy.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "platform/FileVersion.h"
#include "platform/Szdd.h"
#include "stream/FileIO.h"

namespace tarvik::installer {

namespace {

namespace fs = std::filesystem;
using platform::dos::EqualNoCase;

// A colon ends the directory part too, so "A:SETUP.EX_" gives "SETUP.EX_"; a path that ends in a
// separator gives an empty name.
std::string NamePart(const std::string& path)
{
    const auto slash = path.find_last_of("\\/:");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The error code overload keeps a path that cannot be examined from throwing; it counts as
// missing, as does a folder.
bool Exists(const fs::path& path)
{
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

/// Removes the temporary file unless it was renamed into place.
class TempFile {
public:
    // The file is created in the destination's own folder because rename cannot move a file across
    // file systems. For SETUP.EXE the pattern is ".SETUP.EXE.quellor-XXXXXX", and mkostemp writes
    // the name it really used back into m_name. An empty name means there is nothing to delete.
    explicit TempFile(const fs::path& destination)
    {
        // What an installation killed while copying this file left behind.
        stream::RemoveLeftoverTemporaries(destination, "quellor-");
        m_name = (destination.parent_path() / ("." + destination.filename().string() + ".quellor-XXXXXX")).string();
        m_fd = ::mkostemp(m_name.data(), O_CLOEXEC);
        if (m_fd < 0)
            m_name.clear();
    }
    // Runs on each early return of CopyOneFile, so a cancelled or failed copy leaves neither an
    // open descriptor nor a partial file.
    ~TempFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_name.empty())
            ::unlink(m_name.c_str());
    }
    // A copy would close the same descriptor and delete the same name a second time.
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    int fd() const { return m_fd; }
    const std::string& name() const { return m_name; }
    bool Close()
    {
        const int fd = m_fd;
        // Cleared before closing, so the destructor cannot close a number that may by then belong
        // to another file.
        m_fd = -1;
        // The contents are forced to disk before the rename; otherwise a power failure could leave
        // the final name on an incomplete file.
        return ::fsync(fd) == 0 && ::close(fd) == 0;
    }
    // Call only after a successful rename: the temporary name is gone then, and the destructor
    // must not try to delete it.
    void Release() { m_name.clear(); }

private:
    std::string m_name;
    int m_fd = -1;
};

// Gives the error as an unsigned 16-bit number, so -1 becomes 65535. A negative 16-bit error
// therefore lands at 32768 or above, clear of the small kCopy results.
unsigned LzCode(int lzError)
{
    return static_cast<std::uint16_t>(static_cast<std::int16_t>(lzError));
}

} // namespace

// Values not listed, 0 included, become 31, so the result is never zero and a failure cannot pass
// for kCopyOk.
unsigned DosErrorCode(int errnoValue)
{
    switch (errnoValue) {
    case ENOENT: return 3;  // path not found
    case EMFILE:
    case ENFILE: return 4;  // too many open files
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return 5;  // access denied
    case ENOSPC:
    case EDQUOT: return 39; // disk full
    default: return 31;     // general failure
    }
}

DiskFolder CheckDiskFolder(const std::string& typed, const FileEntry& file, const platform::DriveMap& drives)
{
    // The typed text is in code page 1252 while the reasons shown to the user are UTF-8.
    const std::string shown = "\"" + platform::dos::Cp1252ToUtf8(typed) + "\"";
    // Two leading slashes of either kind, even mixed, mark a network path; the size is tested
    // first so that both characters exist.
    const bool network = typed.size() >= 2 && (typed[0] == '\\' || typed[0] == '/') && (typed[1] == '\\' || typed[1] == '/');
    if (typed.empty())
        return {{}, "No folder was given."};
    if (network)
        return {{}, "The folder " + shown + " is on a network share; only drive letters and folders of this machine can hold a disk."};
    const auto expanded = platform::dos::ExpandDosPath(typed);
    if (!expanded || typed[1] != ':')
        return {{}, "The folder " + shown + " is not a full path. Type a drive and folder such as A:\\ or B:\\DISK2, "
                    "or a folder of this machine starting with / or ~."};
    const auto mapped = drives.Resolve(*expanded);
    if (!mapped.ok())
        return {{}, mapped.error};
    PathBases bases;
    bases.source = *expanded;
    // Tries the folder with the file now wanted. Without this, CopyOneFile would find the path too
    // long on its next round and end the run as damaged instead of asking again.
    if (!ComposePathWithin(kFilePathLimit, kBaseSource, bases, file.sourceSubdirectory, file.name))
        return {{}, "The folder " + shown + " is too long: the path of " + platform::dos::Cp1252ToUtf8(file.name) +
                    " on it would be longer than " + std::to_string(kFilePathLimit) + " characters."};
    return {*expanded, {}};
}

// The outer loop over the disks sets the order, so the files of one disk are handled together even
// if the script mixes them. A file whose disk id is empty or matches no disk is not copied.
int CopyFiles(CopyJob& job, CopyPrompts& prompts, CopyProgress& progress)
{
    for (const auto& disk : job.script.disks) {
        for (const auto& file : job.script.files) {
            if (file.diskId.empty() || !EqualNoCase(file.diskId, disk.id) || !IsInstalled(file.groupCode, job.chosen))
                continue;
            if (prompts.CancelRequested())
                return kCopyCancelled;
            if (const int result = CopyOneFile(job, disk, file, prompts, progress); result != kCopyOk)
                return result;
        }
    }
    return kCopyOk;
}

int CopyOneFile(CopyJob& job, const DiskEntry& disk, const FileEntry& file, CopyPrompts& prompts,
                CopyProgress& progress)
{
    prompts.ShowFile(file.name, file.description);

    // Source: the disk's directory, the file's subdirectory and its name.
    fs::path source;
    // Repeats until the source file is found, the user cancels or a path proves unusable. The path
    // is composed anew each round because the prompt may have changed job.bases.source.
    for (;;) {
        const auto sourcePath =
            ComposePathWithin(kFilePathLimit, kBaseSource, job.bases, file.sourceSubdirectory, file.name);
        if (!sourcePath) {
            prompts.ShowDamaged("The source path of " + file.name + " is longer than " +
                                std::to_string(kFilePathLimit) + " characters.");
            return kCopyDamaged;
        }
        const auto mapped = job.drives.Resolve(*sourcePath);
        if (!mapped.ok()) {
            prompts.ShowDamaged(mapped.error);
            return kCopyDamaged;
        }
        if (Exists(mapped.path)) {
            source = mapped.path;
            break;
        }
        if (prompts.CancelRequested())
            return kCopyCancelled;
        const auto typed = prompts.AskForDisk(disk, job.bases.source);
        if (!typed)
            return kCopyCancelled;
        // The unchanged directory means the disk may have been put in by now, so it is simply
        // looked for again.
        if (*typed == job.bases.source)
            continue;
        const DiskFolder folder = CheckDiskFolder(*typed, file, job.drives);
        if (!folder.error.empty()) {
            prompts.ShowDiskRefused(folder.error);
            continue;
        }
        // Written to the shared bases, not to a local copy, so the next files are looked for in
        // the new folder without another prompt.
        job.bases.source = folder.source;
    }

    // A file that claims to be compressed but whose header is damaged is a
    // damaged disk, not a plain file to be copied under its stored name.
    const auto info = platform::ReadLzFileInfo(source);
    if (info && info->damaged) {
        const unsigned code = LzCode(info->damageError);
        prompts.ShowDiskError(code);
        return static_cast<int>(code);
    }

    // Destination: the expanded name in the composed directory.
    const std::string name = NamePart(platform::ExpandedName(NamePart(file.name), info.value_or(platform::LzFileInfo{})));
    // Subtracting the offset turns the stored code into a base kind. Trailing backslashes go
    // because the next line adds one before the name.
    const std::string directory = StripTrailingBackslashes(
        ComposePath(file.destinationBaseCode - kDestinationBase, job.bases, {}, file.destinationSubdirectory));
    const std::string destinationText = directory + "\\" + name;
    if (destinationText.size() > kFilePathLimit) {
        prompts.ShowDamaged("The destination " + destinationText + " is longer than " +
                            std::to_string(kFilePathLimit) + " characters.");
        return kCopyDamaged;
    }
    // A bare drive such as "C:" gets its backslash back, since in DOS "C:" alone means the current
    // folder of that drive, not its root.
    const auto mappedDirectory = job.drives.Resolve(directory.size() == 2 ? directory + "\\" : directory);
    if (!mappedDirectory.ok()) {
        prompts.ShowDamaged(mappedDirectory.error);
        return kCopyDamaged;
    }
    if (const std::string error = job.drives.CreateFolders(mappedDirectory.path); !error.empty()) {
        prompts.ShowDamaged(error);
        return kCopyDamaged;
    }
    const auto mappedDestination = job.drives.Resolve(destinationText);
    if (!mappedDestination.ok()) {
        prompts.ShowDamaged(mappedDestination.error);
        return kCopyDamaged;
    }
    const fs::path destination = mappedDestination.path;
    prompts.ShowDestination(destinationText);

    // Decide.
    FileFacts sourceFacts{true, std::nullopt, platform::PackedFileDateTime(source).value_or(0)};
    FileFacts destinationFacts;
    if (Exists(destination)) {
        destinationFacts.found = true;
        destinationFacts.packedDateTime = platform::PackedFileDateTime(destination).value_or(0);
        // Mode 1 copies whatever the versions are, so they are not read. The source's version is
        // read only if the destination has one, because ShouldCopy compares them only when both
        // exist.
        if (file.overwriteMode != 1) {
            destinationFacts.version = platform::ReadFileVersion(destination);
            if (destinationFacts.version)
                sourceFacts.version = platform::ReadFileVersion(source);
        }
    }
    if (!ShouldCopy(file.overwriteMode, sourceFacts, destinationFacts)) {
        // A file left alone still counts with its script size, so the percentage moves on as if it
        // had been copied.
        if (progress.Add(file.size))
            prompts.ShowProgress(progress);
        return kCopyOk;
    }

    // In use?
    while (destinationFacts.found && platform::IsFileInUse(destination)) {
        // Retry goes back to the while test and checks the file again. Continue keeps the
        // installed file and lets the run go on with the next one; Cancel ends the run.
        switch (prompts.AskInUse(destinationText)) {
        case InUseAnswer::Retry: continue;
        case InUseAnswer::Continue: return kCopyOk;
        case InUseAnswer::Cancel: return kCopyAbortedInUse;
        }
    }

    // Expand into a temporary file beside the destination.
    TempFile temp(destination);
    if (temp.fd() < 0) {
        // errno still holds the failure of mkostemp, as nothing after it in the constructor
        // changes it.
        const unsigned code = DosErrorCode(errno);
        prompts.ShowDiskError(code);
        return static_cast<int>(code);
    }
    bool writeFailed = false;
    bool cancelled = false;
    // Receives the expanded data block by block; returning false stops the expansion. The two
    // flags record why it stopped, which is why they are tested before result.error afterwards.
    const auto result = platform::ExpandLzFile(source, [&](const std::uint8_t* data, std::size_t size) {
        std::size_t done = 0;
        while (done < size) {
            // write may take fewer bytes than asked, so the loop goes on from where it ended, and
            // a signal interruption is retried.
            const ssize_t n = ::write(temp.fd(), data + done, size - done);
            if (n <= 0) {
                if (n < 0 && errno == EINTR)
                    continue;
                writeFailed = true;
                return false;
            }
            done += static_cast<std::size_t>(n);
        }
        // Counts expanded bytes, the same measure as the script's file size that result.written is
        // compared with below.
        if (progress.Add(size))
            prompts.ShowProgress(progress);
        if (prompts.CancelRequested()) {
            cancelled = true;
            return false;
        }
        return true;
    });
    if (cancelled)
        return kCopyCancelled;
    if (writeFailed || result.error != 0) {
        const unsigned code = LzCode(writeFailed ? platform::kLzErrorWrite : result.error);
        prompts.ShowDiskError(code);
        return static_cast<int>(code);
    }
    // A whole file that is not the size the script gives is not the file the
    // script describes: the disk is damaged, and the installed file stays.
    if (result.written != file.size) {
        const unsigned code = LzCode(platform::kLzErrorBadValue);
        prompts.ShowDiskError(code);
        return static_cast<int>(code);
    }
    // The source's date, time and attributes, set through the open file
    // (never through a name that could be swapped for a link), then into place.
    struct stat sourceStat{};
    // Done after the last write, which would otherwise set a new modification time. ShouldCopy
    // compares this time in a later installation, so it must be the source's and not the time of
    // copying. If stat fails, the file keeps the mode and times it has.
    if (::stat(source.c_str(), &sourceStat) == 0) {
        ::fchmod(temp.fd(), sourceStat.st_mode & 07777);
        const struct timespec times[2] = {sourceStat.st_atim, sourceStat.st_mtim};
        ::futimens(temp.fd(), times);
    }
    if (!temp.Close()) {
        const unsigned code = LzCode(platform::kLzErrorWrite);
        prompts.ShowDiskError(code);
        return static_cast<int>(code);
    }
    // Replaces an existing destination in one step, so another program sees either the old file or
    // the complete new one.
    if (std::rename(temp.name().c_str(), destination.c_str()) != 0) {
        const unsigned code = DosErrorCode(errno);
        prompts.ShowDiskError(code);
        return static_cast<int>(code);
    }
    temp.Release();
    // Makes the rename itself last through a crash. The new file is already in place if this
    // fails, but the run still ends with an error.
    if (!stream::SyncFolderOf(destination)) {
        const unsigned code = DosErrorCode(errno);
        prompts.ShowDiskError(code);
        return static_cast<int>(code);
    }
    return kCopyOk;
}

} // namespace tarvik::installer
