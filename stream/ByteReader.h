#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "stream/StreamError.h"

namespace tarvik::stream {

/// Little-endian reader over a byte span. Every read names its field; reading
/// past the end throws StreamError with the offset where the field started.
/// Texts come back as the raw bytes of the file (Windows character set).
class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> data) : m_data(data) {}

    std::size_t offset() const { return m_offset; }
    std::size_t size() const { return m_data.size(); }
    std::size_t remaining() const { return m_data.size() - m_offset; }
    bool AtEnd() const { return m_offset == m_data.size(); }

    std::uint8_t ReadU8(std::string_view field);
    std::uint16_t ReadU16(std::string_view field);
    std::int16_t ReadI16(std::string_view field);
    std::uint32_t ReadU32(std::string_view field);
    std::int32_t ReadI32(std::string_view field);
    double ReadReal48(std::string_view field);
    std::span<const std::uint8_t> ReadBytes(std::size_t count, std::string_view field);
    void Skip(std::size_t count, std::string_view field) { ReadBytes(count, field); }

    /// A short string of capacity N: a length byte (0..N) and N bytes. A length
    /// above the capacity is an error.
    std::string ReadShortString(std::size_t capacity, std::string_view field);

    /// A text with a 16-bit length, then its characters.
    std::string ReadText16(std::string_view field);

    /// Throws StreamError at the current offset.
    [[noreturn]] void Fail(std::string_view field, const std::string& message) const;
    [[noreturn]] void FailAt(std::size_t offset, std::string_view field, const std::string& message) const;

private:
    void Need(std::size_t count, std::string_view field) const;

    std::span<const std::uint8_t> m_data;
    std::size_t m_offset = 0;
};

} // namespace tarvik::stream
