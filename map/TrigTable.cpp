#include "map/TrigTable.h"

#include <cmath>
#include <numbers>

#include "orbit/Geodesy.h"

namespace tarvik::map {

TrigTable::TrigTable()
{
    double a = -std::numbers::pi;
    for (std::size_t k = 0; k < kSize; ++k) {
        m_cos[k] = std::cos(a);
        m_sin[k] = std::sin(a);
        m_mercator[k] = std::fabs(m_sin[k]) < 1.0 ? orbit::ArTanH(m_sin[k]) : 0.0;
        a += 0.01;
    }
}

TrigTable TrigTable::Exact()
{
    TrigTable exact;
    exact.m_exact = true;
    return exact;
}

double TrigTable::ExactMercator(double t)
{
    const double s = std::sin(t);
    return std::fabs(s) < 1.0 ? orbit::ArTanH(s) : 0.0;
}

TrigTable BuildTrigTables()
{
    return TrigTable();
}


} // namespace tarvik::map
