// SatNOGS DB transmitter lists and SATELLIT.TRX on arbitrary text. A list
// read whole has every frequency within 0..1 THz and every catalogue number
// within 0..339999, texts within their caps; the companion reader keeps only
// whole lines, and its writer's text reads back the same.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "orbit/Sgp4TermsData.h"
#include "orbit/Transmitters.h"
#include "orbit/transmitters/SatnogsTransmitters.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tarvik::orbit;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (const auto entries = transmitters::ReadSatnogsTransmitters(text, &error)) {
        for (const auto& e : *entries) {
            const Transmitter& t = e.transmitter;
            for (double hz : {t.downlinkLowHz, t.downlinkHighHz, t.uplinkLowHz, t.uplinkHighHz})
                if (!(hz >= 0 && hz <= kMaxTransmitterHz))
                    __builtin_trap();
            if (e.catalogueNumber < 0 || e.catalogueNumber > kMaxCatalogueNumber || t.description.size() > 400
                || t.mode.size() > 130 || t.uuid.size() > 130)
                __builtin_trap();
            (void)TransmitterFrequencies(t);
        }
    } else if (error.empty()) {
        __builtin_trap();
    }

    const TransmitterCompanion companion = ReadTransmitterCompanion(text);
    for (const auto& [name, satellite] : companion) {
        const bool anyDownlink = std::any_of(satellite.transmitters.begin(), satellite.transmitters.end(),
                                             [](const Transmitter& t) { return t.HasDownlink(); });
        if (name.empty() || satellite.transmitters.empty()
            || anyDownlink != (MainDownlink(satellite.transmitters) != nullptr))
            __builtin_trap();
    }
    if (ReadTransmitterCompanion(WriteTransmitterCompanion(companion)) != companion)
        __builtin_trap();
    return 0;
}
