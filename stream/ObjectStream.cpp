#include "stream/ObjectStream.h"

namespace tarvik::stream {

ListHeader ReadListHeader(ByteReader& reader, std::string_view field, std::size_t minItemBytes)
{
    const std::size_t start = reader.offset();
    ListHeader header;
    header.count = reader.ReadI16(field);
    header.limit = reader.ReadI16(field);
    header.delta = reader.ReadI16(field);
    if (header.count < 0)
        reader.FailAt(start, field, "negative count " + std::to_string(header.count));
    if (static_cast<std::size_t>(header.count) * minItemBytes > reader.remaining())
        reader.FailAt(start, field, "count " + std::to_string(header.count) + " is more than the data holds");
    return header;
}

void WriteListHeader(ByteWriter& writer, const ListHeader& header)
{
    writer.WriteI16(header.count);
    writer.WriteI16(header.limit);
    writer.WriteI16(header.delta);
}

void ExpectTag(ByteReader& reader, std::uint16_t expected, std::string_view field)
{
    const std::size_t start = reader.offset();
    const std::uint16_t tag = reader.ReadU16(field);
    if (tag != expected)
        reader.FailAt(start, field, "type number " + std::to_string(tag) + ", expected " + std::to_string(expected));
}

} // namespace tarvik::stream
