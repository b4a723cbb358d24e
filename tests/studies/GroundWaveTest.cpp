// Ground-wave runs: the stated examples of the three modes, the repairs and
// the overflow refusal, the mode-3 root against its known ends and against
// Newton's method on the Airy-function equation, and the mended rules, each
// against the literal rule it replaces.

#include <cmath>
#include <gtest/gtest.h>

#include "studies/DipoleModel.h"
#include "studies/GroundWave.h"
#include "studies/StudyRecords.h"
#include "tests/studies/RecordingStudyCanvas.h"

namespace tarvik::studies {
namespace {

// ---- an independent root: Newton's method on w'(τ) − q w(τ) = 0 with
// w(τ) = Ai(τ e^{jπ/3}), Ai and Ai' from their power series ----

struct Airy {
    Complex ai, aiPrime;
};

Airy AiryOf(Complex z)
{
    const double c1 = 0.355028053887817239, c2 = 0.258819403792806798;
    const Complex z3 = z * z * z;
    Complex f = 1, g = z, fp = 0, gp = 1;
    Complex tf = 1, tg = z; // terms a_k z^{3k}, b_k z^{3k+1}
    for (int k = 0; k < 80; ++k) {
        tf *= z3 / double((3 * k + 2) * (3 * k + 3));
        tg *= z3 / double((3 * k + 3) * (3 * k + 4));
        f += tf;
        g += tg;
        fp += double(3 * k + 3) * tf / z;
        gp += double(3 * k + 4) * tg / z;
    }
    return {c1 * f - c2 * g, c1 * fp - c2 * gp};
}

Complex NewtonRoot(Complex q, Complex start)
{
    const Complex rot = std::polar(1.0, kPi / 3);
    Complex tau = start;
    for (int i = 0; i < 60; ++i) {
        const Airy a = AiryOf(tau * rot);
        const Complex w = a.ai, wp = rot * a.aiPrime;
        const Complex h = wp - q * w;
        const Complex dh = -tau * w - q * wp;
        const Complex step = h / dh;
        tau -= step;
        if (std::abs(step) < 1e-15)
            break;
    }
    return tau;
}

// Follows the root from q = 0 to q in small steps of q, each by Newton:
// evenly up to |q| = 1 along q's direction, then evenly in log |q|.
Complex NewtonContinuation(Complex q)
{
    Complex tau = NewtonRoot(0, Complex(-0.5, 0.88));
    const Complex direction = q / std::abs(q);
    const int steps = 200;
    const double inner = std::min(std::abs(q), 1.0);
    for (int i = 1; i <= steps; ++i)
        tau = NewtonRoot(direction * (inner * i / steps), tau);
    for (int i = 1; std::abs(q) > 1 && i <= steps; ++i)
        tau = NewtonRoot(direction * std::pow(std::abs(q), double(i) / steps), tau);
    return tau;
}

TEST(DiffractionRoot, KnownEnds)
{
    const Complex zero = DiffractionRootAtZero();
    EXPECT_NEAR(zero.real(), -0.5093965, 1e-7);
    EXPECT_NEAR(zero.imag(), 0.8823006, 1e-7);
    const Complex infinity = DiffractionRootAtInfinity();
    EXPECT_NEAR(infinity.real(), -1.1690537, 1e-7);
    EXPECT_NEAR(infinity.imag(), 2.0248604, 1e-7);
    // The root really solves the equation at both ends.
    const Airy atZero = AiryOf(zero * std::polar(1.0, kPi / 3));
    EXPECT_LT(std::abs(atZero.aiPrime), 1e-12);
    const Airy atInfinity = AiryOf(infinity * std::polar(1.0, kPi / 3));
    EXPECT_LT(std::abs(atInfinity.ai), 1e-12);
    // The integration reaches them.
    EXPECT_LT(std::abs(DiffractionRoot(0) - zero), 1e-12);
    const Complex big = std::polar(1e7, 0.6 * kPi);
    EXPECT_LT(std::abs(DiffractionRoot(big) - infinity), 1e-6);
}

TEST(DiffractionRoot, AgreesWithNewtonOnTheAiryEquation)
{
    // Directions of q for real grounds lie between π/2 and 3π/4.
    for (const double angle : {0.5 * kPi, 0.6 * kPi, 0.7 * kPi, 0.75 * kPi}) {
        for (const double size : {0.05, 0.3, 0.8, 0.99, 1.0, 1.03, 1.5, 3.0, 8.0, 64.0, 500.0}) {
            const Complex q = std::polar(size, angle);
            const Complex mine = DiffractionRoot(q);
            const Complex newton = NewtonContinuation(q);
            EXPECT_LT(std::abs(mine - newton), 1e-6) << "|q| " << size << " angle " << angle;
        }
    }
}

TEST(DiffractionRoot, BothIntegrationsMeetAtUnitQ)
{
    // Inside the unit circle from q = 0, outside from 1/q = 0: the same root.
    for (const double angle : {0.5 * kPi, 0.625 * kPi, 0.75 * kPi}) {
        const Complex inside = DiffractionRoot(std::polar(1.0, angle));
        const Complex outside = DiffractionRoot(std::polar(1.0 + 1e-12, angle));
        EXPECT_LT(std::abs(inside - outside), 1e-8) << angle;
    }
}

TEST(GroundWave, InitialStudiesMatchTheStatedFigures)
{
    const StudySettings s; // 30 MHz, 7 to 40 km, 3 m and 30 m, 5 dBi, 0.3 kW, sea water
    const GroundWaveRun flat = ComputeGroundWave(s, GroundWaveMode::FlatEarth);
    EXPECT_EQ(flat.points, kGroundWavePoints);
    EXPECT_NEAR(flat.attenuation[0], 0.38, 0.005);
    EXPECT_NEAR(flat.fieldStrength[0], 79.3, 0.1);
    EXPECT_NEAR(flat.attenuation[640], 0.077, 0.001);
    EXPECT_NEAR(flat.fieldStrength[640], 50.2, 0.1);
    EXPECT_NEAR(GroundWaveDistanceKm(flat, 640), 40, 1e-6);

    const GroundWaveRun round = ComputeGroundWave(s, GroundWaveMode::RoundEarth);
    EXPECT_NEAR(round.attenuation[0], 0.35, 0.005);
    EXPECT_NEAR(round.horizon, 25700, 100);
    for (int n = 0; n < kGroundWavePoints; ++n) {
        const double d = GroundWaveDistanceKm(round, n) * 1000;
        if (d >= 1.1 * round.horizon) {
            ASSERT_EQ(round.attenuation[std::size_t(n)], 0) << d;
        }
        if (d > 0.7 * round.horizon && d < 1.1 * round.horizon) {
            ASSERT_LT(round.attenuation[std::size_t(n)], 0.2) << d;
        }
    }
    EXPECT_EQ(round.fieldStrength[640], -500);
}

TEST(GroundWave, RepairsAndOrdersTheRange)
{
    struct Case {
        double start, stop, wantStart, wantStop;
    };
    for (const Case c : {Case{0, 40, 1, 40}, Case{0, 1, 2, 1}, Case{12, 0, 12, 1}, Case{1, -3, 1, 2}}) {
        StudySettings s;
        s.armLength = c.start;
        s.endArmLength = c.stop;
        s.txHeight = 0;
        s.rxHeight = -2;
        const StudySettings r = RepairGroundWaveSettings(s);
        EXPECT_EQ(r.armLength, c.wantStart);
        EXPECT_EQ(r.endArmLength, c.wantStop);
        EXPECT_EQ(r.txHeight, 0.1);
        EXPECT_EQ(r.rxHeight, 0.1);
    }
    StudySettings reversed;
    std::swap(reversed.armLength, reversed.endArmLength);
    const GroundWaveRun a = ComputeGroundWave(StudySettings{}, GroundWaveMode::FlatEarth);
    const GroundWaveRun b = ComputeGroundWave(reversed, GroundWaveMode::FlatEarth);
    EXPECT_EQ(a.attenuation, b.attenuation);
    EXPECT_EQ(a.kmPerDivision, b.kmPerDivision);

    StudySettings equal;
    equal.armLength = equal.endArmLength = 20;
    const GroundWaveRun same = ComputeGroundWave(equal, GroundWaveMode::FlatEarth);
    EXPECT_EQ(same.points, kGroundWavePoints);
    test::RecordingStudyCanvas canvas;
    GroundWaveRun drawn = same;
    DrawGroundWave(drawn, 640, 480, canvas); // ends
}

TEST(GroundWave, DiffractionRefusesRangesThatWouldOverflow)
{
    struct Case {
        double mhz, stopKm;
        bool overflow;
    };
    for (const Case c : {Case{3000, 1000, true}, Case{30, 2000, false}, Case{30, 40, false}}) {
        StudySettings s;
        s.frequency = c.mhz;
        s.endArmLength = c.stopKm;
        const GroundWaveRun run = ComputeGroundWave(s, GroundWaveMode::Diffraction);
        EXPECT_EQ(run.overflow, c.overflow) << c.mhz << " MHz " << c.stopKm << " km";
        if (c.overflow) {
            EXPECT_EQ(run.points, 0);
            EXPECT_EQ(run.attenuation[0], 0);
            EXPECT_EQ(run.fieldStrength[640], 0);
        } else {
            EXPECT_EQ(run.points, kGroundWavePoints);
        }
    }
}

TEST(GroundWave, FirstOrderRootFormulasLeaveTheFieldFarTooLow)
{
    // 10 MHz over sea water, 10 to 500 km: |q| is close to 1, where neither
    // first-order form holds; the literal one also has the wrong sign.
    StudySettings s;
    s.frequency = 10;
    s.armLength = 10;
    s.endArmLength = 500;
    const GroundWaveRun run = ComputeGroundWave(s, GroundWaveMode::Diffraction);
    ASSERT_FALSE(run.overflow);
    EXPECT_NEAR(std::abs(run.q), 1.0, 0.1);
    const Complex ta(-0.5085597797, 0.8830220555), tb(-1.1668427527, 2.0260113500);
    const Complex literal = std::abs(run.q / std::sqrt(ta)) < 1 ? ta + run.q / ta : tb + 1.0 / run.q;
    const double lambda = kSpeedOfLight / 10e6;
    const double unitL = std::cbrt(lambda * kEarthRadius * kEarthRadius / kPi);
    const double u = 500000 / unitL;
    const auto field = [&](Complex tau) {
        return std::exp(-u * tau.imag()) / std::abs(tau + run.q * run.q);
    };
    const double lowBy = 20 * std::log10(field(run.root) / field(literal));
    EXPECT_GT(lowBy, 10);
    EXPECT_LT(lowBy, 20);
}

TEST(GroundWave, ComplexRootTakesTheFullCircleAngle)
{
    // εr below 1 makes εr − cos²ψ negative: the half-circle angle would take
    // the root of the negated number.
    const double k = Wavenumber(30e6);
    const double eps = 0.3, loss = 0.1;
    const double h1 = 3, h2 = 30, d = 300;
    const auto independent = [&] {
        const double psi = std::atan((h1 + h2) / d);
        const Complex ec(eps, -loss);
        const Complex s = std::sqrt(ec - std::cos(psi) * std::cos(psi));
        const Complex gamma = (ec * std::sin(psi) - s) / (ec * std::sin(psi) + s);
        return std::abs(1.0 + gamma * std::polar(1.0, -k * 2 * h1 * h2 / d));
    }();
    EXPECT_NEAR(TwoRayFactor(h1, h2, d, k, eps, loss, true), independent, 1e-5);
    const auto halfCircle = [&] {
        const double psi = std::atan((h1 + h2) / d);
        const Complex z(eps - std::cos(psi) * std::cos(psi), -loss);
        const double r = std::pow(std::norm(z), 0.25), theta = std::atan(z.imag() / z.real());
        const Complex s(r * std::cos(theta / 2), r * std::sin(theta / 2));
        const Complex ec(eps, -loss);
        const Complex gamma = (ec * std::sin(psi) - s) / (ec * std::sin(psi) + s);
        return std::abs(1.0 + gamma * std::polar(1.0, -k * 2 * h1 * h2 / d));
    }();
    EXPECT_GT(std::fabs(halfCircle - independent), 0.05);
    // Sea water at HF: both agree, the real part is positive.
    EXPECT_NEAR(TwoRayFactor(h1, h2, 7000, k, 80, 2397, true), 0.3829, 0.0005);
}

TEST(GroundWave, RefractionUsesTheEffectiveEarthRadius)
{
    StudySettings s;
    EXPECT_EQ(EffectiveEarthRadius(s), 6370000);
    s.refraction = 1;
    s.refractionGradient = 0.04; // stored size of −0.04 N-units per metre
    EXPECT_NEAR(EffectiveEarthRadius(s), 6370000 / (1 - 0.2548), 1);
    s.refractionGradient = -0.04;
    EXPECT_NEAR(EffectiveEarthRadius(s), 6370000 / (1 - 0.2548), 1);
    const GroundWaveRun bent = ComputeGroundWave(s, GroundWaveMode::RoundEarth);
    EXPECT_NEAR(bent.horizon, 25700 * std::sqrt(1 / (1 - 0.2548)), 150);
    s.refractionGradient = 1; // ducting: held at 100 earth radii
    EXPECT_EQ(EffectiveEarthRadius(s), 637000000);
    // Horizontal polarisation takes its own reflection coefficient.
    StudySettings h;
    h.vertical = 0;
    const GroundWaveRun horizontal = ComputeGroundWave(h, GroundWaveMode::FlatEarth);
    EXPECT_FALSE(horizontal.vertical);
    EXPECT_NE(horizontal.attenuation[0], ComputeGroundWave(StudySettings{}, GroundWaveMode::FlatEarth).attenuation[0]);
}

TEST(GroundWave, PlotAxes)
{
    StudySettings s;
    s.tick1 = 0.2;
    s.tick2 = 20;
    GroundWaveRun run = ComputeGroundWave(s, GroundWaveMode::FlatEarth);
    test::RecordingStudyCanvas canvas;
    DrawGroundWave(run, 640, 306, canvas); // band height 100
    std::vector<std::string> field, attenuation, km;
    for (const auto& t : canvas.texts) {
        if (t.style.font == StudyFont::SmallText && t.at.x == 4)
            field.push_back(t.text);
        if (t.style.font == StudyFont::SmallText && t.at.x == 22)
            attenuation.push_back(t.text);
        if (t.style.colour == kGreen && t.at.y == 100 + 80 + 100 + 10 && t.text != "Km")
            km.push_back(t.text);
    }
    EXPECT_EQ(field, (std::vector<std::string>{"    -40", "    -20", "      0", "     20", "     40", "     60",
                                                "     80", "    100", "    120", "    140", "    160"}));
    EXPECT_EQ(attenuation.front(), " 0.0");
    EXPECT_EQ(attenuation.back(), " 2.0");
    EXPECT_EQ(km, (std::vector<std::string>{"7", "10", "14", "17", "20", "24", "27", "30", "33", "37"}));
    // A field of −500 is drawn at the band's edge, never outside its clip.
    GroundWaveRun round = ComputeGroundWave(s, GroundWaveMode::RoundEarth);
    test::RecordingStudyCanvas roundCanvas;
    DrawGroundWave(round, 640, 306, roundCanvas);
    for (const auto& line : roundCanvas.lines)
        if (line.pen.width == 1 && line.pen.colour == kRed) {
            ASSERT_TRUE(line.clipped);
        }
    for (const auto& [w, h] : {std::pair{1, 1}, {50, 50}, {100, 120}, {3000, 2000}}) {
        test::RecordingStudyCanvas any;
        GroundWaveRun copy = run;
        DrawGroundWave(copy, w, h, any);
        EXPECT_LT(any.texts.size(), 100u);
    }
}

// A window stored in the desktop file and restored gets its km per division
// back from a 6-byte real (3.3 km as 3.2999...): its x-axis labels read the
// same as before ("24" at 7 + 5 x 3.3 = 23.5 km, not "23").
TEST(GroundWave, AxisLabelsReadTheSameAfterARestore)
{
    auto kmLabels = [](GroundWaveRun run) {
        test::RecordingStudyCanvas canvas;
        DrawGroundWave(run, 640, 306, canvas);
        std::vector<std::string> km;
        for (const auto& t : canvas.texts)
            if (t.style.colour == kGreen && t.at.y == 100 + 80 + 100 + 10 && t.text != "Km")
                km.push_back(t.text);
        return km;
    };
    StudySettings s;
    PropagationRecord record;
    record.run = ComputeGroundWave(s, GroundWaveMode::FlatEarth);
    stream::ByteWriter writer;
    WritePropagationPayload(writer, record);
    stream::ByteReader reader(writer.bytes());
    const PropagationRecord restored = ReadPropagationPayload(reader);
    ASSERT_NE(restored.run.kmPerDivision, record.run.kmPerDivision); // the real's rounding is there
    EXPECT_NEAR(restored.run.kmPerDivision, 3.3, 1e-9);
    const std::vector<std::string> before = kmLabels(record.run);
    EXPECT_EQ(before, (std::vector<std::string>{"7", "10", "14", "17", "20", "24", "27", "30", "33", "37"}));
    EXPECT_EQ(kmLabels(restored.run), before);
}

} // namespace
} // namespace tarvik::studies
