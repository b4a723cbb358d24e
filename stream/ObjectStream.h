#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "stream/ByteReader.h"
#include "stream/ByteWriter.h"

namespace tarvik::stream {

/// Type number 0 stands for "no object".
inline constexpr std::uint16_t kNullObject = 0;

/// The head of a stored list: count, limit (capacity when written) and delta
/// (growth step), three 16-bit integers, then the items.
struct ListHeader {
    std::int16_t count = 0;
    std::int16_t limit = 0;
    std::int16_t delta = 0;
};

/// Reads a list head. A negative count, or one whose items (at least
/// `minItemBytes` each) cannot fit in what is left, is an error.
ListHeader ReadListHeader(ByteReader& reader, std::string_view field, std::size_t minItemBytes);
void WriteListHeader(ByteWriter& writer, const ListHeader& header);

/// Reads a type number and checks it is the one expected.
void ExpectTag(ByteReader& reader, std::uint16_t expected, std::string_view field);

/// Builds objects of a polymorphic family from their stored type numbers. The
/// table is filled by whoever owns the family when it starts up.
template <class Base>
class ObjectRegistry {
public:
    using Factory = std::function<std::unique_ptr<Base>(ByteReader&)>;

    void Register(std::uint16_t tag, Factory factory) { m_factories[tag] = std::move(factory); }
    bool Knows(std::uint16_t tag) const { return m_factories.count(tag) != 0; }

    /// Reads a type number and the object behind it. 0 gives nullptr; a type
    /// number nobody registered is an error.
    std::unique_ptr<Base> Read(ByteReader& reader, std::string_view field) const
    {
        const std::size_t start = reader.offset();
        const std::uint16_t tag = reader.ReadU16(field);
        if (tag == kNullObject)
            return nullptr;
        const auto it = m_factories.find(tag);
        if (it == m_factories.end())
            reader.FailAt(start, field, "unknown type number " + std::to_string(tag));
        return it->second(reader);
    }

private:
    std::map<std::uint16_t, Factory> m_factories;
};

} // namespace tarvik::stream
