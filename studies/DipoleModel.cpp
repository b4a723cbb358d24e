/*
 * Evaluates a thin dipole from a DipoleModel that holds the trigonometry of kL, computed once. A
 * caller first makes a model, with the guard or the perturbed length, then gets P from
 * RadiationIntegral and passes it to Directivity or RadiationResistance together with the same
 * model. PatternFactor divides by the stored sinKL, so whatever the model maker put there reaches
 * the pattern, P and the reactance.
 */
#include "studies/DipoleModel.h"

#include <cmath>

namespace tarvik::studies {

namespace {

constexpr double kFourPi = 12.56637061435917295384;
constexpr double kEndOffset = 0.01;      // rad: F is 0/0 at the ends
constexpr double kRelativeTolerance = 1e-4;
constexpr int kMaxLevel = 10;
constexpr double kStudyGuardSin = 0.01;
constexpr double kUpperLimit = 3.1416;   // the integration's upper limit, as a decimal

thread_local int t_lastEvaluations = 0;

DipoleModel Build(double frequencyHz, double armLengthM)
{
    DipoleModel m;
    m.k = Wavenumber(frequencyHz);
    m.armLength = armLengthM;
    m.kL = m.k * armLengthM;
    m.cosKL = std::cos(m.kL);
    m.sinKL = std::sin(m.kL);
    m.wavelength = 2 * kPi / m.k;
    return m;
}

} // namespace

double Wavenumber(double frequencyHz)
{
    return 2 * kPi * frequencyHz / kSpeedOfLight;
}

DipoleModel MakeStudyModel(double frequencyHz, double armLengthM)
{
    DipoleModel m = Build(frequencyHz, armLengthM);
    // Replaces the stored sine alone; kL and cosKL keep their true values. With kL = π the
    // computed sine is about 1e-16, and dividing by it would blow up F.
    if (std::fabs(m.sinKL) < kSinZeroLimit)
        m.sinKL = kStudyGuardSin;
    return m;
}

DipoleModel MakeDiagramModel(double frequencyHz, double armLengthM)
{
    // For kL = π the factor alone moves the sine from about 1e-16 to about -0.0003, small but fit
    // to divide by.
    return Build(frequencyHz, 1.0001 * armLengthM + 0.00000017);
}

double DiagramShownLength(const DipoleModel& model)
{
    return model.armLength / 1.0001;
}

double PatternFactor(const DipoleModel& m, double theta)
{
    return 2 * (std::cos(m.kL * std::cos(theta)) - m.cosKL) / (m.k * m.sinKL * std::sin(theta));
}

double RadiationIntegrand(const DipoleModel& m, double theta)
{
    const double f = PatternFactor(m, theta);
    return f * f * std::sin(theta);
}

double SimpsonIntegrate(const std::function<double(double)>& g, double a, double b)
{
    a += kEndOffset;
    b -= kEndOffset;
    int evaluations = 0;
    const auto eval = [&](double x) {
        ++evaluations;
        return g(x);
    };
    int level = 1;
    double h = std::fabs(b - a) / 2;
    const double ends = eval(a) + eval(b);
    double even = 0;
    double odd = eval(a + h);
    double s = (h / 3) * (ends + 2 * even + 4 * odd);
    while (true) {
        const double previous = s;
        // The old odd points become even points of the halved grid, so each level evaluates g just
        // at the new midpoints. Level 2 adds 2 points, level 3 adds 4; a run to the last level
        // makes 2049 evaluations in all.
        even += odd;
        h /= 2;
        ++level;
        odd = 0;
        // The odd abscissae a + h, a + 3h, ... by index, so that rounding can
        // neither add nor drop a point at b.
        const int count = 1 << (level - 1);
        for (int i = 0; i < count; ++i)
            odd += eval(a + (2 * i + 1) * h);
        s = (h / 3) * (ends + 2 * even + 4 * odd);
        // The comparison is strict, so an integral of exactly 0, or a NaN, does not pass it and
        // runs to the level limit.
        if (std::fabs(s - previous) < kRelativeTolerance * std::fabs(s) || level > kMaxLevel)
            break;
    }
    t_lastEvaluations = evaluations;
    return s;
}

int LastSimpsonEvaluations()
{
    return t_lastEvaluations;
}

double RadiationIntegral(const DipoleModel& m)
{
    // With the end offset the last angle is 3.1316, still below π, so sin θ stays positive.
    return 2 * kPi * SimpsonIntegrate([&m](double t) { return RadiationIntegrand(m, t); }, 0, kUpperLimit);
}

double Directivity(const DipoleModel& m, double p, double theta)
{
    const double f = PatternFactor(m, theta);
    return kFourPi * f * f / p;
}

double GainDb(double directivity)
{
    return 10 * std::log(directivity) / std::log(10.0);
}

double RadiationResistance(const DipoleModel& m, double p)
{
    // Quarter-wave arms give P/λ² of about 0.776 and so about 73 ohm.
    return 94.25 * p / (m.wavelength * m.wavelength);
}

double InputReactance(const DipoleModel& m, double diameterM)
{
    // The diameter must be positive. A 10 m arm with 0.04 m diameter gives 2 ln 500, about 12.43.
    const double omega = 2 * std::log(2 * m.armLength / diameterM);
    return (-754 * omega / (kFourPi * m.sinKL)) * m.cosKL;
}

double StudyInputReactance(const DipoleModel& m, double diameterM)
{
    // Takes the sine from kL because MakeStudyModel has overwritten m.sinKL with 0.01 in just this
    // case, which would hide it.
    if (std::fabs(std::sin(m.kL)) < kSinZeroLimit)
        return 10000;
    return InputReactance(m, diameterM);
}

} // namespace tarvik::studies
