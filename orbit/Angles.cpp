#include "orbit/Angles.h"

#include <cmath>

namespace tarvik::orbit {

double ArcSin(double x)
{
    if (x >= 1.0)
        return kPi / 2;
    if (x <= -1.0)
        return -kPi / 2;
    return std::atan(x / std::sqrt(1.0 - x * x));
}

double ArcCos(double x)
{
    if (x == 0.0)
        return kPi / 2;
    if (x == 1.0)
        return 0.0;
    if (x == -1.0)
        return kPi;
    if (std::fabs(x) > 1.0)
        return 10.0;
    const double a = std::atan(std::sqrt(1.0 - x * x) / x);
    return x < 0 ? a + kPi : a;
}

double AngleOfXY(double x, double y)
{
    if (x == 0.0)
        return y >= 0 ? kPi / 2 : 4.71238898038;
    const double a = std::atan(y / x);
    if (x < 0)
        return a + kPi;
    return y >= 0 ? a : a + kTwoPi;
}

} // namespace tarvik::orbit
