#include "stream/ByteWriter.h"

#include "stream/Real48.h"
#include "stream/StreamError.h"

namespace tarvik::stream {

void ByteWriter::WriteU8(std::uint8_t value)
{
    m_bytes.push_back(value);
}

void ByteWriter::WriteU16(std::uint16_t value)
{
    m_bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
    m_bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

void ByteWriter::WriteI16(std::int16_t value)
{
    WriteU16(static_cast<std::uint16_t>(value));
}

void ByteWriter::WriteU32(std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        m_bytes.push_back(static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF));
}

void ByteWriter::WriteI32(std::int32_t value)
{
    WriteU32(static_cast<std::uint32_t>(value));
}

void ByteWriter::WriteReal48(double value, std::string_view field)
{
    const auto encoded = EncodeReal48(value);
    if (!encoded)
        throw StreamError(offset(), std::string(field), "value " + std::to_string(value) + " does not fit a 6-byte real");
    WriteBytes(*encoded);
}

void ByteWriter::WriteBytes(std::span<const std::uint8_t> bytes)
{
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
}

void ByteWriter::WriteZeros(std::size_t count)
{
    m_bytes.insert(m_bytes.end(), count, 0);
}

void ByteWriter::WriteShortString(std::string_view text, std::size_t capacity, std::string_view field)
{
    if (text.size() > capacity || capacity > 255)
        throw StreamError(offset(), std::string(field), "text of " + std::to_string(text.size())
                                                            + " characters exceeds capacity " + std::to_string(capacity));
    WriteU8(static_cast<std::uint8_t>(text.size()));
    m_bytes.insert(m_bytes.end(), text.begin(), text.end());
    WriteZeros(capacity - text.size());
}

void ByteWriter::WriteText16(std::string_view text, std::string_view field)
{
    if (text.size() > 0xFFFF)
        throw StreamError(offset(), std::string(field), "text too long");
    WriteU16(static_cast<std::uint16_t>(text.size()));
    m_bytes.insert(m_bytes.end(), text.begin(), text.end());
}

void ByteWriter::PatchU16(std::size_t at, std::uint16_t value)
{
    m_bytes.at(at) = static_cast<std::uint8_t>(value & 0xFF);
    m_bytes.at(at + 1) = static_cast<std::uint8_t>(value >> 8);
}

} // namespace tarvik::stream
