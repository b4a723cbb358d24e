#include "platform/DataFolder.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <unistd.h>

#include "stream/FileIO.h"

namespace tarvik::platform {

namespace {

namespace fs = std::filesystem;

constexpr const char* kSettingsFile = "TARVIK.INI";
constexpr const char* kDatabaseFile = "SATELLIT.DAT";
/// The hidden folder a new data folder is filled in, beside it.
constexpr const char* kSeedPrefix = ".tarvik-seed-";

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

fs::path Absolute(const fs::path& path, const fs::path& base)
{
    const fs::path joined = path.is_absolute() ? path : base / path;
    return joined.lexically_normal();
}

bool IsFile(const fs::path& path)
{
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

/// Copies the seed files of `from` into `to`, recursively, never over a file
/// that exists. In place (`safely`), each file is written under a temporary
/// name and given its own only when complete.
bool CopySeed(const fs::path& from, const fs::path& to, bool safely, std::string& error)
{
    std::error_code listing;
    for (const auto& entry : fs::directory_iterator(from, listing)) {
        std::error_code ec;
        const fs::path name = entry.path().filename();
        if (!IsSeedFile(name))
            continue;
        const fs::path target = to / name;
        if (entry.is_directory(ec)) {
            fs::create_directory(target, ec);
            if (ec) {
                error = "cannot make " + target.string() + ": " + ec.message();
                return false;
            }
            if (!CopySeed(entry.path(), target, safely, error))
                return false;
        } else if (entry.is_regular_file(ec)) {
            if (fs::exists(fs::symlink_status(target, ec)))
                continue;
            if (safely) {
                const auto bytes = stream::ReadWholeFile(entry.path());
                if (!bytes) {
                    error = "cannot read " + entry.path().string();
                    return false;
                }
                std::string why;
                if (!stream::WriteNewFile(target, *bytes, &why) && !fs::exists(target, ec)) {
                    error = why;
                    return false;
                }
            } else if (!fs::copy_file(entry.path(), target, fs::copy_options::none, ec)) {
                error = "cannot copy " + entry.path().string() + " to " + target.string() + ": " + ec.message();
                return false;
            }
        }
    }
    if (listing) {
        error = "cannot read the folder " + from.string() + ": " + listing.message();
        return false;
    }
    return true;
}

/// Hidden seed folders that a program killed while it filled one left beside
/// `folder` (an hour old: one being filled now is not touched).
void RemoveLeftoverSeeds(const fs::path& parent)
{
    std::error_code ec;
    const auto now = fs::file_time_type::clock::now();
    for (const auto& entry : fs::directory_iterator(parent, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(kSeedPrefix, 0) != 0 || !entry.is_directory(ec))
            continue;
        const auto written = fs::last_write_time(entry.path(), ec);
        if (!ec && now - written > std::chrono::hours(1))
            fs::remove_all(entry.path(), ec);
    }
}

} // namespace

DataFolderInputs DataFolderInputs::FromEnvironment(std::optional<fs::path> option)
{
    DataFolderInputs in;
    in.option = std::move(option);
    in.tarvikHome = Environment("TARVIK_HOME");
    in.xdgDataHome = Environment("XDG_DATA_HOME");
    in.home = Environment("HOME");
    std::error_code ec;
    in.currentFolder = fs::current_path(ec);
    return in;
}

DataFolderChoice ChooseDataFolder(const DataFolderInputs& in)
{
    DataFolderChoice c;
    if (in.option) {
        c.folder = Absolute(*in.option, in.currentFolder);
        c.source = DataFolderSource::Option;
        return c;
    }
    if (!in.tarvikHome.empty()) {
        c.folder = Absolute(in.tarvikHome, in.currentFolder);
        c.source = DataFolderSource::Environment;
        return c;
    }
    if (IsFile(in.currentFolder / kSettingsFile) || IsFile(in.currentFolder / kDatabaseFile)) {
        c.folder = in.currentFolder;
        c.source = DataFolderSource::CurrentFolder;
        return c;
    }
    c.source = DataFolderSource::UserFolder;
    // The base directory rule: a relative XDG_DATA_HOME is to be ignored.
    fs::path base = in.xdgDataHome;
    if (base.empty() || !base.is_absolute()) {
        if (in.home.empty() || !fs::path(in.home).is_absolute()) {
            c.error = "no data folder: HOME is not set (set TARVIK_HOME or XDG_DATA_HOME, or give --dir)";
            return c;
        }
        base = fs::path(in.home) / ".local" / "share";
    }
    c.folder = (base / "tarvik").lexically_normal();
    return c;
}

std::string DescribeDataFolder(const DataFolderChoice& choice)
{
    if (!choice.error.empty())
        return choice.error;
    const char* why = "";
    switch (choice.source) {
    case DataFolderSource::Option: why = "given with --dir"; break;
    case DataFolderSource::Environment: why = "from TARVIK_HOME"; break;
    case DataFolderSource::CurrentFolder: why = "the current folder, which holds TARVIK.INI or SATELLIT.DAT"; break;
    case DataFolderSource::UserFolder: why = "the user's data folder"; break;
    }
    return choice.folder.string() + " (" + why + ")";
}

std::string DataFolderLines(const DataFolderChoice& choice, const std::optional<fs::path>& shippedData)
{
    std::string lines = "data folder: " + DescribeDataFolder(choice);
    std::error_code ec;
    if (choice.error.empty() && choice.source == DataFolderSource::UserFolder && !fs::exists(choice.folder, ec))
        lines += ", made from the shipped data at first use";
    lines += "\nshipped data: " + (shippedData ? shippedData->string() : std::string("none found")) + "\n";
    return lines;
}

std::optional<fs::path> FindShippedData(const std::vector<fs::path>& shippedFolders)
{
    for (const auto& folder : shippedFolders) {
        if (IsFile(folder / kDatabaseFile)) {
            std::error_code ec;
            const fs::path plain = fs::weakly_canonical(folder, ec);
            return ec ? folder : plain;
        }
    }
    return std::nullopt;
}

bool IsSeedFile(const fs::path& name)
{
    const std::string text = name.filename().string();
    return !text.empty() && text[0] != '.' && text != kSettingsFile;
}

SeedOutcome PrepareUserDataFolder(const fs::path& folder, const std::optional<fs::path>& shippedData)
{
    SeedOutcome out;
    std::error_code ec;
    if (fs::exists(fs::symlink_status(folder, ec))) {
        if (!fs::is_directory(folder, ec)) {
            out.ok = false;
            out.error = folder.string() + " is not a folder";
            return out;
        }
        if (!fs::is_empty(folder, ec) || ec || !shippedData)
            return out;
        // Made by hand, still empty: the shipped files go in beside whatever
        // appears meanwhile, each complete under its name or not at all.
        out.ok = CopySeed(*shippedData, folder, true, out.error);
        out.seeded = out.ok;
        return out;
    }
    const fs::path parent = folder.parent_path();
    fs::create_directories(parent, ec);
    if (ec) {
        out.ok = false;
        out.error = "cannot make " + parent.string() + ": " + ec.message();
        return out;
    }
    RemoveLeftoverSeeds(parent);
    std::string pattern = (parent / (std::string(kSeedPrefix) + "XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) {
        out.ok = false;
        out.error = "cannot make a folder in " + parent.string() + ": " + std::error_code(errno, std::generic_category()).message();
        return out;
    }
    const fs::path filling = pattern;
    if (shippedData && !CopySeed(*shippedData, filling, false, out.error)) {
        fs::remove_all(filling, ec);
        out.ok = false;
        return out;
    }
    if (::rename(filling.c_str(), folder.c_str()) != 0) {
        const int why = errno;
        fs::remove_all(filling, ec);
        // Another program made it first: that one is the folder.
        if (fs::is_directory(folder, ec))
            return out;
        out.ok = false;
        out.error = "cannot make " + folder.string() + ": " + std::error_code(why, std::generic_category()).message();
        return out;
    }
    stream::SyncFolderOf(folder);
    out.seeded = shippedData.has_value();
    return out;
}

} // namespace tarvik::platform
