#include "logbook/LogbookStore.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "logbook/LogbookFile.h"
#include "stream/FileIO.h"
#include "stream/TextLines.h"

namespace tarvik::logbook {

namespace {

namespace fs = std::filesystem;

/// Logbooks larger than this are not read: a million QSOs take about 80 MB.
constexpr std::uintmax_t kMaxLogbookBytes = std::uintmax_t(1) << 30;

bool Exists(const fs::path& path)
{
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

std::string NameOf(const std::string& path)
{
    return fs::path(path).filename().string();
}

std::span<const std::uint8_t> Bytes(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

bool IsTemporaryOf(const std::string& name, const std::string& prefix)
{
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return false;
    }
    return true;
}

} // namespace

std::string LogbookLockName(const std::string& path)
{
    const fs::path p(path);
    const std::string name = p.filename().string();
    std::string lock = name.size() >= 3 ? name.substr(0, name.size() - 3) + "LCK" : name + ".LCK";
    if (lock == name)
        lock = name + ".LCK";
    return (p.parent_path() / lock).string();
}

std::string LogbookInUseMessage(const std::string& path)
{
    return "The logbook " + NameOf(path) +
           " is in use by another program. Nothing has been changed; try again when the other program has "
           "finished.";
}

std::optional<stream::FileLock> LockLogbook(const std::string& path, std::string* error,
                                            std::chrono::milliseconds wait, stream::FileLock::Failure* failure)
{
    stream::FileLock::Failure why = stream::FileLock::Failure::Error;
    std::string text;
    auto lock = stream::FileLock::Acquire(LogbookLockName(path), wait, &why, &text);
    if (!lock && error)
        *error = why == stream::FileLock::Failure::Busy ? LogbookInUseMessage(path) : text;
    if (!lock && failure)
        *failure = why;
    return lock;
}

std::vector<std::string> LeftBehind(const std::string& path)
{
    std::vector<std::string> found;
    if (Exists(path))
        return found;
    const fs::path p(path);
    const fs::path folder = p.has_parent_path() ? p.parent_path() : fs::path(".");
    const std::string backup = LogbookBackupName(path);
    if (fs::path(backup) != p && Exists(backup))
        found.push_back(fs::path(backup).filename().string());
    const std::string prefix = "." + p.filename().string() + ".";
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name == prefix + "new" || IsTemporaryOf(name, prefix))
            found.push_back(name);
    }
    return found;
}

std::string MissingLogbookMessage(const std::string& path, const std::vector<std::string>& found)
{
    std::string list;
    for (std::size_t i = 0; i < found.size(); ++i)
        list += (i == 0 ? "" : i + 1 == found.size() ? " and " : ", ") + found[i];
    const std::string backup = fs::path(LogbookBackupName(path)).filename().string();
    std::string text = "The logbook " + NameOf(path) + " does not exist, but " + list +
                       (found.size() == 1 ? " is" : " are") + " there and may hold its QSOs. Nothing has been changed. ";
    if (!found.empty() && found.front() == backup)
        text += backup + " is the logbook as it was before its last save: rename it to " + NameOf(path) +
                " to go on with it, or move these files away to start a new logbook.";
    else
        text += "Rename the file that holds the logbook to " + NameOf(path) +
                ", or move these files away to start a new logbook.";
    return text;
}

LogCompanion LoadCompanion(const std::string& path, std::vector<std::string>* damage)
{
    const std::string name = CompanionName(path);
    const auto bytes = stream::ReadWholeFile(name);
    if (!bytes)
        return {};
    CompanionRead read = ReadCompanion(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    if (!read.damage.empty() && damage) {
        // The damaged file is kept before a save writes the sound records over it.
        std::string kept;
        for (int n = 1; n <= 9 && kept.empty(); ++n) {
            const std::string copy = name + ".BAD" + (n == 1 ? "" : std::to_string(n));
            std::string error;
            if (stream::WriteNewFile(copy, *bytes, &error))
                kept = copy;
            else if (errno == EEXIST && stream::ReadWholeFile(copy) == bytes)
                kept = copy;
            else if (errno != EEXIST)
                break;
        }
        damage->push_back(fs::path(name).filename().string() + " is damaged" +
                          (kept.empty() ? std::string(" and could not be copied")
                                        : "; it has been kept as " + fs::path(kept).filename().string()) +
                          ". The fields of the records that could not be read will not be exported.");
        for (std::string& note : read.damage)
            damage->push_back(std::move(note));
    }
    return std::move(read.companion);
}

std::optional<LoadedLogbook> LoadLogbook(const std::string& path, std::string* error)
{
    const auto fail = [&](std::string why) -> std::optional<LoadedLogbook> {
        if (error)
            *error = std::move(why);
        return std::nullopt;
    };
    LoadedLogbook out;
    std::error_code ec;
    if (Exists(path) && fs::is_regular_file(path, ec) && fs::file_size(path, ec) > kMaxLogbookBytes)
        return fail("the logbook " + NameOf(path) + " is larger than 1 GB; nothing has been changed");
    const auto bytes = stream::ReadWholeFile(path);
    if (!bytes) {
        const int why = errno;
        if (Exists(path))
            return fail("cannot read the logbook " + path + " (" + std::strerror(why) + "); nothing has been changed");
        const std::vector<std::string> found = LeftBehind(path);
        if (!found.empty())
            return fail(MissingLogbookMessage(path, found));
    } else {
        const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
        if (stream::ClassifyText(text) != stream::TextKind::SingleByte)
            return fail(NameOf(path) + " is not a logbook (it is not a text file); nothing has been changed");
        out.text = LogbookTextOf(text);
        out.exists = true;
    }
    out.companion = LoadCompanion(path, &out.companionDamage);
    return out;
}

bool SaveLogbook(const std::string& path, std::string_view text, LogCompanion* companion, std::string* error)
{
    const std::string normal = LogbookTextOf(text);
    const std::string companionPath = CompanionName(path);
    if (companion && (!companion->Empty() || Exists(companionPath))) {
        companion->Follow(normal);
        std::string why;
        if (!stream::WriteFileAtomically(companionPath, Bytes(WriteCompanion(*companion, NameOf(path))), &why)) {
            if (error)
                *error = "the companion file " + fs::path(companionPath).filename().string() +
                         " cannot be written (" + why + "); the logbook has not been changed";
            return false;
        }
    }
    const std::string bytes = LogbookFileBytes(normal);
    return stream::ReplaceFileKeepingBackup(path, Bytes(bytes), LogbookBackupName(path), error);
}

} // namespace tarvik::logbook
