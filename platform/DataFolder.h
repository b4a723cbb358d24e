#pragma once

// Which folder the programs work in (their data folder), and the user's own
// data folder that is made from the shipped data the first time it is used.
//
// The rule, the same for tarvik and tarvik-cli: --dir DIR; else
// $TARVIK_HOME; else the current folder when it already holds TARVIK.INI or
// SATELLIT.DAT; else $XDG_DATA_HOME/tarvik (~/.local/share/tarvik when
// XDG_DATA_HOME is unset, empty or not absolute).

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tarvik::platform {

/// Where the choice came from.
enum class DataFolderSource {
    Option,        ///< --dir
    Environment,   ///< $TARVIK_HOME
    CurrentFolder, ///< the current folder holds TARVIK.INI or SATELLIT.DAT
    UserFolder,    ///< $XDG_DATA_HOME/tarvik
};

/// What the rule looks at. Empty texts stand for unset variables.
struct DataFolderInputs {
    std::optional<std::filesystem::path> option; ///< --dir
    std::string tarvikHome;                      ///< $TARVIK_HOME
    std::string xdgDataHome;                     ///< $XDG_DATA_HOME
    std::string home;                            ///< $HOME
    std::filesystem::path currentFolder;

    /// The process's environment and current folder, with the --dir value.
    static DataFolderInputs FromEnvironment(std::optional<std::filesystem::path> option);
};

struct DataFolderChoice {
    std::filesystem::path folder; ///< absolute (a relative --dir or $TARVIK_HOME is taken from the current folder)
    DataFolderSource source = DataFolderSource::CurrentFolder;
    std::string error;            ///< set when no folder can be named (no $HOME for the user folder)
};

DataFolderChoice ChooseDataFolder(const DataFolderInputs& inputs);

/// "/home/me/.local/share/tarvik (the user's data folder)" and the like: the
/// folder and why it was taken.
std::string DescribeDataFolder(const DataFolderChoice& choice);

/// "data folder: ..." (with "made from the shipped data at first use" for a
/// user's folder that does not exist yet) and "shipped data: ..." lines, for
/// --version and --help.
std::string DataFolderLines(const DataFolderChoice& choice, const std::optional<std::filesystem::path>& shippedData);

/// The shipped data to make a user's data folder from: the first of
/// `shippedFolders` (see ShippedDataFolders) that holds SATELLIT.DAT.
std::optional<std::filesystem::path> FindShippedData(const std::vector<std::filesystem::path>& shippedFolders);

/// The shipped files a new data folder gets: every file and folder of the
/// shipped data but TARVIK.INI (so that the first start asks for the user's
/// own station instead of using the sample one) and hidden files.
bool IsSeedFile(const std::filesystem::path& name);

struct SeedOutcome {
    bool ok = true;      ///< false: the folder could not be made (error says why)
    bool seeded = false; ///< the shipped files were copied in now
    std::string error;
};

/// Makes the user's data folder when it does not exist yet: a hidden folder
/// beside it is filled with the shipped files and then renamed to its name,
/// so that the folder never exists half filled (and a second program starting
/// at the same moment takes the first one's folder). An existing empty
/// folder gets the files in place. A folder that holds anything is left as it
/// is: no file of the user's is ever replaced. Without shipped data the
/// folder is made empty.
SeedOutcome PrepareUserDataFolder(const std::filesystem::path& folder,
                                  const std::optional<std::filesystem::path>& shippedData);

} // namespace tarvik::platform
