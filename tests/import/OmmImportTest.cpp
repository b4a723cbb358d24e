#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "orbit/ElementImportFrame.h"
#include "orbit/SatelliteList.h"
#include "orbit/TwoLineReader.h"
#include "orbit/omm/OmmReader.h"
#include "tests/support/TestSupport.h"

using namespace tarvik::orbit;
using namespace tarvik::orbit::omm;
using tarvik::test::Fixture;
using tarvik::test::ReadText;
using tarvik::test::TempDir;

namespace {

constexpr int kYear = 2026;

struct Encoding {
    const char* file;
    OmmFormat format;
};
const Encoding kEncodings[] = {
    {"import/omm.csv", OmmFormat::Csv},
    {"import/omm.xml", OmmFormat::Xml},
    {"import/omm.json", OmmFormat::Json},
};

void ExpectSameSet(const ElementSetReading& omm, const ElementSetReading& tle, const std::string& where)
{
    SCOPED_TRACE(where + " " + tle.name);
    EXPECT_EQ(omm.name, tle.name);
    const KeplerElements& a = omm.elements;
    const KeplerElements& b = tle.elements;
    EXPECT_NEAR(a.epoch, b.epoch, 1e-9); // the ISO time to microseconds
    EXPECT_DOUBLE_EQ(a.meanAnomaly, b.meanAnomaly);
    EXPECT_DOUBLE_EQ(a.meanMotion, b.meanMotion);
    EXPECT_DOUBLE_EQ(a.inclination, b.inclination);
    EXPECT_NEAR(a.eccentricity, b.eccentricity, 1e-15);
    EXPECT_DOUBLE_EQ(a.argPerigee, b.argPerigee);
    EXPECT_DOUBLE_EQ(a.raan, b.raan);
    EXPECT_DOUBLE_EQ(a.epochRev, b.epochRev);
    EXPECT_DOUBLE_EQ(a.decayRate, b.decayRate);
    ASSERT_TRUE(omm.sgp4);
    ASSERT_TRUE(tle.sgp4);
    EXPECT_EQ(omm.sgp4->catalogueNumber, tle.sgp4->catalogueNumber);
    EXPECT_NEAR(omm.sgp4->bstar, tle.sgp4->bstar, 1e-15);
    EXPECT_NEAR(omm.sgp4->meanMotionDdot, tle.sgp4->meanMotionDdot, 1e-18);
}

} // namespace

// The three encodings of the same four sets (one broken) read to the
// elements of the equivalent two-line sets, catalogue numbers above 99,999
// included, and the broken one is invalid under its normalised name.
TEST(OmmReader, EveryEncodingGivesTheTwoLineElements)
{
    const auto tle = ReadTwoLineSets(ReadText(Fixture("import/alpha5.tle")));
    ASSERT_EQ(tle.size(), 3u);
    for (const Encoding& e : kEncodings) {
        const std::string text = ReadText(Fixture(e.file));
        ASSERT_EQ(DetectOmmFormat(text), e.format) << e.file;
        const OmmReading reading = ReadOmmSets(text, e.format);
        EXPECT_TRUE(reading.complete) << e.file;
        ASSERT_EQ(reading.sets.size(), 4u) << e.file;
        EXPECT_FALSE(reading.sets[2].valid) << e.file;
        EXPECT_TRUE(reading.sets[2].reportIfInvalid);
        EXPECT_EQ(reading.sets[2].name, "Broken sat");
        ExpectSameSet(reading.sets[0], tle[0], e.file);
        ExpectSameSet(reading.sets[1], tle[1], e.file);
        ExpectSameSet(reading.sets[3], tle[2], e.file);
    }
}

TEST(OmmReader, FormatByContentNotByName)
{
    struct Case {
        std::string text;
        OmmFormat format;
    };
    const Case cases[] = {
        {"\xEF\xBB\xBF  <?xml version=\"1.0\"?><ndm/>", OmmFormat::Xml},
        {"\r\n[ ]", OmmFormat::Json},
        {"{\"OBJECT_NAME\": \"X\"}", OmmFormat::Json},
        {"NORAD_CAT_ID,EPOCH,MEAN_MOTION\r\n1,2026-01-01,15\r\n", OmmFormat::Csv},
        {"ISS (ZARYA)\r\n1 25544U 98067A   26150.51782528 ...\r\n", OmmFormat::None},
        {"Satellite: AO-10\r\nCatalog number: 14129\r\n", OmmFormat::None},
        {"OBJECT_NAME,but no time column\r\n", OmmFormat::None},
        {"", OmmFormat::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DetectOmmFormat(c.text), c.format) << c.text;
}

TEST(OmmReader, EpochsAndBadFields)
{
    EXPECT_NEAR(OmmEpoch("2026-05-30T12:25:40.104192").value(), 26150.51782528, 1e-11);
    EXPECT_DOUBLE_EQ(OmmEpoch("2024-12-31T00:00:00Z").value(), 24366.0);
    EXPECT_DOUBLE_EQ(OmmEpoch("1999-01-01").value(), 99001.0);
    for (const char* bad : {"2026-02-29T00:00:00", "2026-13-01", "2026-05-30T24:00:00", "2026/05/30", "", "x"})
        EXPECT_FALSE(OmmEpoch(bad)) << bad;

    const std::string header = "OBJECT_NAME,EPOCH,MEAN_MOTION,ECCENTRICITY,INCLINATION,RA_OF_ASC_NODE,"
                               "ARG_OF_PERICENTER,MEAN_ANOMALY,NORAD_CAT_ID,REV_AT_EPOCH,BSTAR,MEAN_MOTION_DOT,"
                               "MEAN_MOTION_DDOT\r\n";
    const std::string good = "GOOD,2026-05-30T06:00:00,15.1,0.0012,97.5,10.25,90,270,100001,123,4.5e-05,1e-05,0\r\n";
    const std::string rows[] = {
        "NUMBER TOO BIG,2026-05-30T06:00:00,15.1,0.0012,97.5,10.25,90,270,340000,123,4.5e-05,1e-05,0\r\n",
        "NOT A NUMBER,2026-05-30T06:00:00,15.1x,0.0012,97.5,10.25,90,270,1,123,4.5e-05,1e-05,0\r\n",
        "BAD DATE,2026-05-32T06:00:00,15.1,0.0012,97.5,10.25,90,270,1,123,4.5e-05,1e-05,0\r\n",
        "SHORT ROW,2026-05-30T06:00:00,15.1,0.0012\r\n",
        "MOTION OUT OF RANGE,2026-05-30T06:00:00,101,0.0012,97.5,10.25,90,270,1,123,4.5e-05,1e-05,0\r\n",
    };
    for (const std::string& row : rows) {
        const OmmReading r = ReadOmmSets(header + row + good, OmmFormat::Csv);
        ASSERT_EQ(r.sets.size(), 2u) << row;
        EXPECT_FALSE(r.sets[0].valid) << row;
        EXPECT_FALSE(r.sets[0].sgp4) << row;
        EXPECT_TRUE(r.sets[1].valid) << row;
    }
}

// CSV fields as RFC 4180 quotes them: a name in quotes keeps its commas, and
// "" in it is one quote, the same name the JSON encoding gives.
TEST(OmmReader, CsvQuotesAsRfc4180)
{
    const std::string csv = "OBJECT_NAME,EPOCH,MEAN_MOTION,ECCENTRICITY,INCLINATION,RA_OF_ASC_NODE,"
                            "ARG_OF_PERICENTER,MEAN_ANOMALY,NORAD_CAT_ID,REV_AT_EPOCH,BSTAR,MEAN_MOTION_DOT,MEAN_MOTION_DDOT\r\n"
                            "\"SAT \"\"Q\"\", 2\",2026-05-30T06:00:00,15.1,0.0012,97.5,10.25,90,270,100001,123,4.5e-05,1e-05,0\r\n";
    const std::string json = R"([{"OBJECT_NAME":"SAT \"Q\", 2","EPOCH":"2026-05-30T06:00:00","MEAN_MOTION":15.1,)"
                             R"("ECCENTRICITY":0.0012,"INCLINATION":97.5,"RA_OF_ASC_NODE":10.25,"ARG_OF_PERICENTER":90,)"
                             R"("MEAN_ANOMALY":270,"NORAD_CAT_ID":100001,"REV_AT_EPOCH":123,"BSTAR":4.5e-05,)"
                             R"("MEAN_MOTION_DOT":1e-05,"MEAN_MOTION_DDOT":0}])";
    const OmmReading c = ReadOmmSets(csv, OmmFormat::Csv);
    const OmmReading j = ReadOmmSets(json, OmmFormat::Json);
    ASSERT_EQ(c.sets.size(), 1u);
    ASSERT_EQ(j.sets.size(), 1u);
    EXPECT_TRUE(c.complete);
    EXPECT_TRUE(c.sets[0].valid);
    EXPECT_NE(c.sets[0].name.find("\", 2"), std::string::npos) << c.sets[0].name; // normalised case
    EXPECT_TRUE(j.sets[0].valid);
    EXPECT_EQ(c.sets[0].name, j.sets[0].name);

    // Cut inside the quoted name: the row is not trusted and the file is cut.
    const OmmReading cut = ReadOmmSets(csv.substr(0, csv.find("Q")), OmmFormat::Csv);
    EXPECT_FALSE(cut.complete);
    ASSERT_EQ(cut.sets.size(), 1u);
    EXPECT_FALSE(cut.sets[0].valid);
}

// A file cut halfway keeps the sets before the cut and says it was cut; the
// set the cut went through is invalid. JSON cannot be read past a cut at all.
TEST(OmmReader, CutFiles)
{
    const std::string xml = ReadText(Fixture("import/omm.xml"));
    const OmmReading x = ReadOmmSets(xml.substr(0, xml.size() / 2), OmmFormat::Xml);
    EXPECT_FALSE(x.complete);
    ASSERT_GE(x.sets.size(), 2u);
    EXPECT_TRUE(x.sets[0].valid);
    EXPECT_FALSE(x.sets.back().valid);

    const std::string csv = ReadText(Fixture("import/omm.csv"));
    const OmmReading c = ReadOmmSets(csv.substr(0, csv.size() - 20), OmmFormat::Csv);
    EXPECT_FALSE(c.complete);
    EXPECT_FALSE(c.sets.back().valid);

    const std::string json = ReadText(Fixture("import/omm.json"));
    const OmmReading j = ReadOmmSets(json.substr(0, json.size() / 2), OmmFormat::Json);
    EXPECT_FALSE(j.complete);
    EXPECT_TRUE(j.sets.empty());
}

// Through the import frame: the broken set is reported once, the others are
// stored with their terms, and the update and read-all rules are those of a
// two-line import.
TEST(OmmImport, StoresThroughTheSameRulesAsATwoLineFile)
{
    for (const Encoding& e : kEncodings) {
        TempDir dir;
        std::vector<std::string> reported;
        const auto summary = ImportElementFileByContent(
            Fixture(e.file), ElementFileFormat::TwoLine, ImportMode::Update, kYear,
            [&](const std::string& name) { reported.push_back(name); }, nullptr, dir.path());
        ASSERT_TRUE(summary) << e.file;
        EXPECT_EQ(summary->setsRead, 4) << e.file;
        EXPECT_EQ(summary->inserted, 3) << e.file;
        EXPECT_EQ(summary->rejected, 1) << e.file;
        EXPECT_EQ(reported, std::vector<std::string>{"Broken sat"}) << e.file;
        const SatelliteList list = LoadSatelliteList(kYear, dir.path());
        ASSERT_TRUE(list.Find("Far object")) << e.file;
        EXPECT_EQ(list[*list.Find("Far object")].sgp4->catalogueNumber, 339999) << e.file;

        // The same sets from the two-line file, in update mode: same epochs,
        // nothing inserted.
        const auto again = ImportElementFileByContent(Fixture("import/alpha5.tle"), ElementFileFormat::TwoLine,
                                                      ImportMode::Update, kYear, {}, nullptr, dir.path());
        ASSERT_TRUE(again);
        EXPECT_EQ(again->inserted, 0) << e.file;
        EXPECT_EQ(again->rejected, 0) << e.file;
    }
}
