#pragma once

// A straight, centre-fed, thin dipole in free space with a sinusoidal current:
// its pattern, directivity, feed-point radiation resistance and an estimate of
// its input reactance. The radiated power comes from integrating the pattern;
// no sine or cosine integrals are used.

#include <functional>

namespace tarvik::studies {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kSpeedOfLight = 300000000.0; ///< m/s, exactly as the studies use it

/// |sin kL| below this counts as zero: the guard of the gain studies.
inline constexpr double kSinZeroLimit = 1e-9;

struct DipoleModel {
    double k = 0;          ///< rad/m
    double armLength = 0;  ///< m, the length used in the formulas (one arm)
    double kL = 0;         ///< rad
    double cosKL = 0;
    double sinKL = 0;      ///< possibly the guard value 0.01
    double wavelength = 0; ///< m
};

/// Wavenumber 2π f / c for a frequency in Hz.
double Wavenumber(double frequencyHz);

/// The model as the gain studies use it: the arm length unchanged; when
/// |sin kL| < 1e-9 (a whole number of half waves per arm), 0.01 is used in
/// its place in F and P.
DipoleModel MakeStudyModel(double frequencyHz, double armLengthM);

/// The model as the radiation diagram uses it: the arm length perturbed to
/// L' = 1.0001 L + 0.00000017 m, which keeps sin kL away from 0.
DipoleModel MakeDiagramModel(double frequencyHz, double armLengthM);
/// The length the diagram shows for its perturbed model: L' / 1.0001.
double DiagramShownLength(const DipoleModel& model);

/// F(θ) in metres, θ from the dipole axis, 0 < θ < π.
double PatternFactor(const DipoleModel& model, double theta);
/// F(θ)² sin θ.
double RadiationIntegrand(const DipoleModel& model, double theta);

/// Simpson's rule with interval halving on [a + 0.01, b − 0.01] (the ends are
/// never evaluated). Halves until two successive estimates agree to 1e-4 of
/// the newer one, or at most 10 levels (2048 sub-intervals); returns the
/// newer estimate.
double SimpsonIntegrate(const std::function<double(double)>& g, double a, double b);
/// Number of integrand evaluations of the last SimpsonIntegrate in this thread.
int LastSimpsonEvaluations();

/// P = 2π ∫ F² sin θ dθ over [0, 3.1416], in m².
double RadiationIntegral(const DipoleModel& model);

/// Linear directivity 4π F(θ)² / P.
double Directivity(const DipoleModel& model, double p, double theta);
/// 10 log10 D.
double GainDb(double directivity);
/// Feed-point radiation resistance 94.25 P / λ², ohm.
double RadiationResistance(const DipoleModel& model, double p);
/// Reactance estimate (−754 Ω / (4π sin kL)) cos kL with Ω = 2 ln(2L / d),
/// d the diameter in metres; ohm.
double InputReactance(const DipoleModel& model, double diameterM);
/// The gain studies' reactance: 10000 ohm when |sin kL| (evaluated afresh)
/// counts as zero, else InputReactance.
double StudyInputReactance(const DipoleModel& model, double diameterM);

} // namespace tarvik::studies
