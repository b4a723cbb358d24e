#include <gtest/gtest.h>

#include <cmath>

#include "stream/Real48.h"

using namespace tarvik::stream;

namespace {

struct KnownValue {
    double value;
    Real48Bytes bytes;
};

// Hand-encoded: exponent byte, then the fraction from its least significant byte.
const KnownValue kKnown[] = {
    {0.0, {0x00, 0, 0, 0, 0, 0x00}},
    {1.0, {0x81, 0, 0, 0, 0, 0x00}},
    {-1.0, {0x81, 0, 0, 0, 0, 0x80}},
    {2.0, {0x82, 0, 0, 0, 0, 0x00}},
    {0.5, {0x80, 0, 0, 0, 0, 0x00}},
    {1.5, {0x81, 0, 0, 0, 0, 0x40}},
    {10.0, {0x84, 0, 0, 0, 0, 0x20}},
    {-1000.0, {0x8A, 0, 0, 0, 0, 0xFA}},
};

} // namespace

TEST(Real48, EncodesAndDecodesKnownValues)
{
    for (const auto& c : kKnown) {
        const auto encoded = EncodeReal48(c.value);
        ASSERT_TRUE(encoded) << c.value;
        EXPECT_EQ(*encoded, c.bytes) << c.value;
        EXPECT_EQ(DecodeReal48(c.bytes), c.value);
    }
}

TEST(Real48, ExponentZeroIsZeroWhateverTheFraction)
{
    const Real48Bytes bytes{0x00, 0xFF, 0x12, 0x34, 0x56, 0xFF};
    EXPECT_EQ(DecodeReal48(bytes), 0.0);
}

TEST(Real48, RoundsFractionTo39Bits)
{
    const double values[] = {95123.5, 0.1, 1.0 / 3.0, 6378.14, -282.77, 0.0006703, 1e-30, 3.0e30};
    for (double v : values) {
        const auto encoded = EncodeReal48(v);
        ASSERT_TRUE(encoded) << v;
        const double back = DecodeReal48(*encoded);
        EXPECT_LE(std::fabs(back - v), std::fabs(v) * std::ldexp(1.0, -40)) << v;
        // Encoding what was decoded gives the same bytes.
        EXPECT_EQ(*EncodeReal48(back), *encoded);
    }
}

TEST(Real48, RoundingCarryRaisesTheExponent)
{
    const double justBelowTwo = 2.0 - std::ldexp(1.0, -45);
    const auto encoded = EncodeReal48(justBelowTwo);
    ASSERT_TRUE(encoded);
    EXPECT_EQ(DecodeReal48(*encoded), 2.0);
}

TEST(Real48, TooSmallIsZeroTooLargeIsAnError)
{
    EXPECT_EQ(*EncodeReal48(1e-40), Real48Bytes{});
    EXPECT_EQ(*EncodeReal48(-1e-40), Real48Bytes{});
    EXPECT_FALSE(EncodeReal48(1e39));
    EXPECT_FALSE(EncodeReal48(-1e39));
    EXPECT_FALSE(EncodeReal48(INFINITY));
    EXPECT_FALSE(EncodeReal48(NAN));
    EXPECT_TRUE(EncodeReal48(Real48Max()));
    EXPECT_EQ(DecodeReal48(*EncodeReal48(Real48Max())), Real48Max());
}
