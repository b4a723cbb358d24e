#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "cli/CliCommands.h"
#include "tests/cli/CliRun.h"
#include "tests/support/TestSupport.h"

using namespace tarvik;
using tarvik::test::DataFile;
using tarvik::test::ReadText;
using tarvik::test::TempDir;
using tarvik::test::WriteText;
namespace fs = std::filesystem;

namespace {

using CliResult = test::CliRun;

// Fixes the year at 2026 in place of the helper's default, so it is not read from the clock.
CliResult Cli(const std::vector<std::string>& args)
{
    return test::Cli(args, 2026);
}

/// An empty callbook and the shipped prefix table.
struct Folder {
    TempDir dir;
    Folder()
    {
        // Empty files make a valid callbook, while a missing one is an error with exit code 2.
        for (const char* f : {"CALLS.DAT", "NAMES.DAT", "ADDRS.DAT"})
            WriteText(dir / f, "");
        fs::copy_file(DataFile("PREFIXES.DAT"), dir / "PREFIXES.DAT");
    }
    // Takes the arguments by value, so a caller can use its own list again without a second --dir
    // in it.
    CliResult operator()(std::vector<std::string> args) const
    {
        args.insert(args.begin(), {"--dir", dir.path().string()});
        return Cli(args);
    }
};

} // namespace

TEST(CliGeodesy, PrintsLocatorsPositionsAndGreatCircles)
{
    struct Case {
        std::vector<std::string> args;
        const char* out;
    };
    // Positions are degrees and minutes: 45.22 is 45.37 degrees. The way back gives the middle of
    // the locator square, which for both longitudes lies at 17.5 minutes and is printed as 17 in
    // the east and 18 in the west.
    const Case cases[] = {
        {{"locator", "45.22", "13.17"}, "JN65PI\n"},
        {{"locator", "45.22", "-13.17"}, "IN35II\n"},
        {{"latlon", "JN65PI"}, "45.21 13.17\n"},
        {{"latlon", "IN35II"}, "45.21 -13.18\n"},
        {{"greatcircle", "0", "0", "0", "90"}, "10001.900000 90.000000\n"},
    };
    for (const Case& c : cases) {
        const CliResult r = Cli(c.args);
        EXPECT_EQ(r.code, 0) << c.args[0] << " " << r.err;
        // Here only the leading digits of the distance and the bearing are compared, not the whole
        // line.
        if (c.args[0] == "greatcircle") {
            EXPECT_EQ(r.out.substr(0, 8), "10001.86") << r.out; // 10001.9 km, the 0.001-degree offset
            EXPECT_NE(r.out.find(" 90.00"), std::string::npos) << r.out;
        } else {
            EXPECT_EQ(r.out, c.out);
        }
    }
    const CliResult gc = Cli({"greatcircle", "45", "9", "40", "-74"});
    EXPECT_EQ(gc.out.substr(0, 4), "6515");
    EXPECT_NE(gc.out.find(" 297.0"), std::string::npos) << gc.out;
}

TEST(CliGeodesy, WholeDegreesAndBoundariesGiveTheLocatorOfTheSubSquareNorthAndEastOfThem)
{
    // The square and the sub-square come from one reading of the position:
    // 45 00 N is the first sub-square of square 5, not that of square 4.
    struct Case {
        const char* lat;
        const char* lon;
        const char* locator;
    };
    const Case cases[] = {
        {"45.00", "13.00", "JN65MA"},   {"59.00", "24.00", "KO29AA"},  {"-40.00", "20.00", "KF00AA"},
        {"-45.00", "20.00", "KE05AA"},  {"10.00", "-22.00", "HK90AA"}, {"0.00", "0.00", "JJ00AA"},
        {"-0.025", "-0.05", "II99XX"},  {"45.025", "13.05", "JN65NB"}, {"89.59", "179.59", "RR99XX"},
        {"-89.59", "-179.59", "AA00AA"}, {"45.22", "13.17", "JN65PI"},
    };
    for (const Case& c : cases) {
        const CliResult r = Cli({"locator", c.lat, c.lon});
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.out, std::string(c.locator) + "\n") << c.lat << " " << c.lon;
    }
}

TEST(CliGeodesy, TheWayToTheSouthPoleLeadsSouth)
{
    for (const char* from : {"59.43 24.75", "0 0", "-33.87 151.21", "40.75 -73.99", "-89 45"}) {
        std::istringstream words(from);
        std::string lat, lon;
        words >> lat >> lon;
        const CliResult r = Cli({"greatcircle", lat, lon, "-90", "0"});
        ASSERT_EQ(r.code, 0) << r.err;
        double km = 0, bearing = -1;
        std::istringstream(r.out) >> km >> bearing;
        EXPECT_GE(bearing, 0) << from;
        EXPECT_LT(bearing, 360) << from;
        EXPECT_NEAR(bearing, 180, 1.0) << from;
    }
}

TEST(CliGeodesy, BadArgumentsExit2)
{
    // Covers missing values, text in place of a number, a latitude beyond 90, a locator of five
    // characters, letters outside the locator range and an unknown subcommand.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"locator", "45.22"}, {"locator", "north", "13"}, {"locator", "95", "0"},
             {"latlon", "JN65P"}, {"latlon", "ZZ99ZZ"}, {"greatcircle", "1", "2", "3"},
             {"greatcircle", "1", "2", "3", "x"}, {"prefix"}, {"callbook"}, {"callbook", "frob", "x"},
             {"callbook", "add", "G3ABC", "NAME"}}) {
        const CliResult r = Cli(args);
        EXPECT_EQ(r.code, 2) << args[0];
        EXPECT_TRUE(r.out.empty());
        // One newline means the message is exactly one line.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

TEST(CliPrefix, BothFormsAndTheExitCodes)
{
    Folder folder;
    for (const char* form : {"", "--memory"}) {
        std::vector<std::string> args{"prefix", "DL1ABC"};
        // The empty form stands for the default look-up and must not be passed on as an argument
        // of its own.
        if (*form)
            args.push_back(form);
        const CliResult r = folder(args);
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.out, "Fed. Rep. of Germany\t51.000000\t10.000000\n");
        args[1] = "QQ1A";
        EXPECT_EQ(folder(args).code, 1);
        EXPECT_TRUE(folder(args).out.empty());
    }
    TempDir empty;
    const CliResult missing = Cli({"--dir", empty.path().string(), "prefix", "DL1ABC"});
    EXPECT_EQ(missing.code, 2);
    EXPECT_NE(missing.err.find("PREFIXES.DAT"), std::string::npos);
}

TEST(CliPrefix, ExactCallsOfCtyDatGiveTheirOwnCountry)
{
    // Whole calls that cty.dat lists apart from their prefix, with the DX
    // texts from the shipped station (Tallinn, 59 26 N 24 45 E).
    Folder folder;
    fs::copy_file(DataFile("TARVIK.INI"), folder.dir / "TARVIK.INI");
    struct Case {
        const char* call;
        const char* country;
        int azimuth;  ///< degrees, from the DX text
        int distance; ///< km, from the DX text
    };
    // Bearing and distance by the haversine formulas from cty.dat's positions
    // (to whole minutes, as the table holds them).
    const Case cases[] = {
        {"4U1UN", "United Nations HQ", 300, 6641},     {"3Y0J", "Bouvet", 194, 12795},
        {"VP8GEO", "South Georgia Island", 218, 13797}, {"KC4USV", "Antarctica", 180, 16607},
        {"3Y0JA", "Antarctica", 180, 16607},
        // Calls that begin with an exact call keep the country of their prefix.
        {"4U1UNA", "Italy", 0, 0}, {"VP8GEA", "Falkland Islands", 0, 0}, {"KC4USW", "United States of America", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        for (const char* form : {"", "--memory"}) {
            std::vector<std::string> args{"prefix", c.call};
            if (*form)
                args.push_back(form);
            const CliResult r = folder(args);
            EXPECT_EQ(r.code, 0) << form << r.err;
            EXPECT_EQ(r.out.substr(0, r.out.find('\t')), c.country) << form;
        }
        if (c.distance == 0)
            continue;
        const CliResult dx = folder({"logbook", "dx", c.call});
        ASSERT_EQ(dx.code, 0) << dx.err;
        EXPECT_NE(dx.out.find("COUNTRY\t" + std::string(c.country) + "\n"), std::string::npos) << dx.out;
        const std::string azimuthText = "AZIMUTH_TEXT\t Azimuth: ", distanceText = "DISTANCE_TEXT\t Distance: ";
        const std::size_t azimuth = dx.out.find(azimuthText), distance = dx.out.find(distanceText);
        ASSERT_NE(azimuth, std::string::npos) << dx.out;
        ASSERT_NE(distance, std::string::npos) << dx.out;
        std::size_t end = 0;
        EXPECT_NEAR(std::stoi(dx.out.substr(azimuth + azimuthText.size()), &end), c.azimuth, 1) << dx.out;
        EXPECT_EQ(dx.out.substr(azimuth + azimuthText.size() + end, 3), "\u00b0\n"); // degree sign, UTF-8
        EXPECT_NEAR(std::stoi(dx.out.substr(distance + distanceText.size())), c.distance, 3) << dx.out;
    }
}

TEST(CliCallbook, AddSearchLookUpAndImport)
{
    Folder folder;
    EXPECT_EQ(folder({"callbook", "add", "g3abc", "John A Smith", "12 High Street London UK"}).code, 0);
    EXPECT_EQ(folder({"callbook", "add", "G3A", "AL", "X"}).code, 0);
    const CliResult search = folder({"callbook", "call", "g3"});
    EXPECT_EQ(search.out, "G3ABC \tJOHN A SMITH             \t12 HIGH STREET LONDON UK                     \r\n"
                          "G3A   \tAL                       \tX                                            \r\n");
    EXPECT_FALSE(fs::exists(folder.dir / "Calls-1"));
    EXPECT_EQ(folder({"callbook", "lookup", "G3ABC"}).out, "Smith\t12 High Street London UK\n");
    EXPECT_EQ(folder({"callbook", "lookup", "G3AB"}).code, 1);
    // Accented letters go into capitals and back by their case, as A to Z do.
    EXPECT_EQ(folder({"callbook", "add", "DL1JM", "J\u00fcrgen M\u00fcller", "Hauptstra\u00dfe 5, M\u00fcnchen"}).code, 0);
    EXPECT_EQ(folder({"callbook", "name", "m\u00fcller"}).out.substr(0, 20), "DL1JM \tJ\xDCRGEN M\xDCLLER"); // cp1252
    EXPECT_EQ(folder({"callbook", "lookup", "DL1JM"}).out, "M\u00fcller\tHauptstra\u00dfe 5, M\u00fcncheN\n");

    // Bad arguments write nothing.
    EXPECT_EQ(folder({"callbook", "add", "TOOLONG", "A", "B"}).code, 2);
    EXPECT_EQ(folder({"callbook", "add", "K1A", std::string(26, 'N'), "B"}).code, 2);
    EXPECT_EQ(ReadText(folder.dir / "CALLS.DAT"), "G3ABC G3A   DL1JM ");

    WriteText(folder.dir / "in.csv", "call,name,address\r\nK1ABC,\"Doe, John\",Boston MA\r\n,,\r\n"
                                     "G3ABC,JOHN A SMITH,12 HIGH STREET LONDON UK\r\n");
    const CliResult csv = folder({"callbook", "import", (folder.dir / "in.csv").string()});
    EXPECT_EQ(csv.code, 0) << csv.err;
    EXPECT_EQ(csv.out, "CSV: added 1, skipped 2\n");
    WriteText(folder.dir / "in.adi", "log\n<ADIF_VER:5>3.1.0 <EOH>\n<CALL:5>JA1XY <NAME:4>Taro<QTH:5>Tokyo<EOR>\n"
                                     "<call:8>PA3XYZ/P<eor>\n");
    const CliResult adif = folder({"callbook", "import", (folder.dir / "in.adi").string()});
    EXPECT_EQ(adif.out, "ADIF: added 1, skipped 1\n");
    EXPECT_EQ(folder({"callbook", "name", "taro"}).out.substr(0, 7), "JA1XY \t");
    EXPECT_EQ(folder({"callbook", "address", "BOSTON"}).out.substr(0, 6), "K1ABC ");

    TempDir none;
    const CliResult missing = Cli({"--dir", none.path().string(), "callbook", "call", "G3"});
    EXPECT_EQ(missing.code, 2);
    EXPECT_NE(missing.err.find("CALLS.DAT"), std::string::npos);
}
