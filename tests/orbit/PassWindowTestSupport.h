#pragma once

// Shipped satellites and a plain second-by-second scan to hold the pass
// windows against.

#include <string>
#include <vector>

#include <ostream>
#include <stdexcept>

#include "orbit/MutualVisibility.h"
#include "orbit/OrbitModel.h"
#include "orbit/PassWindow.h"
#include "orbit/SatelliteList.h"
#include "tests/support/TestSupport.h"

namespace tarvik::orbit::test {

/// A satellite of the shipped SATELLIT.DAT.
inline OrbitModel ShippedModel(const std::string& name)
{
    const SatelliteList list = LoadSatelliteList(2018, tarvik::test::DataFile(""));
    const auto index = list.Find(name);
    if (!index)
        throw std::runtime_error("no shipped satellite " + name);
    return OrbitModel(list[*index]);
}

/// Every second of [from, to) at which `above(t)` holds, as windows.
template <typename Above>
std::vector<ElevationWindow> ScanEverySecond(UtcSeconds from, UtcSeconds to, Above above)
{
    std::vector<ElevationWindow> out;
    bool in = false;
    for (UtcSeconds t = from; t < to; ++t) {
        const bool a = above(t);
        if (a && !in) {
            ElevationWindow w;
            w.start = t;
            w.openStart = t == from;
            out.push_back(w);
        } else if (!a && in) {
            out.back().end = t;
        }
        in = a;
    }
    if (in) {
        out.back().end = to;
        out.back().openEnd = true;
    }
    return out;
}

} // namespace tarvik::orbit::test

namespace tarvik::orbit {

inline void PrintTo(const ElevationWindow& w, std::ostream* os)
{
    *os << (w.openStart ? "(" : "[") << FormatIsoUtc(w.start) << " .. " << FormatIsoUtc(w.end)
        << (w.openEnd ? ")" : "]");
}

} // namespace tarvik::orbit
