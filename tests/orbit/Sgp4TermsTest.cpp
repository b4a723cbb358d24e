#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "orbit/OrbitModel.h"
#include "orbit/SatelliteList.h"
#include "orbit/Sgp4Companion.h"
#include "orbit/Sgp4Terms.h"

using namespace tarvik::orbit;

TEST(CatalogueNumber, DigitsAndAlpha5BothWays)
{
    struct Case {
        const char* field;
        long number;
    };
    const Case cases[] = {
        {"00005", 5},       {"25544", 25544},   {"99999", 99999},   {"  123", 123},
        {"A0000", 100000},  {"A0001", 100001},  {"H9999", 179999},  {"J0000", 180000},
        {"N9999", 229999},  {"P0000", 230000},  {"Z9999", 339999},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseCatalogueNumber(c.field), c.number) << c.field;
        if (c.field[0] != ' ') {
            EXPECT_EQ(FormatCatalogueNumber(c.number), c.field) << c.number;
        }
    }
    // I and O are not used (they look like 1 and 0); lower case, short
    // Alpha-5 fields and stray characters are not numbers.
    for (const char* bad : {"I0000", "O1234", "a0000", "A000", "A00 0", "1234X", "", "     ", "-1234"})
        EXPECT_FALSE(ParseCatalogueNumber(bad)) << '"' << bad << '"';
    EXPECT_FALSE(FormatCatalogueNumber(340000));
    EXPECT_FALSE(FormatCatalogueNumber(-1));
}

TEST(TwoLineTerms, ImpliedDecimalPointAndExponent)
{
    struct Case {
        const char* field;
        double value;
    };
    const Case cases[] = {
        {" 28098-4", 0.28098e-4}, {"-11606-4", -0.11606e-4}, {" 00000+0", 0.0}, {"        ", 0.0},
        {" 12345-6", 0.12345e-6}, {"+10000-3", 0.1e-3},      {" 50000+1", 5.0},
    };
    for (const Case& c : cases) {
        const auto v = ParseImpliedExponent(c.field);
        ASSERT_TRUE(v) << c.field;
        EXPECT_NEAR(*v, c.value, 1e-15) << c.field;
    }
    for (const char* bad : {" 2809x-4", " -", " 28098-x"})
        EXPECT_FALSE(ParseImpliedExponent(bad)) << bad;

    const auto terms = ReadTwoLineSgp4Terms("1 A0001U 26101A   26150.25000000  .00001234  12345-6  45678-4 0  9990");
    ASSERT_TRUE(terms);
    EXPECT_EQ(terms->catalogueNumber, 100001);
    EXPECT_DOUBLE_EQ(terms->meanMotionDot, 0.00001234);
    EXPECT_NEAR(terms->meanMotionDdot, 0.12345e-6, 1e-18);
    EXPECT_NEAR(terms->bstar, 0.45678e-4, 1e-16);
    EXPECT_FALSE(ReadTwoLineSgp4Terms("1 I0001U 26101A   26150.25000000  .00001234  12345-6  45678-4 0  9990"));
}

TEST(Sgp4Companion, RoundTripAndDamagedLinesAreLeftOut)
{
    Sgp4Companion companion;
    companion["Iss (zarya)"] = {26150.51782528, {25544, 0.30159e-3, 0.00016717, 0}};
    companion["Far object"] = {26150.25, {339999, -0.11606e-4, -1e-6, 0}};
    const std::string text = WriteSgp4Companion(companion);
    EXPECT_EQ(text.substr(0, text.find("\r\n")), kSgp4CompanionHeader);
    const Sgp4Companion back = ReadSgp4Companion(text);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back.at("Far object").terms.catalogueNumber, 339999);
    EXPECT_NEAR(back.at("Iss (zarya)").terms.bstar, 0.30159e-3, 1e-12);
    EXPECT_NEAR(back.at("Iss (zarya)").epoch, 26150.51782528, 1e-8);

    const std::string damaged = std::string(kSgp4CompanionHeader) + "\r\n"
        "25544\t26150.5\t3e-4\t1e-4\t0\tGood\r\n"
        "25544\t26150.5\t3e-4\t1e-4\tGone\r\n"        // a field missing: the name is taken as a number
        "x\t26150.5\t3e-4\t1e-4\t0\tBad number\r\n"
        "400000\t26150.5\t3e-4\t1e-4\t0\tToo big\r\n"
        "25544\t26150.5\t3e-4\t1e-4\t0\t\r\n"          // no name
        "25544\t26150.5\t3e-4";                        // cut
    const Sgp4Companion read = ReadSgp4Companion(damaged);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_TRUE(read.count("Good"));
    EXPECT_TRUE(ReadSgp4Companion("not our file\r\n25544\t1\t0\t0\t0\tX\r\n").empty());
    EXPECT_TRUE(ReadSgp4Companion("").empty());
}

TEST(Sgp4Companion, TermsAttachOnlyToTheEpochTheyCameWith)
{
    SatelliteList list;
    SatelliteRecord a;
    a.name = "Same";
    a.elements.epoch = 26150.5;
    SatelliteRecord b = a;
    b.name = "Retyped";
    list.Insert(a);
    list.Insert(b);
    Sgp4Companion companion;
    companion["Same"] = {26150.5 + 4e-8, {1, 1e-4, 0, 0}}; // within the stored epoch's precision
    companion["Retyped"] = {26149.5, {2, 1e-4, 0, 0}};
    AttachSgp4Terms(list, companion);
    EXPECT_TRUE(list[*list.Find("Same")].sgp4);
    EXPECT_FALSE(list[*list.Find("Retyped")].sgp4);
}

TEST(OrbitModelKind, Sgp4OnlyWhereTheRecordCarriesItsTerms)
{
    SatelliteRecord r;
    r.name = "Iss";
    r.elements = {26150.51782528, 325.0288, 15.49815255, 51.6416, 0.0006703, 130.5360, 247.4627, 4561, 0.00016717};
    EXPECT_FALSE(OrbitModel(r, OrbitModelKind::Sgp4).usesSgp4());
    r.sgp4 = Sgp4Terms{25544, 0.30159e-3, 0.00016717, 0};
    const OrbitModel j2(r);
    OrbitModel sgp4(r, OrbitModelKind::Sgp4);
    EXPECT_FALSE(j2.usesSgp4());
    ASSERT_TRUE(sgp4.usesSgp4());
    // Near epoch the two agree to the short-period terms (tens of km), and
    // the SGP4 position is the model's own.
    for (double T : {0.0, 0.25, 1.0}) {
        const OrbitPosition a = PropagatePosition(j2, T);
        const OrbitPosition b = PropagatePosition(sgp4, T);
        const double d = std::hypot(a.earth.x - b.earth.x, a.earth.y - b.earth.y, a.earth.z - b.earth.z);
        EXPECT_LT(d, 60.0) << T;
        EXPECT_GT(d, 0.0) << T;
        const Sgp4Result s = sgp4.sgp4()->Propagate(T * 1440.0);
        EXPECT_DOUBLE_EQ(b.celestial.x, s.position.x);
        EXPECT_EQ(a.RN, b.RN) << T;
    }
    sgp4.SetKind(OrbitModelKind::J2);
    EXPECT_FALSE(sgp4.usesSgp4());
}
