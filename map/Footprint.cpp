#include "map/Footprint.h"

#include <cmath>
#include <numbers>

#include "orbit/Angles.h"

namespace tarvik::map {

namespace {
constexpr double kPi = std::numbers::pi;
constexpr double kEarthRadiusKm = 6378.16;
constexpr double kMaxFootprint = 1.5706963;
constexpr double kThetaStep = 0.15;
constexpr double kClosingTheta = 3.1405927;
} // namespace

double FootprintRadius(double heightKm)
{
    const double beta = orbit::ArcCos(kEarthRadiusKm / (heightKm + kEarthRadiusKm));
    return beta > kMaxFootprint ? kMaxFootprint : beta;
}

void ComputeFootprint(const TrigTable& trig, double beta, double latRad, double lonRad,
                      std::vector<LatLon>& out)
{
    out.clear();
    const double sinBeta = std::sin(beta);
    const double cosBeta = std::cos(beta);
    const double sinPhi = std::sin(latRad);
    const double cosPhi = std::cos(latRad);
    bool closed = false;
    for (double theta = -kPi; theta <= kPi;) {
        const double cT = trig.CosT(theta);
        const double sT = trig.SinT(theta);
        const double lat = orbit::ArcSin(sinPhi * cosBeta - cosPhi * sinBeta * cT);
        double d = cosPhi * cosBeta + sinPhi * sinBeta * cT;
        if (d == 0)
            d = 0.001;
        const double a = std::atan(sinBeta * sT / std::fabs(d));
        double lon = d < 0 ? lonRad + kPi - a : lonRad + a;
        if (lon > kPi)
            lon -= 2 * kPi;
        else if (lon < -kPi)
            lon += 2 * kPi;
        out.push_back({lat, lon});
        const double next = theta + kThetaStep;
        if (next > kPi && !closed && next - kPi < 0.14) {
            theta = kClosingTheta; // one closing point just short of pi
            closed = true;
        } else {
            theta = next;
        }
    }
}

int MoveThreshold(int satelliteCount)
{
    if (satelliteCount <= 2)
        return 0;
    if (satelliteCount <= 4)
        return 1;
    if (satelliteCount <= 7)
        return 3;
    return 4;
}

int FootprintJumpLimit(int clientWidth)
{
    return clientWidth <= 300 ? 25 : 100;
}

} // namespace tarvik::map
