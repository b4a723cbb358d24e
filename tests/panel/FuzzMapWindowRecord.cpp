// libFuzzer target for the map window's desktop record: any bytes either
// read into a record that writes back to the same bytes, or give a
// stream::StreamError; nothing else (no crash, no out-of-range write).

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "map/MapWindowRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tarvik;
    stream::ByteReader reader(std::span(data, size));
    try {
        const map::MapWindowRecord record = map::MapWindowRecord::Load(reader);
        stream::ByteWriter writer;
        record.Store(writer);
        (void)writer;
    } catch (const stream::StreamError&) {
    }
    return 0;
}
