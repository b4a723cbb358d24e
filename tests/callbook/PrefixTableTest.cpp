#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "callbook/PrefixTable.h"
#include "orbit/StationInfo.h"
#include "tests/support/TestSupport.h"

using namespace tarvik::callbook;
using tarvik::test::TempDir;
using tarvik::test::WriteText;

namespace {

// A small table with the shapes the shipped file uses: a padded parent with
// children and a return line, plain prefixes, and neighbours in the code.
const char* const kTable = "3A\tMonaco\t43.44\t7.24\r\n"
                           "DL\tGermany\t51.00\t10.00\r\n"
                           "DM\tGermany East\t52.00\t13.00\r\n"
                           "EA    \tSpain\t40.24\t-3.41\r\n"
                           "EA6\tBalearic Islands\t39.36\t2.54\r\n"
                           "EA8   \tCanary Islands\t28.24\t-15.30\r\n"
                           "EA8A\tCanary A\t28.00\t-15.00\r\n"
                           "EA8~  \tSpain\t40.24\t-3.41\r\n"
                           "EA9\tCeuta & Melilla\t35.54\t-5.18\r\n"
                           "EA~   \t\t\t\r\n"
                           "K     \tUnited States\t37.32\t-91.40\r\n"
                           "KH6\tHawaii\t21.07\t-157.29\r\n"
                           "KH6~  \tUnited States\t37.32\t-91.40\r\n"
                           "K~    \t\t\t\r\n"
                           "VK\tAustralia\t-23.42\t132.20\r\n";

std::string Country(const std::optional<PrefixEntry>& e)
{
    return e ? e->country : std::string("(none)");
}

} // namespace

TEST(PrefixTable, BothFormsFollowTheLookUpSteps)
{
    TempDir dir;
    WriteText(dir / "PREFIXES.DAT", kTable);
    const PrefixTable memory(kTable);
    struct Case {
        const char* call;
        const char* sequential;
        const char* inMemory;
    };
    const Case cases[] = {
        {"DL1ABC", "Germany", "Germany"},          // DL matches at step 2
        {"DM2XY", "Germany East", "Germany East"}, // DM, not DL
        {"EA1AB", "Spain", "Spain"},               // through the padded EA line
        {"EA5ZZZ", "Spain", "Spain"},
        {"EA6XX", "Balearic Islands", "Balearic Islands"},
        {"EA7AB", "Spain", "Spain"},               // after EA6, still the padded EA
        {"EA8BC", "Canary Islands", "Canary Islands"}, // padded child
        {"EA8AQ", "Canary A", "Canary A"},
        {"EA8ZZ", "Canary Islands", "Canary Islands"},
        {"EA9IB", "Ceuta & Melilla", "Ceuta & Melilla"},
        {"EB1AB", "(none)", "(none)"}, // the line without a country ends the range of EA
        {"KZ1A", "United States", "United States"}, // after KH6, back to K
        {"L1AB", "(none)", "(none)"},
        {"1ABC", "(none)", "(none)"},  // sorts before the first line
        {"3A2MC", "Monaco", "Monaco"},
        {"KH6XY", "Hawaii", "Hawaii"},
        {"W1AW", "(none)", "(none)"}, // after the range of K
        {"VK2ABC", "Australia", "Australia"},
        {"", "(none)", "(none)"},
    };
    for (const Case& c : cases) {
        const auto seq = LookUpPrefix(dir / "PREFIXES.DAT", c.call);
        ASSERT_TRUE(seq.ok()) << seq.error().what();
        EXPECT_EQ(Country(seq.value()), c.sequential) << c.call;
        EXPECT_EQ(Country(LookUpPrefixInText(kTable, c.call)), c.sequential) << c.call;
        EXPECT_EQ(Country(memory.LookUp(c.call)), c.inMemory) << c.call;
    }
}

TEST(PrefixTable, PaddedEntriesServeTheCallsUpToTheNextLine)
{
    // The Part's example: a 6-character "EA" line and the next line for EA6.
    const std::string text = "EA    \tSpain\t40.24\t-3.41\r\nEA6\tBalearic Islands\t39.36\t2.54\r\nW\tUSA\t0\t0\r\n";
    const PrefixTable t(text);
    for (const char* call : {"EA1AB", "EA2XY", "EA3Z", "EA4", "EA5ABC"}) {
        EXPECT_EQ(Country(LookUpPrefixInText(text, call)), "Spain") << call;
        EXPECT_EQ(Country(t.LookUp(call)), "Spain") << call;
    }
    EXPECT_EQ(Country(LookUpPrefixInText(text, "EA6AB")), "Balearic Islands");
    // A call of the padded prefix alone sorts before the padded line: not in its range.
    EXPECT_EQ(Country(LookUpPrefixInText(text, "EA")), "(none)");
    // The remembered line serves calls after EA6's too, up to W.
    EXPECT_EQ(Country(LookUpPrefixInText(text, "EA7AB")), "Spain");
    EXPECT_EQ(Country(LookUpPrefixInText(text, "G3ABC")), "Spain");
    EXPECT_EQ(Country(t.LookUp("G3ABC")), "(none)"); // no line begins with F, G or H
}

TEST(PrefixTable, NeighbourRuleTakesTheLinesOneCodeAway)
{
    // "J..." calls examine lines beginning with I, J and K.
    const std::string text = "IT9   \tSicily\t37.30\t14.00\r\nKA\tKa\t0\t0\r\n";
    const PrefixTable t(text);
    EXPECT_EQ(Country(t.LookUp("JA1AB")), "Sicily");
    EXPECT_EQ(Country(t.LookUp("HA1AB")), "(none)"); // I is a neighbour, but HA sorts before IT9
    EXPECT_EQ(Country(t.LookUp("LA1AB")), "(none)"); // only K lines examined; KA passed, not remembered
    EXPECT_EQ(Country(LookUpPrefixInText(text, "LA1AB")), "Sicily");
}

TEST(PrefixTable, ReadsFieldsAndPositions)
{
    const auto e = ParsePrefixLine("EA8   \tCanary Islands\t28.24\t-15.30\r");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->prefix, "EA8   ");
    EXPECT_EQ(e->country, "Canary Islands");
    EXPECT_NEAR(e->latitude, 28.4, 1e-9);
    EXPECT_NEAR(e->longitude, -15.5, 1e-9);
    const std::string sixty(60, 'X');
    const auto longName = ParsePrefixLine("ZZ\t" + sixty + "\t1.30\t2.15");
    ASSERT_TRUE(longName);
    EXPECT_EQ(longName->country.size(), 60u);
    EXPECT_EQ(longName->LocationText().size(), 44u);
    EXPECT_EQ(CountryMapTitle("ZZ1A", *longName), "ZZ1A - " + sixty);
    // Missing and bad fields.
    const auto bare = ParsePrefixLine("ZZ");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->country, "");
    EXPECT_EQ(bare->latitude, 0);
    const auto bad = ParsePrefixLine("ZZ\tX\tnorth\t12.30 E");
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->latitude, 0);
    EXPECT_FALSE(ParsePrefixLine("\tEvery call\t0\t0"));
}

TEST(PrefixTable, DamagedFilesAreSafe)
{
    struct Case {
        const char* what;
        std::string text;
        const char* call;
        const char* country;
    };
    const Case cases[] = {
        {"empty file", "", "DL1AB", "(none)"},
        {"no line end", "DL\tGermany\t51.00\t10.00", "DL1AB", "Germany"},
        {"last line without line end, its last byte kept", "DA\tX\t0\t0\r\nDL\tGermany", "DL1AB", "Germany"},
        {"empty prefix skipped", "\tEverything\t0\t0\r\nDL\tGermany\t0\t0\r\n", "DL1AB", "Germany"},
        {"empty lines", "\r\n\r\n\nDL\tGermany\t0\t0\r\n", "DL1AB", "Germany"},
        {"LF line ends", "DA\tX\t0\t0\nDL\tGermany\t0\t0\n", "DL1AB", "Germany"},
        {"long line", "DL\t" + std::string(5000, 'G') + "\t0\t0\r\nDM\tY\t0\t0", "DM1AB", "Y"},
        {"binary", std::string("\0\xff\t\t\t\r\n\x80", 8), "DL1AB", "(none)"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        WriteText(dir / "P.DAT", c.text);
        const auto seq = LookUpPrefix(dir / "P.DAT", c.call);
        ASSERT_TRUE(seq.ok()) << c.what;
        EXPECT_EQ(Country(seq.value()), c.country) << c.what;
        const auto mem = PrefixTable::Load(dir / "P.DAT");
        ASSERT_TRUE(mem.ok()) << c.what;
        EXPECT_EQ(Country(mem->LookUp(c.call)), c.country) << c.what;
    }
    const auto missing = LookUpPrefix(dir / "NONE.DAT", "DL1AB");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().field(), "NONE.DAT");
    EXPECT_FALSE(PrefixTable::Load(dir / "NONE.DAT").ok());
    // A file far larger than any prefix table is refused, not read.
    WriteText(dir / "HUGE.DAT", "DL\tGermany\t51.00\t10.00\r\n");
    std::filesystem::resize_file(dir / "HUGE.DAT", kMaxPrefixFileBytes + 1);
    const auto huge = LookUpPrefix(dir / "HUGE.DAT", "DL1AB");
    ASSERT_FALSE(huge.ok());
    EXPECT_NE(huge.error().message().find("larger than 16 MB"), std::string::npos) << huge.error().message();
    EXPECT_FALSE(PrefixTable::Load(dir / "HUGE.DAT").ok());
    // A table with a cap would lose everything past 15000 bytes.
    std::string big;
    for (int i = 0; i < 3000; ++i)
        big += "A" + std::to_string(100000 + i) + "\tFiller\t0\t0\r\n";
    big += "ZS\tSouth Africa\t-29.00\t24.00\r\n";
    EXPECT_EQ(Country(PrefixTable(big).LookUp("ZS6ABC")), "South Africa");
}

TEST(PrefixTable, DxTextsGiveBearingAndDistanceFromTheStation)
{
    tarvik::orbit::StationInfo station;
    station.SetPosition(45, 9);
    PrefixEntry entry;
    entry.latitude = 40;
    entry.longitude = -74;
    const DxTexts t = MakeDxTexts(station, entry);
    EXPECT_EQ(t.azimuth, " Azimuth: 297\xB0");
    EXPECT_EQ(t.distance, " Distance: 6516Km");
    // A bearing just west of north reads 0, and the south pole lies south.
    struct Case {
        double lat, lon;
        const char* azimuth;
    };
    const Case cases[] = {{60, 8.99, " Azimuth: 0\xB0"}, {-90, 0, " Azimuth: 180\xB0"}, {-90, 120, " Azimuth: 180\xB0"}};
    for (const Case& c : cases) {
        entry.latitude = c.lat;
        entry.longitude = c.lon;
        EXPECT_EQ(MakeDxTexts(station, entry).azimuth, c.azimuth) << c.lat << " " << c.lon;
    }
}

TEST(PrefixTable, InMemoryFormIsTheSequentialScanOverTheNeighbourLines)
{
    // Random small tables, sorted and not: the in-memory look-up must equal the
    // sequential scan over the lines within one character code of the call.
    std::uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7fff;
    };
    const std::string alphabet = "AB C1";
    const auto word = [&](std::size_t maxLength) {
        std::string w(1 + next() % maxLength, 'A');
        for (char& c : w)
            c = alphabet[next() % alphabet.size()];
        w[0] = "ABC"[next() % 3];
        return w;
    };
    for (int round = 0; round < 200; ++round) {
        std::vector<std::string> prefixes;
        const std::size_t count = 1 + next() % 12;
        for (std::size_t i = 0; i < count; ++i)
            prefixes.push_back(word(7));
        if (round % 2 == 0)
            std::sort(prefixes.begin(), prefixes.end());
        std::string text;
        for (std::size_t i = 0; i < prefixes.size(); ++i)
            text += prefixes[i] + "\tC" + std::to_string(i) + (i % 5 == 4 ? "" : "") + "\t0\t0\r\n";
        const PrefixTable table(text);
        for (int k = 0; k < 40; ++k) {
            const std::string call = word(6);
            std::string neighbours;
            for (const std::string& p : prefixes) {
                const int d = int(static_cast<unsigned char>(p[0])) - int(static_cast<unsigned char>(call[0]));
                if (d >= -1 && d <= 1)
                    neighbours += p + "\tC" + std::to_string(&p - prefixes.data()) + "\t0\t0\r\n";
            }
            EXPECT_EQ(Country(table.LookUp(call)), Country(LookUpPrefixInText(neighbours, call)))
                << "call '" << call << "' table:\n" << text;
        }
    }
}
