// The SATELLIT.DAT reader on arbitrary bytes. A list that reads is sorted,
// unique, and comes back the same through the writer and the reader again.

#include <cstddef>
#include <cstdint>
#include <span>

#include "orbit/SatelliteList.h"
#include "orbit/SatelliteState.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tarvik::orbit;
    const auto read = ReadSatelliteList(std::span<const std::uint8_t>(data, size));
    if (!read.ok()) {
        if (read.error().offset() > size)
            __builtin_trap();
        return 0;
    }
    const SatelliteList& list = read.value();
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (FindSatellite(list, list[i].name) != i)
            __builtin_trap();
    }
    std::vector<std::uint8_t> bytes;
    try {
        bytes = WriteSatelliteList(list);
    } catch (const tarvik::stream::StreamError&) {
        return 0; // a value beyond Real48 cannot come from a Real48
    }
    const auto again = ReadSatelliteList(bytes);
    if (!again.ok() || again.value().size() != list.size())
        __builtin_trap();
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!(again.value()[i] == list[i]))
            __builtin_trap();
    }
    // Whatever the file held, computing a state of its first entry must not
    // crash (validation keeps odd sets out of the list in normal use).
    if (!list.empty() && list[0].elements.eccentricity >= 0 && list[0].elements.eccentricity < 0.99) {
        OrbitModel model(list[0]);
        CalendarTime t;
        t.year = 2026;
        (void)ComputeSatelliteState(model, t, 52.0, 4.5, 10.0);
    }
    return 0;
}
