#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include "platform/DataFolder.h"
#include "tests/support/TestSupport.h"

namespace tarvik::platform {
namespace {

namespace fs = std::filesystem;

// The rule in order: --dir, TARVIK_HOME, a current folder that is already a
// data folder, then the user's folder under XDG_DATA_HOME or ~/.local/share.
TEST(DataFolder, RuleTakesTheFirstThatApplies)
{
    test::TempDir root;
    const fs::path empty = root / "empty", withIni = root / "ini", withDat = root / "dat", withLower = root / "lower";
    for (const auto& dir : {empty, withIni, withDat, withLower})
        fs::create_directories(dir);
    test::WriteText(withIni / "TARVIK.INI", "");
    test::WriteText(withDat / "SATELLIT.DAT", "");
    test::WriteText(withLower / "tarvik.ini", ""); // the program opens the exact name
    fs::create_directories(empty / "TARVIK.INI");  // a folder of that name is no settings file

    struct Case {
        const char* what;
        std::optional<fs::path> option;
        std::string tarvikHome, xdg, home;
        fs::path current;
        fs::path folder;
        DataFolderSource source;
    };
    const Case cases[] = {
        {"--dir wins", fs::path("/srv/d"), "/t", "/x", "/h", withIni, "/srv/d", DataFolderSource::Option},
        {"relative --dir", fs::path("sub/../d"), "", "", "/h", withIni, withIni / "d", DataFolderSource::Option},
        {"TARVIK_HOME", std::nullopt, "/t", "/x", "/h", withIni, "/t", DataFolderSource::Environment},
        {"relative TARVIK_HOME", std::nullopt, "t", "", "/h", empty, empty / "t", DataFolderSource::Environment},
        {"current with TARVIK.INI", std::nullopt, "", "/x", "/h", withIni, withIni, DataFolderSource::CurrentFolder},
        {"current with SATELLIT.DAT", std::nullopt, "", "/x", "/h", withDat, withDat, DataFolderSource::CurrentFolder},
        {"XDG_DATA_HOME", std::nullopt, "", "/x/", "/h", empty, "/x/tarvik", DataFolderSource::UserFolder},
        {"lower-case name is not it", std::nullopt, "", "/x", "/h", withLower, "/x/tarvik", DataFolderSource::UserFolder},
        {"no XDG_DATA_HOME", std::nullopt, "", "", "/h", empty, "/h/.local/share/tarvik", DataFolderSource::UserFolder},
        {"relative XDG_DATA_HOME ignored", std::nullopt, "", "x", "/h", empty, "/h/.local/share/tarvik",
         DataFolderSource::UserFolder},
    };
    for (const Case& c : cases) {
        DataFolderInputs in;
        in.option = c.option;
        in.tarvikHome = c.tarvikHome;
        in.xdgDataHome = c.xdg;
        in.home = c.home;
        in.currentFolder = c.current;
        const DataFolderChoice choice = ChooseDataFolder(in);
        EXPECT_EQ(choice.folder, c.folder.lexically_normal()) << c.what;
        EXPECT_EQ(choice.source, c.source) << c.what;
        EXPECT_TRUE(choice.error.empty()) << c.what;
    }

    DataFolderInputs homeless;
    homeless.currentFolder = empty;
    const DataFolderChoice none = ChooseDataFolder(homeless);
    EXPECT_FALSE(none.error.empty());
    EXPECT_NE(DescribeDataFolder(none).find("HOME"), std::string::npos);
}

/// A shipped data folder: two files, a voice folder, the sample station and a hidden file.
fs::path MakeShipped(const test::TempDir& root)
{
    const fs::path shipped = root / "share" / "tarvik";
    fs::create_directories(shipped / "VOICE");
    test::WriteText(shipped / "SATELLIT.DAT", "satellites");
    test::WriteText(shipped / "WORLD.DAT", "world");
    test::WriteText(shipped / "TARVIK.INI", "sample station");
    test::WriteText(shipped / ".hidden", "no");

    test::WriteText(shipped / "VOICE" / "aos.wav", "aos");
    return shipped;
}

// A new user folder is made complete from the shipped data, without the
// sample station (the first start asks for the user's own); a second start
// finds it and changes nothing, whatever the user did to it meanwhile.
TEST(DataFolder, UserFolderIsMadeOnceFromTheShippedData)
{
    test::TempDir root;
    const fs::path shipped = MakeShipped(root);
    const fs::path folder = root / "home" / ".local" / "share" / "tarvik";

    const SeedOutcome first = PrepareUserDataFolder(folder, shipped);
    ASSERT_TRUE(first.ok) << first.error;
    EXPECT_TRUE(first.seeded);
    EXPECT_EQ(test::ReadText(folder / "SATELLIT.DAT"), "satellites");
    EXPECT_EQ(test::ReadText(folder / "WORLD.DAT"), "world");
    EXPECT_EQ(test::ReadText(folder / "VOICE" / "aos.wav"), "aos");
    EXPECT_FALSE(fs::exists(folder / "TARVIK.INI"));
    EXPECT_FALSE(fs::exists(folder / ".hidden"));
    // Nothing is left beside it.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder.parent_path()))
        ++entries;
    EXPECT_EQ(entries, 1);
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u); // the base directory rule for folders it makes

    test::WriteText(folder / "SATELLIT.DAT", "the user's own");
    fs::remove(folder / "WORLD.DAT");
    const SeedOutcome again = PrepareUserDataFolder(folder, shipped);
    EXPECT_TRUE(again.ok);
    EXPECT_FALSE(again.seeded);
    EXPECT_EQ(test::ReadText(folder / "SATELLIT.DAT"), "the user's own");
    EXPECT_FALSE(fs::exists(folder / "WORLD.DAT"));
}

// An empty folder made by hand is filled in place; one the user already put
// a file in, or a file of that name, is left alone; a seed folder a killed
// program left behind long ago is cleared away, one being filled now is not.
TEST(DataFolder, ExistingFoldersAreNeverOverwritten)
{
    test::TempDir root;
    const fs::path shipped = MakeShipped(root);

    const fs::path byHand = root / "byhand";
    fs::create_directories(byHand);
    const SeedOutcome filled = PrepareUserDataFolder(byHand, shipped);
    EXPECT_TRUE(filled.ok && filled.seeded) << filled.error;
    EXPECT_EQ(test::ReadText(byHand / "WORLD.DAT"), "world");
    EXPECT_FALSE(fs::exists(byHand / "TARVIK.INI"));

    const fs::path used = root / "used";
    fs::create_directories(used);
    test::WriteText(used / "LOGBOOK.LOG", "mine");
    const SeedOutcome left = PrepareUserDataFolder(used, shipped);
    EXPECT_TRUE(left.ok);
    EXPECT_FALSE(left.seeded);
    EXPECT_FALSE(fs::exists(used / "SATELLIT.DAT"));

    test::WriteText(root / "afile", "x");
    const SeedOutcome notFolder = PrepareUserDataFolder(root / "afile", shipped);
    EXPECT_FALSE(notFolder.ok);
    EXPECT_NE(notFolder.error.find("not a folder"), std::string::npos);
    EXPECT_EQ(test::ReadText(root / "afile"), "x");

    const fs::path parent = root / "xdg";
    fs::create_directories(parent / ".tarvik-seed-old123");
    fs::create_directories(parent / ".tarvik-seed-new456");
    fs::last_write_time(parent / ".tarvik-seed-old123", fs::file_time_type::clock::now() - std::chrono::hours(2));
    ASSERT_TRUE(PrepareUserDataFolder(parent / "tarvik", shipped).seeded);
    EXPECT_FALSE(fs::exists(parent / ".tarvik-seed-old123"));
    EXPECT_TRUE(fs::exists(parent / ".tarvik-seed-new456"));

    // Without shipped data the folder is made, empty.
    const SeedOutcome bare = PrepareUserDataFolder(root / "bare" / "tarvik", std::nullopt);
    EXPECT_TRUE(bare.ok);
    EXPECT_FALSE(bare.seeded);
    EXPECT_TRUE(fs::is_directory(root / "bare" / "tarvik"));
}

TEST(DataFolder, ShippedDataIsTheFirstFolderWithTheDatabase)
{
    test::TempDir root;
    const fs::path shipped = MakeShipped(root);
    fs::create_directories(root / "bin");
    const auto found = FindShippedData({root / "bin", root / "bin" / ".." / "share" / "tarvik"});
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, fs::weakly_canonical(shipped));
    EXPECT_FALSE(FindShippedData({root / "bin"}));
}

} // namespace
} // namespace tarvik::platform
