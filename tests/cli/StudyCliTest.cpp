// The study commands of tarvik-cli: their exact lines, the dialog rules on
// their values, and bad command lines.

#include <gtest/gtest.h>
#include <sstream>

#include "cli/CliCommands.h"
#include "tests/cli/CliRun.h"

namespace tarvik::cli {
namespace {

using Outcome = test::CliRun;

// Passes the same second argument, 2026, with each argument list, so two runs in a test differ
// only in their command line and their outputs can be compared.
Outcome RunStudy(const std::vector<std::string>& args)
{
    return test::Cli(args, 2026);
}

// A final newline adds no empty element, so the sizes checked below count printed lines. Empty
// text gives an empty vector, which is why a size is asserted before most indexing.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(StudyCli, DipoleOfTheInitialSettings)
{
    const Outcome o = RunStudy({"dipole"});
    EXPECT_EQ(o.code, 0);
    EXPECT_EQ(o.out, "GAIN_BROADSIDE_DBI 3.850337964\n"
                     "MAX_GAIN_DBI 3.793487711\n"
                     "MAX_GAIN_ANGLE_DEG 1.76449955\n"
                     "R_OHM 93.67756632\n"
                     "X_OHM -255.4350216\n");
    // The full-wave dipole: the guard value, not 1e34 ohm.
    const auto full = Lines(RunStudy({"dipole", "--arm", "5"}).out);
    // ASSERT rather than EXPECT: a shorter output must end the test before elements 3 and 4 are
    // read.
    ASSERT_EQ(full.size(), 5u);
    EXPECT_EQ(full[3], "R_OHM 1990924.004");
    EXPECT_EQ(full[4], "X_OHM 10000");
    // Rules: a negative frequency keeps the current one (positive or keep).
    EXPECT_EQ(RunStudy({"dipole", "--freq", "-7"}).out, o.out);
}

TEST(StudyCli, DiagramPanel)
{
    const Outcome o = RunStudy({"diagram"});
    EXPECT_EQ(o.code, 0);
    // Six label lines come first, then their six values in the same order, then the impedance
    // line. Hence index 6 is the frequency, 7 the length and 12 the impedance below. The escapes
    // are the UTF-8 bytes of the diameter and degree signs.
    EXPECT_EQ(o.out, "Frequency: \nLength:\n\xC3\x98=\nBroadside Gain:\nMax Gain:\n     for\n"
                     "30.00MHz\n7.00m\n2cm\n3.85dBi\n3.84dBi\n1\xC2\xB0\nImpedence: 94-255j\n");
    // Unlike the dipole command, a negative frequency is taken here with its sign dropped: -1500
    // shows as 1.50GHz.
    const auto ghz = Lines(RunStudy({"diagram", "--freq", "-1500", "--arm", "0.05", "--tilt", "-30"}).out);
    ASSERT_EQ(ghz.size(), 13u);
    EXPECT_EQ(ghz[6], "1.50GHz");
    EXPECT_EQ(ghz[7], "5.00cm");
    EXPECT_EQ(ghz[12], "Impedence: 73+0j");
    // 0 keeps the frequency (non-zero or keep).
    EXPECT_EQ(Lines(RunStudy({"diagram", "--freq", "0"}).out)[6], "30.00MHz");
}

TEST(StudyCli, GainSweeps)
{
    const auto one = Lines(RunStudy({"gain", "--mode", "1"}).out);
    ASSERT_EQ(one.size(), 161u);
    // The space is part of the check, since "3" alone would also match a line starting with 30.
    EXPECT_EQ(one.front().substr(0, 2), "3 ");
    EXPECT_EQ(one.back().substr(0, 3), "30 ");
    // The ends are given in descending order, yet the sweep must start at the smaller one, 7.
    const auto two = Lines(RunStudy({"gain", "--mode", "2", "--arm", "40", "--end-arm", "7"}).out);
    ASSERT_EQ(two.size(), 161u);
    EXPECT_EQ(two.front().substr(0, 2), "7 ");
    std::istringstream fields(two.front());
    double x, gain, r, xr;
    ASSERT_TRUE(fields >> x >> gain >> r >> xr);
    // At arm 7 the sweep must agree with the dipole command's 93.67756632 ohm.
    EXPECT_NEAR(r, 93.68, 0.01);
}

TEST(StudyCli, GroundWaveRuns)
{
    const auto flat = Lines(RunStudy({"groundwave", "--mode", "1"}).out);
    ASSERT_EQ(flat.size(), 641u);
    EXPECT_EQ(flat.front(), "7 0.3828646973 79.29117487");
    EXPECT_EQ(flat.back().substr(0, 3), "40 ");
    const Outcome overflow = RunStudy({"groundwave", "--mode", "3", "--freq", "3000", "--stop", "1000"});
    EXPECT_EQ(overflow.code, 2);
    EXPECT_EQ(overflow.out, "");
    EXPECT_EQ(overflow.err, "tarvik-cli: Ooppsss! Overflow error.\n");
    // A longer stop at 30 succeeds, so distance alone does not cause the overflow.
    EXPECT_EQ(RunStudy({"groundwave", "--mode", "3", "--freq", "30", "--stop", "2000"}).code, 0);
    // Start 0 is repaired to 1 km; refraction and polarisation are taken.
    EXPECT_EQ(Lines(RunStudy({"groundwave", "--mode", "2", "--start", "0"}).out).front().substr(0, 2), "1 ");
    // Comparing with the default run shows that the options reach the calculation, without fixing
    // any figures.
    EXPECT_NE(RunStudy({"groundwave", "--mode", "2", "--refraction", "on", "--dndh", "-0.04"}).out,
              RunStudy({"groundwave", "--mode", "2"}).out);
    EXPECT_NE(RunStudy({"groundwave", "--mode", "1", "--pol", "h"}).out, RunStudy({"groundwave", "--mode", "1"}).out);
}

TEST(StudyCli, BadArgumentsExitTwoWithAMessage)
{
    // Some cases are valid elsewhere: groundwave takes mode 3 and diagram takes --tilt, so each
    // command must check its own options.
    const std::vector<std::vector<std::string>> cases = {
        {"gain"},
        {"gain", "--mode", "3"},
        {"groundwave", "--mode", "4"},
        {"dipole", "--freq"},
        {"dipole", "--freq", "abc"},
        {"dipole", "--tilt", "3"},
        {"diagram", "--end-freq", "3"},
        {"groundwave", "--mode", "1", "--pol", "x"},
        {"groundwave", "--mode", "1", "--refraction", "yes"},
        {"dipole", "extra"},
    };
    for (const auto& args : cases) {
        const Outcome o = RunStudy(args);
        EXPECT_EQ(o.code, 2) << args.back();
        EXPECT_EQ(o.out, "") << args.back();
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        EXPECT_EQ(o.err.rfind("tarvik-cli: ", 0), 0u) << args.back();
    }
    EXPECT_NE(RunStudy({"--help"}).out.find("groundwave --mode 1|2|3"), std::string::npos);
}

} // namespace
} // namespace tarvik::cli
