#include "studies/StudySettings.h"

namespace tarvik::studies {

namespace {

// The fields in stored order, so that reading and writing cannot drift apart.
template <class Settings, class RealFn, class WordFn>
void EachField(Settings& s, RealFn real, WordFn word)
{
    real(s.tilt, "tilt");
    real(s.frequency, "frequency");
    real(s.endFrequency, "end frequency");
    real(s.armLength, "arm length");
    real(s.endArmLength, "end arm length");
    real(s.diameter, "diameter");
    real(s.txHeight, "TX height");
    real(s.rxHeight, "RX height");
    real(s.txGain, "TX gain");
    real(s.unused1, "unused real");
    real(s.txPower, "TX power");
    real(s.refractionGradient, "dN/dh");
    real(s.permittivity, "permittivity");
    real(s.conductivity, "conductivity");
    real(s.tick1, "first tick spacing");
    real(s.tick2, "second tick spacing");
    real(s.tick3, "third tick spacing");
    word(s.hiddenLines, "hidden-lines flag");
    word(s.unusedWord, "unused word");
    word(s.vertical, "polarisation flag");
    word(s.refraction, "refraction flag");
}

} // namespace

void StudySettings::Write(stream::ByteWriter& writer) const
{
    EachField(
        *this, [&](const double& v, const char* field) { writer.WriteReal48(v, field); },
        [&](const std::uint16_t& v, const char*) { writer.WriteU16(v); });
}

StudySettings StudySettings::Read(stream::ByteReader& reader)
{
    StudySettings s;
    EachField(
        s, [&](double& v, const char* field) { v = reader.ReadReal48(field); },
        [&](std::uint16_t& v, const char* field) { v = reader.ReadU16(field); });
    return s;
}

stream::Result<StudySettings> ParseStudySettings(std::span<const std::uint8_t> bytes)
{
    try {
        stream::ByteReader reader(bytes);
        StudySettings s = StudySettings::Read(reader);
        if (!reader.AtEnd())
            reader.Fail("study settings", "more than 110 bytes");
        return s;
    } catch (const stream::StreamError& error) {
        return error;
    }
}

} // namespace tarvik::studies
