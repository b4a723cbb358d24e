#pragma once

// The dipole gain studies: maximum gain, feed-point resistance and input
// reactance of a vertical dipole in free space, swept over frequency (mode 1,
// fixed arm length) or over arm length (mode 2, fixed frequency) in 160 steps,
// and their three-band plot.

#include <array>
#include <cstdint>

#include "studies/StudyCanvas.h"
#include "studies/StudySettings.h"

namespace tarvik::studies {

inline constexpr int kGainPoints = 161;

enum class GainMode : std::uint16_t { FixedLength = 1, VariableLength = 2 };

struct GainSweep {
    StudySettings settings;               ///< the window's copy, repaired
    std::array<double, kGainPoints> gain{};       ///< dBi, maximum over θ
    std::array<double, kGainPoints> resistance{}; ///< ohm
    std::array<double, kGainPoints> reactance{};  ///< ohm
    int points = 0;                       ///< sweep points computed, at most 161
    double frequencyStep = 0;             ///< Hz per x division (mode 1)
    double lengthStep = 0;                ///< m per x division (mode 2)
    GainMode mode = GainMode::FixedLength;
};

/// The window's repair of its settings copy: range ends and diameter that are
/// not positive get the fixed replacements.
StudySettings RepairGainSettings(StudySettings settings);

/// One sweep point: the gain, resistance and reactance of the dipole at a
/// frequency (Hz) and arm length (m), diameter in m.
struct GainPoint {
    double gainDb = 0;
    double maxTheta = 0;
    double resistance = 0;
    double reactance = 0;
};
GainPoint ComputeGainPoint(double frequencyHz, double armLengthM, double diameterM);

/// Repairs the settings, orders the range and sweeps it.
GainSweep ComputeGainSweep(const StudySettings& settings, GainMode mode);

/// The swept value of point n in the unit of the x axis (MHz or m).
double GainSweepX(const GainSweep& sweep, int n);

/// Draws the three bands for a client area width × height. Limits the stored
/// values to ±10000 as it draws them.
void DrawGainStudy(GainSweep& sweep, int width, int height, StudyCanvas& canvas);

} // namespace tarvik::studies
