#include "stream/ByteReader.h"

#include "stream/Real48.h"

namespace tarvik::stream {

void ByteReader::Fail(std::string_view field, const std::string& message) const
{
    throw StreamError(m_offset, std::string(field), message);
}

void ByteReader::FailAt(std::size_t offset, std::string_view field, const std::string& message) const
{
    throw StreamError(offset, std::string(field), message);
}

void ByteReader::Need(std::size_t count, std::string_view field) const
{
    if (count > remaining())
        Fail(field, "unexpected end of data (" + std::to_string(count) + " bytes needed, "
                        + std::to_string(remaining()) + " left)");
}

std::span<const std::uint8_t> ByteReader::ReadBytes(std::size_t count, std::string_view field)
{
    Need(count, field);
    auto out = m_data.subspan(m_offset, count);
    m_offset += count;
    return out;
}

std::uint8_t ByteReader::ReadU8(std::string_view field)
{
    return ReadBytes(1, field)[0];
}

std::uint16_t ByteReader::ReadU16(std::string_view field)
{
    const auto b = ReadBytes(2, field);
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

std::int16_t ByteReader::ReadI16(std::string_view field)
{
    return static_cast<std::int16_t>(ReadU16(field));
}

std::uint32_t ByteReader::ReadU32(std::string_view field)
{
    const auto b = ReadBytes(4, field);
    return std::uint32_t{b[0]} | (std::uint32_t{b[1]} << 8) | (std::uint32_t{b[2]} << 16)
        | (std::uint32_t{b[3]} << 24);
}

std::int32_t ByteReader::ReadI32(std::string_view field)
{
    return static_cast<std::int32_t>(ReadU32(field));
}

double ByteReader::ReadReal48(std::string_view field)
{
    return DecodeReal48(ReadBytes(kReal48Size, field).data());
}

std::string ByteReader::ReadShortString(std::size_t capacity, std::string_view field)
{
    const std::size_t start = m_offset;
    Need(capacity + 1, field);
    const std::size_t length = m_data[m_offset];
    if (length > capacity)
        FailAt(start, field, "string length " + std::to_string(length) + " exceeds capacity "
                                 + std::to_string(capacity));
    const auto bytes = ReadBytes(capacity + 1, field);
    return {reinterpret_cast<const char*>(bytes.data() + 1), length};
}

std::string ByteReader::ReadText16(std::string_view field)
{
    const std::size_t start = m_offset;
    const std::uint16_t length = ReadU16(field);
    if (length > remaining())
        FailAt(start, field, "text length " + std::to_string(length) + " runs past the end");
    const auto bytes = ReadBytes(length, field);
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

} // namespace tarvik::stream
