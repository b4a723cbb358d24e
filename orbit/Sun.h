#pragma once

#include "orbit/OrbitModel.h"
#include "orbit/SatelliteRecord.h"
#include "orbit/Vec3.h"

namespace tarvik::orbit {

/// The sun relative to a satellite at one instant.
struct SunStepResult {
    Vec3 sun;                 ///< unit vector toward the sun, celestial
    double cosSA = 0;         ///< cosine of spin axis to sun; 0 when the attitude is unknown
    double illum = 0;         ///< √(1 − cosSA²); 0 when the attitude is unknown
    double CUA = 0;           ///< cosine of the umbral angle
    double umbralDistance = 0; ///< Earth radii
    double eclipse = 0;       ///< +1, −1 or 0 (in the shadow)
    double beta = 0;          ///< sun elevation above the orbit plane, radians
};

/// Unit vector toward the sun T days after the model's epoch (celestial).
Vec3 SunDirection(const OrbitParameters& params, double T);

/// The sun step after the position step at T.
SunStepResult SunStep(const OrbitModel& model, const OrbitPosition& position, double T);

/// Shadow test of the cylinder model: −1 on the sunward side (CUA < 0), 0 in the
/// shadow (CUA >= 0 and UMD <= 1), +1 on the night side outside it; NaN
/// when either is NaN (no position).
double EclipseOf(double CUA, double umbralDistance);

/// The sun pseudo-satellite " sun" for the year of the current date (four
/// digits; the epoch uses the year modulo 100, the orbit number the year itself).
SatelliteRecord MakeSunRecord(int currentYear);

} // namespace tarvik::orbit
