/*
 * Takes orbital element text through each stage that turns it into KeplerElements: number, name
 * and range helpers, the dialog path that joins field texts into a record, and the AMSAT and
 * two-line file readers. The readers get whole texts, from fixtures or built in place, and return
 * their sets in file order. A set that was found but can't be used stays in the result with valid
 * false, and reportIfInvalid tells whether the user should hear of it. That is why the tests check
 * the size before they index, and the flag as well as the values.
 */
#include <gtest/gtest.h>

#include "orbit/AmsatReader.h"
#include "orbit/ElementImport.h"
#include "orbit/TwoLineReader.h"
#include "tests/support/TestSupport.h"

using namespace tarvik::orbit;
using tarvik::test::Fixture;
using tarvik::test::ReadText;

// Leading blanks are skipped, but a tab, a trailing blank or a unit makes the whole text fail
// rather than give the part that parsed. Digits count as they stand: "0006703" is 6703, so the
// decimal point implied in a two-line eccentricity is not this function's work.
TEST(ElementNumber, AcceptsTheStandardFormsAndNothingAfterThem)
{
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    const Case cases[] = {
        {"26.5", 26.5},       {"   26.5", 26.5},       {".00012345", 0.00012345},
        {"-.00000027", -2.7e-7}, {"+3", 3.0},          {"1.5e-3", 0.0015},
        {"-1.0E+02", -100.0}, {"5.", 5.0},             {"0006703", 6703.0},
        {"", std::nullopt},   {"   ", std::nullopt},   {".", std::nullopt},
        {"-", std::nullopt},  {"26.5 ", std::nullopt}, {"26.5deg", std::nullopt},
        {"1e", std::nullopt}, {"1.2.3", std::nullopt}, {"\t1", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto value = ParseElementNumber(c.text);
        // Stops here on a mismatch, so that the value below is not taken from an empty optional.
        ASSERT_EQ(value.has_value(), c.value.has_value());
        if (c.value) {
            EXPECT_DOUBLE_EQ(*value, *c.value);
        }
    }
}

// The first character becomes a capital, the rest small, trailing blanks go and the result ends at
// 30 characters: the 34 letters of the last case lose their final four. Leading blanks stay and
// count as the first character, so "  lead" gets no capital.
TEST(ElementName, NormalisesCaseTrailingBlanksAndLength)
{
    struct Case {
        const char* raw;
        const char* name;
    };
    const Case cases[] = {
        {"AO-10", "Ao-10"},
        {"iss (zarya)   ", "Iss (zarya)"},
        {"OSCAR 7 (AO-7)", "Oscar 7 (ao-7)"},
        {"  lead", "  lead"},
        {"", ""},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGH", "Abcdefghijklmnopqrstuvwxyzabcd"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NormaliseSatelliteName(c.raw), c.name) << c.raw;
}

TEST(ElementRanges, BoundsAreInclusive)
{
    // Several fields sit at the edge of their range, such as 361 and -361 degrees, so accepting
    // this record proves that the edges belong to the range.
    KeplerElements ok;
    ok.epoch = 999999;
    ok.meanAnomaly = 361;
    ok.inclination = -361;
    ok.eccentricity = 0.9999;
    ok.meanMotion = 100;
    ok.decayRate = -1;
    ok.epochRev = 99999;
    EXPECT_TRUE(ElementsInRange(ok));
    const std::pair<double KeplerElements::*, double> outside[] = {
        {&KeplerElements::epoch, -0.001},      {&KeplerElements::epoch, 1000000},
        {&KeplerElements::raan, 361.01},       {&KeplerElements::argPerigee, -361.5},
        {&KeplerElements::eccentricity, 1.0},  {&KeplerElements::eccentricity, -1e-9},
        {&KeplerElements::meanMotion, 100.5},  {&KeplerElements::decayRate, 1.01},
        {&KeplerElements::epochRev, 100000},   {&KeplerElements::meanMotion, -0.1},
    };
    // One field at a time is changed in a fresh copy of the accepted record, so a refusal can come
    // from that field alone.
    for (const auto& [field, value] : outside) {
        KeplerElements e = ok;
        e.*field = value;
        EXPECT_FALSE(ElementsInRange(e)) << value;
    }
}

// The epoch is the two-digit year times 1000 plus the day: 1996 and 123.5 give 96 * 1000 + 123.5 =
// 96123.5, and 2000 with day 1 gives just 1. The century is lost, so 95 and 1995 stand for the
// same year.
TEST(ElementDialog, EpochFromYearAndDay)
{
    EXPECT_DOUBLE_EQ(DialogEpoch(1996, 123.5), 96123.5);
    EXPECT_DOUBLE_EQ(DialogEpoch(2001, 123.5), 1123.5);
    EXPECT_DOUBLE_EQ(DialogEpoch(2000, 1.0), 1.0);
    EXPECT_DOUBLE_EQ(DialogEpoch(95, 10.25), 95010.25);

    // The texts are matched to the struct's fields by position, and since they are all strings the
    // compiler would not notice a changed field order.
    ElementFieldTexts f{"AO-10", "1996", "123.5", "10", "2.05", "26.5", "0.6",
                        "200", "150", "8800", "-1.0e-06"};
    const auto record = ElementsFromDialog(f);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->name, "Ao-10");
    EXPECT_DOUBLE_EQ(record->elements.epoch, 96123.5);
    EXPECT_DOUBLE_EQ(record->elements.decayRate, -1.0e-6);
    EXPECT_EQ(record->attitudeLat, kNoAttitude);

    // These texts are all good numbers, so the refusal comes from the limits. Day 367 needs a
    // check of its own: it would make the epoch 96367, which is well inside the range allowed for
    // epochs.
    for (auto bad : {&ElementFieldTexts::year, &ElementFieldTexts::day, &ElementFieldTexts::eccentricity}) {
        ElementFieldTexts g = f;
        g.*bad = bad == &ElementFieldTexts::year ? "10000" : (bad == &ElementFieldTexts::day ? "367" : "1.2");
        EXPECT_FALSE(ElementsFromDialog(g));
    }
    // Changed only after the loop, because the loop copies f for each bad field. This text fails
    // as a number, not by its size.
    f.year = "19x6";
    EXPECT_FALSE(ElementsFromDialog(f));
}

// A satellite line gives everything after the blanks that follow the colon, trailing blank
// included, as trimming is left to the name normaliser. Other lines give only the leading number,
// so "8850:7" ends at the second colon. A line without a colon gives nullopt, while a colon with
// nothing after it gives an empty text.
TEST(AmsatLineValue, TakesNameOrNumberAfterTheColon)
{
    using detail::AmsatLineValue;
    EXPECT_EQ(AmsatLineValue("Inclination:       26.5 deg"), "26.5");
    EXPECT_EQ(AmsatLineValue("Satellite: AO-10 "), "AO-10 ");
    EXPECT_EQ(AmsatLineValue("Satellite: ao-10"), "ao-10");
    EXPECT_EQ(AmsatLineValue("Decay rate: -1.1e-06 rev/day^2"), "-1.1e-06");
    EXPECT_EQ(AmsatLineValue("Epoch rev: 8850:7"), "8850");
    EXPECT_EQ(AmsatLineValue("Mean motion 2.05"), std::nullopt);
    EXPECT_EQ(AmsatLineValue("Checksum:"), "");
}

// Both sets of the one satellite come back; choosing between them by epoch is left to the import.
TEST(AmsatReader, ReadsSetsByPositionSkippingText)
{
    const auto sets = ReadAmsatSets(ReadText(Fixture("import/two_sets_same_satellite.txt")));
    ASSERT_EQ(sets.size(), 2u);
    for (const auto& s : sets) {
        EXPECT_TRUE(s.valid);
        EXPECT_EQ(s.name, "Ao-10");
    }
    const KeplerElements& e = sets[1].elements;
    EXPECT_DOUBLE_EQ(e.epoch, 95123.5);
    EXPECT_DOUBLE_EQ(e.inclination, 26.4);
    EXPECT_DOUBLE_EQ(e.raan, 149.9);
    EXPECT_DOUBLE_EQ(e.eccentricity, 0.6002);
    EXPECT_DOUBLE_EQ(e.argPerigee, 201.0);
    EXPECT_DOUBLE_EQ(e.meanAnomaly, 50.0);
    EXPECT_DOUBLE_EQ(e.meanMotion, 2.05881234);
    EXPECT_DOUBLE_EQ(e.decayRate, -1.1e-6);
    EXPECT_DOUBLE_EQ(e.epochRev, 8850);
    // Differs from the 26.4 of the second set, which shows that neither set overwrote the other.
    EXPECT_DOUBLE_EQ(sets[0].elements.inclination, 26.5);
}

TEST(AmsatReader, EccentricityAboveOneIsInvalidAndTheNextSetStillReads)
{
    const auto sets = ReadAmsatSets(ReadText(Fixture("import/bad_eccentricity.txt")));
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_FALSE(sets[0].valid);
    EXPECT_TRUE(sets[0].reportIfInvalid);
    EXPECT_EQ(InvalidElementCaption(sets[0].name), "Satellite: Fo-29");
    EXPECT_TRUE(sets[1].valid);
    EXPECT_EQ(sets[1].name, "Rs-12");
}

// Three lines begin a set but the text ends before its elements, so one invalid set is returned
// instead of none. The keyword is matched with its case: the small "satellite:" starts no set at
// all.
TEST(AmsatReader, SetCutByTheEndOfTheFileIsInvalid)
{
    const std::string text = "Satellite: AO-10\r\nCatalog number: 1\r\nEpoch time: 95100.5\r\n";
    const auto sets = ReadAmsatSets(text);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_FALSE(sets[0].valid);
    EXPECT_TRUE(ReadAmsatSets("no sets here\nsatellite: lower case\n").empty());
}

TEST(TwoLineReader, SkipsHeaderAndReadsColumns)
{
    const auto sets = ReadTwoLineSets(ReadText(Fixture("import/header.tle")));
    ASSERT_EQ(sets.size(), 5u);

    EXPECT_EQ(sets[0].name, "Oscar 7");
    ASSERT_TRUE(sets[0].valid);
    const KeplerElements& ao7 = sets[0].elements;
    EXPECT_DOUBLE_EQ(ao7.epoch, 95123.5);
    EXPECT_DOUBLE_EQ(ao7.decayRate, -2.7e-7);
    EXPECT_DOUBLE_EQ(ao7.inclination, 101.5);
    EXPECT_DOUBLE_EQ(ao7.raan, 123.4567);
    // The column holds 0012345 with the decimal point implied in front, hence 0.0012345.
    EXPECT_DOUBLE_EQ(ao7.eccentricity, 0.0012345);
    EXPECT_DOUBLE_EQ(ao7.argPerigee, 234.5678);
    EXPECT_DOUBLE_EQ(ao7.meanAnomaly, 125.4321);
    EXPECT_DOUBLE_EQ(ao7.meanMotion, 12.536);
    EXPECT_DOUBLE_EQ(ao7.epochRev, 9876);

    EXPECT_EQ(sets[1].name, "Iss (zarya)");
    EXPECT_DOUBLE_EQ(sets[1].elements.eccentricity, 0.0006703);
    EXPECT_DOUBLE_EQ(sets[1].elements.decayRate, 0.00002078);
    EXPECT_DOUBLE_EQ(sets[1].elements.epochRev, 9561);

    // Line 1 not beginning with "1": dropped without a message.
    EXPECT_FALSE(sets[2].valid);
    EXPECT_FALSE(sets[2].reportIfInvalid);
    // Out of range: reported.
    EXPECT_EQ(sets[3].name, "Bad inclination");
    EXPECT_FALSE(sets[3].valid);
    EXPECT_TRUE(sets[3].reportIfInvalid);

    // A five-digit revolution number runs into the mean motion's columns.
    EXPECT_EQ(sets[4].name, "Last set");
    ASSERT_TRUE(sets[4].valid);
    // Only a split by fixed columns gets this right: 14.80000000 followed at once by 12345 would
    // otherwise read as 14.8000000012345.
    EXPECT_DOUBLE_EQ(sets[4].elements.meanMotion, 14.8);
    EXPECT_DOUBLE_EQ(sets[4].elements.epochRev, 12345);
}

TEST(TwoLineReader, CutAndOddFiles)
{
    const std::string set = "AO-7\n"
                            "1 07530U 74089B   95123.50000000 -.00000027  00000-0  10000-3 0  9990\n"
                            "2 07530 101.5000 123.4567 0012345 234.5678 125.4321 12.53600000 98765\n";
    // The first set at the top of the file (no header), LF only.
    ASSERT_EQ(ReadTwoLineSets(set).size(), 1u);
    EXPECT_TRUE(ReadTwoLineSets(set)[0].valid);
    // Cut in line 2: reported as invalid.
    const auto cut = ReadTwoLineSets(set.substr(0, set.size() - 30));
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_FALSE(cut[0].valid);
    EXPECT_TRUE(cut[0].reportIfInvalid);
    // Line 2 missing altogether.
    const auto noLine2 = ReadTwoLineSets(set.substr(0, set.find("\n2 ") + 1));
    ASSERT_EQ(noLine2.size(), 1u);
    EXPECT_FALSE(noLine2[0].valid);
    EXPECT_TRUE(ReadTwoLineSets("").empty());
    // Blank lines must not be taken for an empty name followed by two broken lines.
    EXPECT_TRUE(ReadTwoLineSets("\n\n\n\n").empty());
}
