// The dipole model: the stated examples, and the two mended rules (the
// integration's tolerance and the sin kL = 0 guard), each checked against the
// literal rule it replaces.

#include <cmath>
#include <functional>
#include <gtest/gtest.h>

#include "studies/DipoleModel.h"
#include "studies/GainStudy.h"
#include "studies/RadiationDiagram.h"

namespace tarvik::studies {
namespace {

// The integration as first written: absolute 0.01 m² tolerance, returning the
// estimate before the last halving.
double LiteralSimpson(const std::function<double(double)>& g, double a, double b)
{
    a += 0.01;
    b -= 0.01;
    int level = 1;
    double h = std::fabs(b - a) / 2;
    const double ends = g(a) + g(b);
    double even = 0, odd = g(a + h);
    double s = (h / 3) * (ends + 2 * even + 4 * odd), previous = s;
    do {
        previous = s;
        even += odd;
        h /= 2;
        ++level;
        odd = 0;
        for (double x = a + h; x <= b; x += 2 * h)
            odd += g(x);
        s = (h / 3) * (ends + 2 * even + 4 * odd);
    } while (!(std::fabs(previous - s) < 0.01 || level > 10));
    return previous;
}

double LiteralIntegral(const DipoleModel& m)
{
    return 2 * kPi * LiteralSimpson([&m](double t) { return RadiationIntegrand(m, t); }, 0, 3.1416);
}

TEST(DipoleModel, StatedExamples)
{
    struct Case {
        const char* name;
        double mhz, arm, diameterCm;
        double broadsideDb, resistance, reactance;
        double tolDb, tolR, tolX;
    };
    const Case cases[] = {
        // Half wave: 2.15 dBi, 73.13 ohm (exact 73.13), no reactance.
        {"half wave", 30, 2.5, 2, 2.15, 73.131, 0, 0.005, 0.001, 1e-9},
        // The initial study: 93.6 ohm, -255 ohm, 3.85 dBi broadside.
        {"initial", 30, 7, 2, 3.85, 93.68, -255.4, 0.005, 0.01, 0.05},
        // The same half wave at 1 GHz and 3 GHz.
        {"1 GHz", 1000, 0.075, 0.1, 2.15, 73.13, 0, 0.005, 0.01, 1e-9},
        {"3 GHz", 3000, 0.025, 0.1, 2.15, 73.13, 0, 0.005, 0.01, 1e-9},
    };
    for (const Case& c : cases) {
        const DipoleModel m = MakeStudyModel(c.mhz * 1e6, c.arm);
        const double p = RadiationIntegral(m);
        EXPECT_NEAR(GainDb(Directivity(m, p, kPi / 2)), c.broadsideDb, c.tolDb) << c.name;
        EXPECT_NEAR(RadiationResistance(m, p), c.resistance, c.tolR) << c.name;
        EXPECT_NEAR(InputReactance(m, c.diameterCm / 100), c.reactance, c.tolX) << c.name;
    }
    const DipoleModel half = MakeStudyModel(30e6, 2.5);
    EXPECT_NEAR(Directivity(half, RadiationIntegral(half), kPi / 2), 1.64, 0.005);
    // The diagram's perturbed length gives the half wave about +0.1 ohm.
    const DipoleModel perturbed = MakeDiagramModel(30e6, 2.5);
    EXPECT_NEAR(InputReactance(perturbed, 0.02), 0.1, 0.05);
    EXPECT_NEAR(DiagramShownLength(perturbed), 2.5, 1e-6);
}

TEST(DipoleModel, SmallAndUhfDipolesNeedTheRelativeTolerance)
{
    // The absolute 0.01 m² limit stops at once when P itself is tiny.
    const DipoleModel m = MakeStudyModel(1000e6, 0.075);
    const double literal = LiteralIntegral(m);
    EXPECT_NEAR(GainDb(Directivity(m, literal, kPi / 2)), -0.17, 0.01);
    EXPECT_NEAR(RadiationResistance(m, literal), 124.9, 0.1);
    const double p = RadiationIntegral(m);
    EXPECT_NEAR(GainDb(Directivity(m, p, kPi / 2)), 2.15, 0.005);
    EXPECT_NEAR(RadiationResistance(m, p), 73.13, 0.01);
    // The HF examples keep their digits under both rules.
    const DipoleModel hf = MakeStudyModel(30e6, 2.5);
    EXPECT_NEAR(RadiationResistance(hf, LiteralIntegral(hf)), 73.128, 0.0005);
    EXPECT_NEAR(RadiationResistance(hf, RadiationIntegral(hf)), 73.131, 0.0005);
}

TEST(DipoleModel, SimpsonReturnsItsNewestEstimate)
{
    // exp on [0.01, 0.99]: the literal rule stops after the first halving and
    // returns the two-interval estimate; the newest estimate is far closer.
    const double exact = std::exp(0.99) - std::exp(0.01);
    const double mine = SimpsonIntegrate([](double x) { return std::exp(x); }, 0, 1);
    const double literal = LiteralSimpson([](double x) { return std::exp(x); }, 0, 1);
    EXPECT_LT(std::fabs(mine - exact), 1e-5 * exact);
    EXPECT_GT(std::fabs(literal - exact), 10 * std::fabs(mine - exact));
    // At most 2049 evaluations; the half wave needs far fewer.
    SimpsonIntegrate([](double x) { return std::sin(1 / x); }, 0, 1);
    EXPECT_EQ(LastSimpsonEvaluations(), 2049);
    RadiationIntegral(MakeStudyModel(30e6, 2.5));
    EXPECT_LE(LastSimpsonEvaluations(), 65);
}

TEST(DipoleModel, FullWaveGuardCatchesSinKLThatIsNotExactlyZero)
{
    // 30 MHz, 5 m: kL = π, whose sine in doubles is 1.2e-16, never exactly 0.
    const DipoleModel literal = [] {
        DipoleModel m = MakeDiagramModel(30e6, 5);
        m.armLength = 5;
        m.kL = Wavenumber(30e6) * 5;
        m.cosKL = std::cos(m.kL);
        m.sinKL = std::sin(m.kL); // the literal guard: only an exact 0 is replaced
        return m;
    }();
    ASSERT_NE(literal.sinKL, 0.0);
    EXPECT_GT(RadiationResistance(literal, RadiationIntegral(literal)), 1e30);

    const DipoleModel m = MakeStudyModel(30e6, 5);
    EXPECT_EQ(m.sinKL, 0.01);
    EXPECT_EQ(StudyInputReactance(m, 0.02), 10000);
    const GainPoint point = ComputeGainPoint(30e6, 5, 0.02);
    EXPECT_NEAR(point.resistance, 1.99e6, 0.01e6);
    EXPECT_EQ(point.reactance, 10000);
    // Two and three half waves per arm are caught the same way.
    EXPECT_EQ(MakeStudyModel(30e6, 10).sinKL, 0.01);
    EXPECT_EQ(MakeStudyModel(30e6, 15).sinKL, 0.01);
    EXPECT_NE(MakeStudyModel(30e6, 5.001).sinKL, 0.01);
}

} // namespace
} // namespace tarvik::studies
