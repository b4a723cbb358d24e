// The OMM reader (CSV, XML, JSON by content) and the SGP4 companion file on
// arbitrary text. Every valid OMM set has its elements within the import
// ranges, a catalogue number of 1..339999 and an SGP4 model that does not
// crash one day either side of epoch; the companion reader keeps only
// entries with numbers in range, and its writer's text reads back the same.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "orbit/ElementImport.h"
#include "orbit/Sgp4.h"
#include "orbit/Sgp4Companion.h"
#include "orbit/Sgp4Terms.h"
#include "orbit/omm/OmmReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tarvik::orbit;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const omm::OmmFormat format = omm::DetectOmmFormat(text);
    for (const ElementSetReading& set : omm::ReadOmmSets(text, format).sets) {
        if (set.name.size() > SatelliteRecord::kNameCapacity)
            __builtin_trap();
        if (!set.valid)
            continue;
        if (!ElementsInRange(set.elements) || !set.sgp4 || set.sgp4->catalogueNumber < 1
            || set.sgp4->catalogueNumber > kMaxCatalogueNumber)
            __builtin_trap();
        const Sgp4 model(MakeSgp4Elements(set.elements, *set.sgp4));
        for (double minutes : {-1440.0, 0.0, 1440.0})
            (void)model.Propagate(minutes);
    }

    const Sgp4Companion companion = ReadSgp4Companion(text);
    for (const auto& [name, entry] : companion) {
        if (name.empty() || entry.terms.catalogueNumber < 0 || entry.terms.catalogueNumber > kMaxCatalogueNumber)
            __builtin_trap();
    }
    if (ReadSgp4Companion(WriteSgp4Companion(companion)).size() != companion.size())
        __builtin_trap();
    return 0;
}
