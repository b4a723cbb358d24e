// The element file readers on arbitrary text, through the import frame's entry
// point: the AMSAT bulletin and the two-line sets with name lines. Every set
// read has a normalised name of at most 30 characters; a valid one has its
// elements within the import ranges and goes into a satellite list by the
// insert rule, and that list keeps its names through the writer and the reader
// and then stores to the same bytes (the reals are rounded to their stored
// form once).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "orbit/ElementImportFrame.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tarvik::orbit;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const auto format : {ElementFileFormat::Amsat, ElementFileFormat::TwoLine}) {
        SatelliteList list;
        const auto mode = size > 0 && (data[0] & 1) ? ImportMode::ReadAll : ImportMode::Update;
        for (const ElementSetReading& set : ReadElementSets(text, format)) {
            if (set.name.size() > SatelliteRecord::kNameCapacity)
                __builtin_trap();
            if (!set.valid)
                continue;
            if (!ElementsInRange(set.elements))
                __builtin_trap();
            StoreElementSet(list, set, mode);
            if (!list.Find(set.name))
                __builtin_trap();
        }
        const auto bytes = WriteSatelliteList(list);
        const auto again = ReadSatelliteList(bytes);
        if (!again.ok() || again.value().size() != list.size())
            __builtin_trap();
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (again.value()[i].name != list[i].name)
                __builtin_trap();
        }
        if (WriteSatelliteList(again.value()) != bytes)
            __builtin_trap();
    }
    return 0;
}
