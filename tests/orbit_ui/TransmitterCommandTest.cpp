// "Import transmitters (SatNOGS list)..." through the registry, and
// "Update elements from the Internet..." with a transmitter list in
// TARVIK.INI (TransmitterUrl1) against a real local server: a whole list is
// taken over after the element sets, a cut one changes nothing at all.

#include <gtest/gtest.h>

#include <filesystem>

#include "orbit/ElementImportFrame.h"
#include "orbit/Transmitters.h"
#include "shell/base/CommandIds.h"
#include "tests/orbit_ui/CommandTestSupport.h"
#include "tests/support/ElementServer.h"

using namespace tarvik;
using namespace tarvik::orbit;
using namespace tarvik::orbit::ui;
using namespace tarvik::orbit::ui::test;
using tarvik::test::Fixture;
using tarvik::test::ReadBytes;
namespace fs = std::filesystem;

namespace {

const fs::path kList = Fixture("transmitters/satnogs_transmitters.json");
const std::string kTaken = ": 11 active transmitters of 5 satellites taken over (15 transmitters in the list; 1 "
                           "satellite not in the database).";

/// The shipped database in the bench's folder; with its catalogue numbers
/// (SATELLIT.SGP) unless `numbers` is false.
void ShippedDatabase(CommandBench& bench, bool numbers = true)
{
    fs::copy_file(tarvik::test::DataFile("SATELLIT.DAT"), bench.dir() / "SATELLIT.DAT",
                  fs::copy_options::overwrite_existing);
    if (numbers) {
        ASSERT_TRUE(ImportElementFile(tarvik::test::DataFile("amateur.tle"), ElementFileFormat::TwoLine,
                                      ImportMode::Update, 2018, {}, nullptr, bench.dir()));
    }
}

} // namespace

TEST(TransmitterCommand, ImportsAListAndRefusesADamagedOne)
{
    CommandBench bench;
    ShippedDatabase(bench);
    const auto database = ReadBytes(bench.dir() / "SATELLIT.DAT");
    bench.nextFile = kList;
    bench.Run(shell::cmd::kImportTransmitters);
    ASSERT_EQ(bench.fileDialogs, std::vector<ElementFileKind>{ElementFileKind::Transmitters});
    EXPECT_EQ(bench.fileDialogHelp, std::vector<int>{shell::help::kTransmitters});
    ASSERT_EQ(bench.warnings.size(), 1u);
    EXPECT_EQ(bench.warnings[0].kind, MessageKind::Information);
    EXPECT_EQ(bench.warnings[0].caption, "Transmitter import");
    EXPECT_EQ(bench.warnings[0].text, "satnogs_transmitters.json" + kTaken);
    EXPECT_EQ(ReadTransmitterFile(bench.dir()).size(), 5u);
    EXPECT_EQ(ReadBytes(bench.dir() / "SATELLIT.DAT"), database);

    // A cut list, then a database without catalogue numbers: a warning each, nothing changed.
    const auto before = ReadBytes(bench.dir() / "SATELLIT.TRX");
    const fs::path cut = bench.dir() / "cut.json";
    const std::string whole = tarvik::test::ReadText(kList);
    tarvik::test::WriteText(cut, whole.substr(0, 1000));
    bench.nextFile = cut;
    bench.Run(shell::cmd::kImportTransmitters);
    ASSERT_EQ(bench.warnings.size(), 2u);
    EXPECT_EQ(bench.warnings[1].kind, MessageKind::Warning);
    EXPECT_EQ(bench.warnings[1].text.rfind("cut.json is no SatNOGS transmitter list: it is no JSON or is cut short", 0),
              0u)
        << bench.warnings[1].text;
    fs::remove(bench.dir() / "SATELLIT.SGP");
    bench.nextFile = kList;
    bench.Run(shell::cmd::kImportTransmitters);
    ASSERT_EQ(bench.warnings.size(), 3u);
    EXPECT_NE(bench.warnings[2].text.find("Update the elements with a NASA (two-line) or OMM file first"),
              std::string::npos);
    EXPECT_EQ(ReadBytes(bench.dir() / "SATELLIT.TRX"), before);
    // Cancel in the file dialog.
    bench.nextFile.reset();
    bench.Run(shell::cmd::kImportTransmitters);
    EXPECT_EQ(bench.warnings.size(), 3u);
}

TEST(TransmitterCommand, InternetUpdateTakesTheTransmitterListsOfTarvikIniAfterTheSets)
{
    tarvik::test::TempDir served;
    fs::copy_file(tarvik::test::DataFile("amateur.tle"), served / "amateur.tle");
    fs::copy_file(kList, served / "list.json");
    tarvik::test::ElementServer server(served.path());
    ASSERT_TRUE(server.running());
    const auto settings = [&](CommandBench& bench, const std::string& transmitterPath) {
        tarvik::test::WriteText(bench.dir() / "TARVIK.INI",
                                tarvik::test::ReadText(bench.dir() / "TARVIK.INI") + "ElementUrl1= "
                                    + server.Url("file/amateur.tle") + "\nTransmitterUrl1= "
                                    + server.Url(transmitterPath) + "\n");
    };
    {
        // The database without catalogue numbers: the sets bring them first.
        CommandBench bench;
        ShippedDatabase(bench, false);
        settings(bench, "file/list.json");
        bench.Run(shell::cmd::kUpdateFromInternet);
        ASSERT_EQ(bench.warnings.size(), 1u);
        EXPECT_EQ(bench.warnings[0].kind, MessageKind::Information);
        EXPECT_EQ(bench.warnings[0].text, "The download: 0 element sets added, 0 updated, 114 skipped.\r\n"
                                          "The transmitter lists"
                                              + kTaken);
        EXPECT_EQ(ReadTransmitterFile(bench.dir()).size(), 5u);
    }
    {
        CommandBench bench;
        ShippedDatabase(bench, false);
        const std::size_t size = fs::file_size(kList);
        const std::string url = server.Url("cut/" + std::to_string(size - 100) + "/list.json");
        settings(bench, "cut/" + std::to_string(size - 100) + "/list.json");
        const auto database = ReadBytes(bench.dir() / "SATELLIT.DAT");
        bench.Run(shell::cmd::kUpdateFromInternet);
        ASSERT_EQ(bench.warnings.size(), 1u);
        EXPECT_EQ(bench.warnings[0].kind, MessageKind::Error);
        const std::string& text = bench.warnings[0].text;
        EXPECT_EQ(text.rfind(url + " is no SatNOGS transmitter list: it is no JSON or is cut short", 0), 0u) << text;
        EXPECT_TRUE(text.ends_with("\r\nNothing has been changed.")) << text;
        EXPECT_EQ(ReadBytes(bench.dir() / "SATELLIT.DAT"), database);
        for (const char* none : {"SATELLIT.BAK", "SATELLIT.SGP", "SATELLIT.TRX"})
            EXPECT_FALSE(fs::exists(bench.dir() / none)) << none;
    }
    {
        // Without TransmitterUrl keys only the sets are fetched.
        CommandBench bench;
        ShippedDatabase(bench, false);
        tarvik::test::WriteText(bench.dir() / "TARVIK.INI", tarvik::test::ReadText(bench.dir() / "TARVIK.INI")
                                                                + "ElementUrl1= " + server.Url("file/amateur.tle") + "\n");
        bench.Run(shell::cmd::kUpdateFromInternet);
        ASSERT_EQ(bench.warnings.size(), 1u);
        EXPECT_EQ(bench.warnings[0].text, "The download: 0 element sets added, 0 updated, 114 skipped.");
        EXPECT_FALSE(fs::exists(bench.dir() / "SATELLIT.TRX"));
    }
}
