#include "orbit/Sun.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "orbit/Angles.h"

namespace tarvik::orbit {

Vec3 SunDirection(const OrbitParameters& p, double T)
{
    const double mas = p.MASD * T * kShortDegToRad + p.MASE;
    // sin 2x and sin 3x from sin x and cos x.
    const double sm = std::sin(mas);
    const double cm = std::cos(mas);
    const double sin2 = 2.0 * sm * cm;
    const double sin3 = sm * (3.0 - 4.0 * sm * sm);
    const double tas = p.WW * T + p.MRSE + p.EQC1 * sm + p.EQC2 * sin2 + p.EQC3 * sin3;
    const double st = std::sin(tas);
    return {std::cos(tas), st * p.CNS, st * p.SNS};
}

double EclipseOf(double CUA, double umbralDistance)
{
    // No position (SGP4/SDP4 cannot compute the instant): no shadow either.
    if (std::isnan(CUA) || std::isnan(umbralDistance))
        return std::numeric_limits<double>::quiet_NaN();
    if (CUA < 0)
        return -1.0;
    return umbralDistance <= 1.0 ? 0.0 : 1.0;
}

SunStepResult SunStep(const OrbitModel& model, const OrbitPosition& pos, double T)
{
    const OrbitParameters& p = model.parameters();
    SunStepResult r;
    r.sun = SunDirection(p, T);
    if (pos.attitudeKnown) {
        r.cosSA = Dot(pos.spinCelestial, r.sun);
        r.illum = std::sqrt(std::max(0.0, 1.0 - r.cosSA * r.cosSA));
    }
    const double inverseR = 1.0 / pos.R;
    const Vec3 unit{pos.celestial.x * inverseR, pos.celestial.y * inverseR, pos.celestial.z * inverseR};
    r.CUA = -Dot(unit, r.sun);
    r.umbralDistance = std::sqrt(std::max(0.0, 1.0 - r.CUA * r.CUA)) * pos.R / p.RE;
    r.eclipse = EclipseOf(r.CUA, r.umbralDistance);
    r.beta = ArcSin(Dot(r.sun, pos.normal));
    return r;
}

SatelliteRecord MakeSunRecord(int currentYear)
{
    SatelliteRecord sun;
    sun.name = SatelliteRecord::kSunName;
    const double yy = std::trunc((currentYear / 100.0 - std::trunc(currentYear / 100.0)) * 100.0 + 0.1);
    KeplerElements& e = sun.elements;
    e.epoch = yy * 1000.0 + 79.63819444;
    e.meanAnomaly = 75.38;
    e.meanMotion = 0.00273791;
    e.inclination = 23.44;
    e.eccentricity = 0.01672;
    e.argPerigee = 282.77;
    e.raan = 0;
    e.epochRev = currentYear;
    e.decayRate = 0;
    sun.beaconMHz = 0;
    sun.attitudeLat = kNoAttitude;
    sun.attitudeLon = kNoAttitude;
    return sun;
}

} // namespace tarvik::orbit
