#include <gtest/gtest.h>

#include <filesystem>

#include "orbit/ElementImportFrame.h"
#include "orbit/SatelliteList.h"
#include "orbit/Sgp4Companion.h"
#include "orbit/Sun.h"
#include "orbit/TwoLineReader.h"
#include "stream/FileIO.h"
#include "tests/support/TestSupport.h"

using namespace tarvik::orbit;
using tarvik::test::Fixture;
using tarvik::test::TempDir;

namespace {

constexpr int kYear = 2026;

std::vector<std::uint8_t> Bytes(const std::filesystem::path& path) { return tarvik::stream::ReadWholeFile(path).value(); }

std::optional<ImportSummary> Import(const TempDir& dir, ImportMode mode = ImportMode::Update)
{
    return ImportElementFile(Fixture("import/alpha5.tle"), ElementFileFormat::TwoLine, mode, kYear, {}, nullptr,
                             dir.path());
}

} // namespace

// The two-line import keeps what SGP4 needs in SATELLIT.SGP; SATELLIT.DAT is
// byte for byte what it was before there was a companion.
TEST(Sgp4Import, TermsGoToTheCompanionAndSatellitDatKeepsItsBytes)
{
    TempDir dir;
    ASSERT_TRUE(Import(dir));

    SatelliteList plain;
    plain.Insert(MakeSunRecord(kYear));
    for (ElementSetReading set : ReadTwoLineSets(tarvik::test::ReadText(Fixture("import/alpha5.tle")))) {
        ASSERT_TRUE(set.valid) << set.name;
        ASSERT_TRUE(set.sgp4) << set.name;
        set.sgp4.reset();
        StoreElementSet(plain, set, ImportMode::Update);
    }
    EXPECT_EQ(Bytes(dir / kSatelliteFile), WriteSatelliteList(plain));

    const auto text = Bytes(dir / kSgp4CompanionFile);
    const Sgp4Companion companion = ReadSgp4Companion({reinterpret_cast<const char*>(text.data()), text.size()});
    ASSERT_EQ(companion.size(), 3u);
    EXPECT_EQ(companion.at("Newsat-1").terms.catalogueNumber, 100001);
    EXPECT_EQ(companion.at("Far object").terms.catalogueNumber, 339999);
    EXPECT_NEAR(companion.at("Far object").terms.bstar, -0.11606e-4, 1e-15);
    EXPECT_EQ(companion.at("Iss (zarya)").terms.catalogueNumber, 25544);

    const SatelliteList loaded = LoadSatelliteList(kYear, dir.path());
    for (const SatelliteRecord& r : loaded)
        EXPECT_EQ(r.sgp4.has_value(), !r.IsSun()) << r.name;
}

// Without its companion the list has no terms; importing the same sets again
// (same epochs: the entries are not replaced) gives them back, and
// SATELLIT.DAT does not change.
TEST(Sgp4Import, TheSameSetsAgainRestoreALostCompanion)
{
    TempDir dir;
    ASSERT_TRUE(Import(dir));
    const auto before = Bytes(dir / kSatelliteFile);
    std::filesystem::remove(dir / kSgp4CompanionFile);
    for (const SatelliteRecord& r : LoadSatelliteList(kYear, dir.path()))
        EXPECT_FALSE(r.sgp4) << r.name;

    const auto summary = Import(dir);
    ASSERT_TRUE(summary);
    // (An epoch that Real48 stores a hair lower counts as older and is replaced
    // by the same set.)
    EXPECT_EQ(summary->discarded + summary->replaced, 3);
    EXPECT_EQ(summary->inserted, 0);
    EXPECT_EQ(Bytes(dir / kSatelliteFile), before);
    const SatelliteList loaded = LoadSatelliteList(kYear, dir.path());
    EXPECT_TRUE(loaded[*loaded.Find("Newsat-1")].sgp4);
}

// A list saved with no terms at all makes no companion file.
TEST(Sgp4Import, NoCompanionWithoutTerms)
{
    TempDir dir;
    SatelliteList list;
    list.Insert(MakeSunRecord(kYear));
    ASSERT_TRUE(SaveSatelliteList(list, dir.path()).ok);
    EXPECT_FALSE(std::filesystem::exists(dir / kSgp4CompanionFile));
}
