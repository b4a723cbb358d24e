#pragma once

// Ground-wave field strength between two antennas over ground of given
// permittivity and conductivity, at 641 distances: direct and reflected ray
// over a flat earth (mode 1) or a round earth (mode 2), or the field
// diffracted around a round earth, first term of the residue series with
// height-gain factors (mode 3). And the two-band plot of the results.

#include <complex>
#include <cstdint>
#include <vector>

#include "studies/StudyCanvas.h"
#include "studies/StudySettings.h"

namespace tarvik::studies {

inline constexpr int kGroundWavePoints = 641;
inline constexpr int kGroundWaveCapacity = 6401; ///< stored array length
inline constexpr double kEarthRadius = 6370000;  ///< m

enum class GroundWaveMode : std::uint16_t { FlatEarth = 1, RoundEarth = 2, Diffraction = 3 };

using Complex = std::complex<double>;

struct GroundWaveRun {
    StudySettings settings;          ///< the window's copy, repaired
    GroundWaveMode mode = GroundWaveMode::FlatEarth;
    std::vector<double> attenuation = std::vector<double>(kGroundWaveCapacity, 0.0);
    std::vector<double> fieldStrength = std::vector<double>(kGroundWaveCapacity, 0.0); ///< dBµV/m
    int points = 0;                  ///< distances computed, at most 641
    bool overflow = false;           ///< mode 3 refused the range ("Ooppsss! Overflow error.")
    double kmPerDivision = 0;
    double start = 0, stop = 0;      ///< ordered, m
    double step = 0;                 ///< one eighth of an x division, m
    double k = 0;                    ///< rad/m
    double ht = 0, hr = 0;           ///< m
    double lossTerm = 0;             ///< σ / (ω ε0)
    double permittivity = 0, conductivity = 0;
    double horizon = 0;              ///< m, modes 2 and 3
    double earthRadius = kEarthRadius; ///< m; the effective radius with refraction
    double sqrtPG = 0;               ///< √(kW · linear gain)
    double lastF = 0, lastE = 0, lastD = 0; ///< the last point computed
    bool vertical = true;            ///< polarisation the computation used
    Complex root{};                  ///< mode 3: the first root τ
    Complex q{};                     ///< mode 3: the ground parameter q
    /// Where the last drawing ended (kept in the desktop record).
    struct DrawState {
        double nextX = 0, divisionWidth = 0, fieldPerPixel = 0, attenuationPerPixel = 0;
        std::int16_t previousX = 0, currentX = 0, previousY1 = 0, previousY2 = 0;
    } drawState;
};

/// The window's repair of its settings copy: distances and heights that are
/// not positive get the fixed replacements.
StudySettings RepairGroundWaveSettings(StudySettings settings);

/// Earth radius the studies use: 6370 km, or with refraction considered the
/// effective radius a / (1 + a · dN/dh · 1e-6) with dN/dh (N-units per metre)
/// taken as negative. A gradient strong enough to bend rays as much as the
/// earth (ducting) is held at 100 times the radius.
double EffectiveEarthRadius(const StudySettings& settings);

/// The attenuation factor of the direct and reflected rays for heights h1, h2
/// (m) at distance d (m).
double TwoRayFactor(double h1, double h2, double d, double k, double permittivity, double lossTerm,
                    bool vertical);

/// The first root τ of w'(τ) − q w(τ) = 0 with w(τ) = Ai(τ e^{jπ/3}): found by
/// integrating dτ/dq = −1/(τ + q²) from q = 0 (|q| ≤ 1), or dτ/dp = 1/(1 + p²τ)
/// in p = 1/q from p = 0 (|q| > 1), 400 RK4 steps.
Complex DiffractionRoot(Complex q);
/// The root's ends: at q = 0, a1'·e^{−jπ/3}; as q → ∞, a1·e^{−jπ/3}.
Complex DiffractionRootAtZero();
Complex DiffractionRootAtInfinity();

/// Repairs the settings, orders the range and runs the mode.
GroundWaveRun ComputeGroundWave(const StudySettings& settings, GroundWaveMode mode);

/// Distance of point n in km.
double GroundWaveDistanceKm(const GroundWaveRun& run, int n);

/// Draws the two bands for a client area width × height; limits the stored
/// values as it draws them.
void DrawGroundWave(GroundWaveRun& run, int width, int height, StudyCanvas& canvas);

} // namespace tarvik::studies
