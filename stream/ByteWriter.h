#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik::stream {

/// Little-endian writer into a growing buffer. A value that cannot be stored
/// (a real too large for Real48, a text too long) throws StreamError naming the
/// field and the offset where it would have gone.
class ByteWriter {
public:
    std::size_t offset() const { return m_bytes.size(); }
    const std::vector<std::uint8_t>& bytes() const { return m_bytes; }
    std::vector<std::uint8_t> Take() { return std::move(m_bytes); }

    void WriteU8(std::uint8_t value);
    void WriteU16(std::uint16_t value);
    void WriteI16(std::int16_t value);
    void WriteU32(std::uint32_t value);
    void WriteI32(std::int32_t value);
    void WriteReal48(double value, std::string_view field);
    void WriteBytes(std::span<const std::uint8_t> bytes);
    void WriteZeros(std::size_t count);

    /// Length byte and `capacity` bytes, unused ones zero. A longer text is an error.
    void WriteShortString(std::string_view text, std::size_t capacity, std::string_view field);

    /// 16-bit length and the characters.
    void WriteText16(std::string_view text, std::string_view field);

    /// Overwrites a 16-bit value written earlier (counts known only at the end).
    void PatchU16(std::size_t offset, std::uint16_t value);

private:
    std::vector<std::uint8_t> m_bytes;
};

} // namespace tarvik::stream
