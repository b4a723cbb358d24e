/*
 * Looks a data file up in the user's data folder first, then in an ordered list of folders holding
 * the program's own copies. ShippedDataFolders builds that list without checking that the folders
 * exist; ChooseDataFile walks it through FindIn and stops at the first hit. An empty path from
 * FindIn means "not found", so an absent folder counts as one without the file.
 */
#include "platform/ShippedData.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <system_error>

namespace tarvik::platform {

namespace {

bool SameName(std::string a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

/// A regular file of that name in the folder, the exact name first.
std::filesystem::path FindIn(const std::filesystem::path& folder, std::string_view name)
{
    std::error_code ec;
    const auto exact = folder / std::string(name);
    if (std::filesystem::is_regular_file(exact, ec))
        return exact;
    if (!std::filesystem::is_directory(folder, ec))
        return {};
    // Reached only when the exact name is absent, e.g. WORLD.DAT asked for where world.dat is
    // stored. If several names differ only in case, the order of the directory listing decides.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (SameName(entry.path().filename().string(), name) && entry.is_regular_file(ec))
            return entry.path();
    return {};
}

} // namespace

std::vector<std::filesystem::path> ShippedDataFolders(const std::filesystem::path& programFolder)
{
    std::vector<std::filesystem::path> folders;
    if (!programFolder.empty()) {
        folders.push_back(programFolder);
        folders.push_back(programFolder / ".." / "share" / "tarvik");
    }
#ifdef TARVIK_SHIPPED_DATA
    folders.emplace_back(TARVIK_SHIPPED_DATA);
#endif
    return folders;
}

DataFileChoice ChooseDataFile(const std::filesystem::path& dataDirectory,
                              const std::vector<std::filesystem::path>& shippedFolders, std::string_view name)
{
    if (auto own = FindIn(dataDirectory, name); !own.empty())
        return {own, false};
    std::error_code ec;
    for (const auto& folder : shippedFolders) {
        // FindIn has already missed in the data folder, so a shipped folder that is the same place
        // under another spelling is passed over.
        if (std::filesystem::equivalent(folder, dataDirectory, ec))
            continue;
        if (auto copy = FindIn(folder, name); !copy.empty()) {
            // Named without "..", so that the user is told a plain path.
            auto plain = std::filesystem::weakly_canonical(copy, ec);
            return {ec ? copy : plain, true};
        }
    }
    return {dataDirectory / std::string(name), false};
}

} // namespace tarvik::platform
