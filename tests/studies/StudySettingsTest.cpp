// The 110-byte study settings record: the initial values at their binding
// offsets, round trip, and cut or overlong records.

#include <gtest/gtest.h>

#include "studies/StudyRecords.h"
#include "studies/StudySettings.h"
#include "stream/Real48.h"

namespace tarvik::studies {
namespace {

std::vector<std::uint8_t> Bytes(const StudySettings& s)
{
    stream::ByteWriter w;
    s.Write(w);
    return w.Take();
}

// Six bytes are read from a bare pointer without a length check, so the caller must know that
// offset + 6 lies within the record.
double RealAt(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    return stream::DecodeReal48(bytes.data() + offset);
}

std::uint16_t WordAt(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    // Low byte first: 0x02 at offset 102 and 0x01 at 103 give 0x0102. The shift binds tighter than
    // the or and works on int, so the high byte is not lost.
    return std::uint16_t(bytes[offset] | bytes[offset + 1] << 8);
}

TEST(StudySettings, InitialValuesSitAtTheirOffsets)
{
    namespace o = settings_offset;
    const auto bytes = Bytes(StudySettings{});
    ASSERT_EQ(bytes.size(), kStudySettingsSize);
    struct Case {
        std::size_t offset;
        double value;
    };
    const Case reals[] = {
        {o::kTilt, 20},        {o::kFrequency, 30},    {o::kEndFrequency, 3},  {o::kArmLength, 7},
        {o::kEndArmLength, 40}, {o::kDiameter, 2},     {o::kTxHeight, 3},      {o::kRxHeight, 30},
        {o::kTxGain, 5},       {o::kUnused1, 5},       {o::kTxPower, 0.3},     {o::kRefractionGradient, -0.004},
        {o::kPermittivity, 80}, {o::kConductivity, 4}, {o::kTick1, 2},         {o::kTick2, 50},
        {o::kTick3, 400},
    };
    // Values such as 0.3 and -0.004 have no exact binary form, and a Real48 holds fewer digits
    // than a double. The bound is relative from size 1 upwards, for example 4e-9 for 400, and a
    // flat 1e-11 below that.
    for (const Case& c : reals)
        EXPECT_NEAR(RealAt(bytes, c.offset), c.value, 1e-11 * std::max(1.0, std::fabs(c.value))) << c.offset;
    EXPECT_EQ(WordAt(bytes, o::kHiddenLines), 1);
    EXPECT_EQ(WordAt(bytes, o::kUnusedWord), 0);
    EXPECT_EQ(WordAt(bytes, o::kVertical), 1);
    EXPECT_EQ(WordAt(bytes, o::kRefraction), 0);
    // 30 as a Real48: exponent 129 + 4, fraction 0.875 (sign bit clear).
    const std::uint8_t thirty[6] = {0x85, 0x00, 0x00, 0x00, 0x00, 0x70};
    // The exponent is in the first byte, 0x85 = 133, and the fraction's top bits are in the last,
    // 0x70 / 0x80 = 112 / 128 = 0.875, so the value is 1.875 · 2^4 = 30.
    EXPECT_TRUE(std::equal(thirty, thirty + 6, bytes.begin() + o::kFrequency));
}

TEST(StudySettings, EachFieldHasItsOwnPlace)
{
    // A distinct value per field lands exactly at that field's offset.
    StudySettings s;
    // The order of this table is the order of the record: entry i must sit at byte 6 · i, so the
    // 17 reals fill bytes 0 to 101 and the four words follow up to byte 109.
    double StudySettings::*const reals[] = {
        &StudySettings::tilt, &StudySettings::frequency, &StudySettings::endFrequency,
        &StudySettings::armLength, &StudySettings::endArmLength, &StudySettings::diameter,
        &StudySettings::txHeight, &StudySettings::rxHeight, &StudySettings::txGain, &StudySettings::unused1,
        &StudySettings::txPower, &StudySettings::refractionGradient, &StudySettings::permittivity,
        &StudySettings::conductivity, &StudySettings::tick1, &StudySettings::tick2, &StudySettings::tick3};
    // Whole numbers this small are exact in a Real48, which lets the checks below demand equality
    // instead of a tolerance.
    for (std::size_t i = 0; i < std::size(reals); ++i)
        s.*reals[i] = 1000 + double(i);
    // The two bytes of a word differ, so a swapped byte order shows as well as a swapped field.
    s.hiddenLines = 0x0102;
    s.unusedWord = 0x0304;
    s.vertical = 0x0506;
    s.refraction = 0x0708;
    const auto bytes = Bytes(s);
    for (std::size_t i = 0; i < std::size(reals); ++i)
        EXPECT_EQ(RealAt(bytes, 6 * i), 1000 + double(i));
    EXPECT_EQ(WordAt(bytes, 102), 0x0102);
    EXPECT_EQ(WordAt(bytes, 104), 0x0304);
    EXPECT_EQ(WordAt(bytes, 106), 0x0506);
    EXPECT_EQ(WordAt(bytes, 108), 0x0708);
    const auto back = ParseStudySettings(bytes);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.value(), s);
}

TEST(StudySettings, CutAndOverlongRecordsNameWhereReadingStopped)
{
    const auto bytes = Bytes(StudySettings{});
    struct Case {
        std::size_t size;
        std::size_t offset;
        const char* field;
    };
    // The offset reported is the start of the field that could not be read whole. With 20 bytes
    // three reals take 18, and the fourth, the arm length, finds two of its six; with 109 the last
    // word at 108 finds one of two.
    const Case cases[] = {
        {0, 0, "tilt"},
        {5, 0, "tilt"},
        {20, 18, "arm length"},
        {101, 96, "third tick spacing"},
        {103, 102, "hidden-lines flag"},
        {109, 108, "refraction flag"},
    };
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + long(c.size));
        const auto result = ParseStudySettings(cut);
        ASSERT_FALSE(result.ok()) << c.size;
        EXPECT_EQ(result.error().offset(), c.offset) << c.size;
        EXPECT_EQ(result.error().field(), c.field) << c.size;
    }
    auto longer = bytes;
    longer.push_back(0);
    const auto result = ParseStudySettings(longer);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().offset(), 110u);
}

TEST(StudyRecords, PayloadsHaveTheirSizesAndReadBack)
{
    StudySettings s;
    s.tilt = -30;
    stream::ByteWriter diagram;
    WriteDiagramPayload(diagram, s);
    EXPECT_EQ(diagram.bytes().size(), kDiagramPayloadSize);
    stream::ByteReader diagramReader(diagram.bytes());
    const StudySettings read = ReadDiagramPayload(diagramReader);
    EXPECT_EQ(read.tilt, -30);
    // Writing the loaded settings again and comparing bytes covers the fields that are not checked
    // by name.
    stream::ByteWriter diagramAgain;
    WriteDiagramPayload(diagramAgain, read);
    EXPECT_EQ(diagramAgain.bytes(), diagram.bytes());

    const GainSweep sweep = ComputeGainSweep(s, GainMode::VariableLength);
    stream::ByteWriter gain;
    WriteGainStudyPayload(gain, sweep);
    EXPECT_EQ(gain.bytes().size(), kGainStudyPayloadSize);
    EXPECT_EQ(gain.bytes().size(), 3022u);
    stream::ByteReader gainReader(gain.bytes());
    const GainSweep back = ReadGainStudyPayload(gainReader);
    EXPECT_TRUE(gainReader.AtEnd());
    EXPECT_EQ(back.mode, GainMode::VariableLength);
    // The absolute part of the bound keeps it above zero where a reactance is zero.
    for (int i = 0; i < kGainPoints; ++i)
        EXPECT_NEAR(back.reactance[std::size_t(i)], sweep.reactance[std::size_t(i)],
                    1e-10 * std::fabs(sweep.reactance[std::size_t(i)]) + 1e-12);
    stream::ByteWriter again;
    WriteGainStudyPayload(again, back);
    EXPECT_EQ(again.bytes(), gain.bytes());

    PropagationRecord record;
    record.run = ComputeGroundWave(s, GroundWaveMode::RoundEarth);
    record.reservedBlock[7] = 0x5A; // carried over, never interpreted
    stream::ByteWriter propagation;
    WritePropagationPayload(propagation, record);
    EXPECT_EQ(propagation.bytes().size(), kPropagationPayloadSize);
    stream::ByteReader propagationReader(propagation.bytes());
    const PropagationRecord loaded = ReadPropagationPayload(propagationReader);
    EXPECT_TRUE(propagationReader.AtEnd());
    EXPECT_EQ(loaded.reservedBlock[7], 0x5A);
    EXPECT_EQ(loaded.run.mode, GroundWaveMode::RoundEarth);
    stream::ByteWriter rewritten;
    WritePropagationPayload(rewritten, loaded);
    EXPECT_EQ(rewritten.bytes(), propagation.bytes());
}

TEST(StudyRecords, ValuesBeyondReal48AndBadModesAreHandled)
{
    GainSweep sweep = ComputeGainSweep(StudySettings{}, GainMode::FixedLength);
    // Neither value has a Real48 form: infinity comes back as the largest Real48 and NaN as 0, so
    // one bad point does not stop the rest from being saved.
    sweep.resistance[3] = std::numeric_limits<double>::infinity();
    sweep.gain[4] = std::numeric_limits<double>::quiet_NaN();
    stream::ByteWriter w;
    WriteGainStudyPayload(w, sweep); // must not throw
    auto bytes = w.Take();
    stream::ByteReader r(bytes);
    const GainSweep back = ReadGainStudyPayload(r);
    EXPECT_EQ(back.resistance[3], stream::Real48Max());
    EXPECT_EQ(back.gain[4], 0);

    // The mode is the payload's last word and is stored low byte first, so its low byte is the
    // second from the end.
    bytes[bytes.size() - 2] = 7; // mode 7
    stream::ByteReader bad(bytes);
    try {
        ReadGainStudyPayload(bad);
        // Reached only when nothing was thrown; FAIL records the failure and leaves the test at
        // once.
        FAIL() << "mode 7 was accepted";
    } catch (const stream::StreamError& e) {
        EXPECT_EQ(e.offset(), bytes.size() - 2);
        EXPECT_EQ(e.field(), "mode");
    }
    const std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + 500);
    stream::ByteReader cutReader(cut);
    EXPECT_THROW(ReadGainStudyPayload(cutReader), stream::StreamError);
}

} // namespace
} // namespace tarvik::studies
