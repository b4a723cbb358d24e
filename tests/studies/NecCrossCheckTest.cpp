// The dipole model against NEC-2 (nec2c, a method-of-moments solver): a thin
// centre-fed dipole in free space, total length 0.3 to 0.6 wavelengths.
// The wire is very thin (radius λ / 10^8), where the true current comes
// closest to the model's sinusoidal one. Tolerances: broadside gain within
// 0.1 dB everywhere; feed-point resistance within 5 % from 0.3 to 0.55 λ. At
// 0.6 λ the model's resistance runs 5.8 % low (the sinusoidal current
// departs from the true one beyond the half wave), which is held to 6 %. The
// literal integration rule at 1 GHz breaks the tolerances by far.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "studies/DipoleModel.h"
#include "tests/support/TestSupport.h"

namespace tarvik::studies {
namespace {

struct NecResult {
    double resistance = 0;
    double reactance = 0;
    double broadsideDb = 0;
};

// Runs nec2c on a dipole of total length `wavelengths` λ at `mhz`, wire radius
// `radius` m, 101 segments, fed in the middle segment.
NecResult RunNec(const test::TempDir& dir, double mhz, double wavelengths, double radius)
{
    const double half = wavelengths * 300.0 / mhz / 2;
    const auto deck = dir / "dipole.nec";
    const auto out = dir / "dipole.out";
    {
        std::ofstream f(deck);
        f << "CM dipole\nCE\n";
        char line[200];
        std::snprintf(line, sizeof line, "GW 1 101 0 0 %.9f 0 0 %.9f %.3e\n", -half, half, radius);
        f << line << "GE 0\nEX 0 1 51 0 1 0\n";
        std::snprintf(line, sizeof line, "FR 0 1 0 0 %.6f 0\n", mhz);
        f << line << "RP 0 1 1 1000 90 0 0 0\nEN\n";
    }
    const std::string command = test::OutsideProgram("nec2c") + " -i " + deck.string() + " -o " + out.string()
                                + " > /dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    NecResult result;
    std::ifstream in(out);
    std::string text;
    bool inputSection = false;
    int inputLine = 0;
    while (std::getline(in, text)) {
        if (text.find("ANTENNA INPUT PARAMETERS") != std::string::npos) {
            inputSection = true;
            inputLine = 0;
            continue;
        }
        if (inputSection && ++inputLine == 3) {
            std::istringstream fields(text);
            double tag, seg, vr, vi, ir, ii;
            fields >> tag >> seg >> vr >> vi >> ir >> ii >> result.resistance >> result.reactance;
            inputSection = false;
        }
        std::istringstream fields(text);
        double theta, phi, vertical, horizontal, total;
        if (fields >> theta >> phi >> vertical >> horizontal >> total && theta == 90 && phi == 0)
            result.broadsideDb = total;
    }
    return result;
}

TEST(NecCrossCheck, ThinDipoleGainAndResistance)
{
    test::TempDir dir;
    struct Case {
        double wavelengths;
        double resistanceTolerance;
    };
    const Case cases[] = {{0.3, 0.05}, {0.35, 0.05}, {0.4, 0.05}, {0.45, 0.05}, {0.5, 0.05}, {0.55, 0.05}, {0.6, 0.06}};
    for (const Case& c : cases) {
        const NecResult nec = RunNec(dir, 30, c.wavelengths, 1e-7);
        ASSERT_GT(nec.resistance, 0) << c.wavelengths;
        const DipoleModel m = MakeStudyModel(30e6, c.wavelengths * 10 / 2);
        const double p = RadiationIntegral(m);
        const double r = RadiationResistance(m, p);
        const double g = GainDb(Directivity(m, p, kPi / 2));
        EXPECT_NEAR(r / nec.resistance, 1, c.resistanceTolerance) << c.wavelengths << " λ: " << r << " vs " << nec.resistance;
        EXPECT_NEAR(g, nec.broadsideDb, 0.1) << c.wavelengths << " λ";
    }
}

TEST(NecCrossCheck, UhfHalfWaveAgreesOnlyWithTheRelativeTolerance)
{
    test::TempDir dir;
    const NecResult nec = RunNec(dir, 1000, 0.5, 3e-9);
    const DipoleModel m = MakeStudyModel(1000e6, 0.075);
    const double p = RadiationIntegral(m);
    EXPECT_NEAR(RadiationResistance(m, p) / nec.resistance, 1, 0.05);
    EXPECT_NEAR(GainDb(Directivity(m, p, kPi / 2)), nec.broadsideDb, 0.1);
    // What the absolute 0.01 m² rule gave: 124.9 ohm and −0.17 dBi.
    EXPECT_GT(124.9 / nec.resistance - 1, 0.5);
    EXPECT_GT(std::fabs(-0.17 - nec.broadsideDb), 2);
}

} // namespace
} // namespace tarvik::studies
