#include <gtest/gtest.h>

#include <filesystem>

#include "platform/ShippedData.h"
#include "tests/support/TestSupport.h"

namespace tarvik::platform {
namespace {

namespace fs = std::filesystem;

// The data folder's own file wins; without one the first shipped copy is
// read; with neither the data folder's name comes back (it reads as missing).
TEST(ShippedData, DataFolderFirstThenTheProgramsCopies)
{
    test::TempDir root;
    const fs::path data = root / "data";
    const fs::path installed = root / "bin";
    const fs::path source = root / "src-data";
    for (const auto& dir : {data, installed, source})
        fs::create_directories(dir);
    test::WriteText(source / "CITY.DAT", "source");
    test::WriteText(source / "WORLD.DAT", "source");
    test::WriteText(installed / "world.dat", "installed"); // another case of the name
    const std::vector<fs::path> shipped{installed, source};

    auto city = ChooseDataFile(data, shipped, "CITY.DAT");
    EXPECT_TRUE(city.shipped);
    EXPECT_EQ(city.path, fs::weakly_canonical(source / "CITY.DAT"));
    auto world = ChooseDataFile(data, shipped, "WORLD.DAT");
    EXPECT_TRUE(world.shipped);
    EXPECT_EQ(world.path.filename(), "world.dat");

    test::WriteText(data / "CITY.DAT", "own");
    city = ChooseDataFile(data, shipped, "CITY.DAT");
    EXPECT_FALSE(city.shipped);
    EXPECT_EQ(city.path, data / "CITY.DAT");

    auto none = ChooseDataFile(data, shipped, "PREFIXES.DAT");
    EXPECT_FALSE(none.shipped);
    EXPECT_EQ(none.path, data / "PREFIXES.DAT");

    // Run in a shipped folder itself: its files are the data folder's own.
    world = ChooseDataFile(source, shipped, "WORLD.DAT");
    EXPECT_FALSE(world.shipped);

    // A folder of that name is not a file.
    fs::create_directories(root / "data2" / "CITY.DAT");
    city = ChooseDataFile(root / "data2", shipped, "CITY.DAT");
    EXPECT_TRUE(city.shipped);
}

TEST(ShippedData, FoldersAreTheProgramsOwnAndTheBuildsDataFolder)
{
    const auto folders = ShippedDataFolders("/opt/tarvik/bin");
    ASSERT_EQ(folders.size(), 3u);
    EXPECT_EQ(folders[0], fs::path("/opt/tarvik/bin"));
    EXPECT_EQ(folders[1], fs::path("/opt/tarvik/bin/../share/tarvik"));
    EXPECT_TRUE(fs::exists(folders[2] / "CITY.DAT")) << folders[2];
    EXPECT_TRUE(fs::exists(folders[2] / "WORLD.DAT")) << folders[2];
}

} // namespace
} // namespace tarvik::platform
