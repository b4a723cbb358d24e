#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "stream/ByteReader.h"
#include "stream/ByteWriter.h"
#include "stream/ObjectStream.h"

using namespace tarvik::stream;

TEST(ByteStream, ShortStringAndText16RoundTrip)
{
    ByteWriter w;
    w.WriteShortString("AO-10", 10, "name");
    w.WriteText16("Hello", "text");
    w.WriteU16(0xBEEF);
    const std::vector<std::uint8_t> expected = {
        5, 'A', 'O', '-', '1', '0', 0, 0, 0, 0, 0, // short string, capacity 10
        5, 0, 'H', 'e', 'l', 'l', 'o',             // 16-bit length text
        0xEF, 0xBE,                                // little endian
    };
    EXPECT_EQ(w.bytes(), expected);

    ByteReader r(w.bytes());
    EXPECT_EQ(r.ReadShortString(10, "name"), "AO-10");
    EXPECT_EQ(r.ReadText16("text"), "Hello");
    EXPECT_EQ(r.ReadU16("tail"), 0xBEEF);
    EXPECT_TRUE(r.AtEnd());
}

TEST(ByteStream, BytesAfterTheShortStringLengthAreIgnored)
{
    const std::vector<std::uint8_t> bytes = {2, 'O', 'K', 'x', 'y'};
    ByteReader r(bytes);
    EXPECT_EQ(r.ReadShortString(4, "name"), "OK");
}

TEST(ByteStream, ErrorsNameOffsetAndField)
{
    struct Case {
        std::vector<std::uint8_t> bytes;
        std::size_t offset;
        std::string field;
    };
    const Case cases[] = {
        {{1, 0, 7}, 2, "value"},               // cut inside the 16-bit value
        {{1, 0, 11, 'a'}, 2, "name"},          // short string length above capacity
        {{1, 0, 3, 'a', 'b'}, 2, "name"},      // short string cut
    };
    for (const auto& c : cases) {
        ByteReader r(c.bytes);
        r.ReadU16("head");
        try {
            if (c.field == "value")
                r.ReadU16("value");
            else
                r.ReadShortString(10, "name");
            FAIL() << "no error";
        } catch (const StreamError& e) {
            EXPECT_EQ(e.offset(), c.offset);
            EXPECT_EQ(e.field(), c.field);
        }
    }
}

TEST(ByteStream, ListHeaderRejectsCountsTheDataCannotHold)
{
    ByteWriter w;
    WriteListHeader(w, {3, 10, 10});
    w.WriteZeros(2 * 4); // room for two items of 4 bytes
    ByteReader r(w.bytes());
    try {
        ReadListHeader(r, "list", 4);
        FAIL() << "no error";
    } catch (const StreamError& e) {
        EXPECT_EQ(e.offset(), 0u);
        EXPECT_EQ(e.field(), "list");
    }

    ByteWriter neg;
    WriteListHeader(neg, {-1, 10, 10});
    ByteReader rn(neg.bytes());
    EXPECT_THROW(ReadListHeader(rn, "list", 0), StreamError);
}

namespace {
struct Shape {
    virtual ~Shape() = default;
    virtual int Sides() const = 0;
};
struct Square : Shape {
    int side;
    explicit Square(ByteReader& r) : side(r.ReadI16("side")) {}
    int Sides() const override { return 4; }
};
} // namespace

TEST(ByteStream, RegistryBuildsByTypeNumberNullAndUnknown)
{
    ObjectRegistry<Shape> registry;
    registry.Register(7, [](ByteReader& r) { return std::make_unique<Square>(r); });
    const std::vector<std::uint8_t> bytes = {7, 0, 3, 0, 0, 0, 9, 0};
    ByteReader r(bytes);
    auto first = registry.Read(r, "shape");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Sides(), 4);
    EXPECT_EQ(registry.Read(r, "shape"), nullptr);
    try {
        registry.Read(r, "shape");
        FAIL() << "no error";
    } catch (const StreamError& e) {
        EXPECT_EQ(e.offset(), 6u);
        EXPECT_NE(std::string(e.what()).find("unknown type number 9"), std::string::npos);
    }
}
