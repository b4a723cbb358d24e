#pragma once

// The data files that come with the program (the world map, the city
// database). A data folder that has none of its own reads the program's
// copies, read only: from the folder the program was installed in, or from
// the data/ folder of the source tree it was built from.

#include <filesystem>
#include <string_view>
#include <vector>

namespace tarvik::platform {

/// Where shipped copies are looked for, in order: the program's own folder,
/// its ../share/tarvik, and the source tree's data/ folder of this build.
std::vector<std::filesystem::path> ShippedDataFolders(const std::filesystem::path& programFolder);

/// The file a reader opens for `name`.
struct DataFileChoice {
    std::filesystem::path path; ///< the file to read
    bool shipped = false;       ///< true: the program's copy, never to be written
};

/// The data folder's own file when it has one (any case of the name); else
/// the first shipped copy; else the data folder's name (which then reads as
/// missing, as before).
DataFileChoice ChooseDataFile(const std::filesystem::path& dataDirectory,
                              const std::vector<std::filesystem::path>& shippedFolders, std::string_view name);

} // namespace tarvik::platform
