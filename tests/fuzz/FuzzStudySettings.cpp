// The study settings record and the study windows' desktop payloads on
// arbitrary bytes. A record or payload that reads writes 110 (or its payload
// size) bytes that read back to the same values and write to the same bytes
// again; errors stay inside the input.

#include <cstddef>
#include <cstdint>
#include <span>

#include "studies/StudyRecords.h"
#include "studies/StudySettings.h"

namespace {

template <class Read, class Write>
void CheckPayload(std::span<const std::uint8_t> bytes, Read read, Write write)
{
    using namespace tarvik;
    stream::ByteReader reader(bytes);
    try {
        const auto value = read(reader);
        stream::ByteWriter first;
        write(first, value);
        stream::ByteReader again(first.bytes());
        const auto back = read(again);
        stream::ByteWriter second;
        write(second, back);
        if (second.bytes() != first.bytes() || !again.AtEnd())
            __builtin_trap();
    } catch (const stream::StreamError& error) {
        if (error.offset() > bytes.size())
            __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tarvik;
    using namespace tarvik::studies;
    const std::span<const std::uint8_t> bytes(data, size);
    const auto settings = ParseStudySettings(bytes);
    if (settings.ok()) {
        stream::ByteWriter writer;
        settings.value().Write(writer);
        const auto back = ParseStudySettings(writer.bytes());
        if (writer.bytes().size() != kStudySettingsSize || !back.ok() || !(back.value() == settings.value()))
            __builtin_trap();
    } else if (settings.error().offset() > size) {
        __builtin_trap();
    }
    CheckPayload(bytes, ReadGainStudyPayload, WriteGainStudyPayload);
    CheckPayload(bytes, ReadPropagationPayload, WritePropagationPayload);
    return 0;
}
