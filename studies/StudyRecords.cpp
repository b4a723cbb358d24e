#include "studies/StudyRecords.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "stream/Real48.h"

namespace tarvik::studies {

namespace {

void WriteReal(stream::ByteWriter& w, double v, std::string_view field)
{
    if (std::isnan(v))
        v = 0;
    const double limit = stream::Real48Max();
    w.WriteReal48(std::clamp(v, -limit, limit), field);
}

template <std::size_t N>
void WriteReals(stream::ByteWriter& w, const std::array<double, N>& values, std::size_t count,
                std::string_view field)
{
    for (std::size_t i = 0; i < count; ++i)
        WriteReal(w, i < N ? values[i] : 0, field);
}

} // namespace

void WriteDiagramPayload(stream::ByteWriter& writer, const StudySettings& settings)
{
    settings.Write(writer);
}

StudySettings ReadDiagramPayload(stream::ByteReader& reader)
{
    return StudySettings::Read(reader);
}

void WriteGainStudyPayload(stream::ByteWriter& w, const GainSweep& sweep)
{
    sweep.settings.Write(w);
    WriteReals(w, sweep.gain, kGainPoints, "gain");
    WriteReals(w, sweep.resistance, kGainPoints, "resistance");
    WriteReals(w, sweep.reactance, kGainPoints, "reactance");
    WriteReal(w, sweep.frequencyStep, "frequency step");
    WriteReal(w, sweep.lengthStep, "length step");
    w.WriteU16(static_cast<std::uint16_t>(sweep.mode));
}

GainSweep ReadGainStudyPayload(stream::ByteReader& r)
{
    GainSweep sweep;
    sweep.settings = StudySettings::Read(r);
    for (auto* values : {&sweep.gain, &sweep.resistance, &sweep.reactance}) {
        const char* field = values == &sweep.gain ? "gain" : values == &sweep.resistance ? "resistance" : "reactance";
        for (double& v : *values)
            v = r.ReadReal48(field);
    }
    sweep.frequencyStep = r.ReadReal48("frequency step");
    sweep.lengthStep = r.ReadReal48("length step");
    const std::size_t modeOffset = r.offset();
    const std::uint16_t mode = r.ReadU16("mode");
    if (mode != 1 && mode != 2)
        r.FailAt(modeOffset, "mode", "gain-study mode " + std::to_string(mode) + " is not 1 or 2");
    sweep.mode = GainMode(mode);
    sweep.points = kGainPoints;
    return sweep;
}

void WritePropagationPayload(stream::ByteWriter& w, const PropagationRecord& rec)
{
    const GroundWaveRun& run = rec.run;
    for (int i = 0; i < kGroundWaveCapacity; ++i)
        WriteReal(w, run.attenuation[std::size_t(i)], "attenuation");
    for (int i = 0; i < kGroundWaveCapacity; ++i)
        WriteReal(w, run.fieldStrength[std::size_t(i)], "field strength");
    for (const std::int16_t v : rec.drawnRect)
        w.WriteI16(v);
    run.settings.Write(w);
    WriteReal(w, rec.reserved1, "reserved");
    WriteReal(w, run.kmPerDivision, "km per division");
    w.WriteU16(static_cast<std::uint16_t>(run.mode));
    w.WriteBytes(rec.reservedBlock);
    const auto& ds = run.drawState;
    const double reals[25] = {run.lastF, run.lastE, run.start, run.stop, rec.reservedReal1, run.k,
                              run.ht, run.hr, run.lossTerm, run.permittivity, rec.reservedReal2,
                              run.stop, run.lastD, run.conductivity, run.start, run.start, run.stop,
                              run.step, run.horizon, run.earthRadius, ds.nextX, ds.divisionWidth,
                              ds.fieldPerPixel, ds.attenuationPerPixel, run.sqrtPG};
    for (const double v : reals)
        WriteReal(w, v, "propagation state");
    for (const std::int16_t v : {ds.previousX, ds.currentX, rec.reservedWord, ds.previousY1, ds.previousY2})
        w.WriteI16(v);
    w.WriteU8(run.vertical ? 1 : 0);
    w.WriteU8(rec.secondFlag);
}

PropagationRecord ReadPropagationPayload(stream::ByteReader& r)
{
    PropagationRecord rec;
    GroundWaveRun& run = rec.run;
    for (int i = 0; i < kGroundWaveCapacity; ++i)
        run.attenuation[std::size_t(i)] = r.ReadReal48("attenuation");
    for (int i = 0; i < kGroundWaveCapacity; ++i)
        run.fieldStrength[std::size_t(i)] = r.ReadReal48("field strength");
    for (std::int16_t& v : rec.drawnRect)
        v = r.ReadI16("drawn rectangle");
    run.settings = StudySettings::Read(r);
    rec.reserved1 = r.ReadReal48("reserved");
    run.kmPerDivision = r.ReadReal48("km per division");
    const std::size_t modeOffset = r.offset();
    const std::uint16_t mode = r.ReadU16("mode");
    if (mode < 1 || mode > 3)
        r.FailAt(modeOffset, "mode", "propagation mode " + std::to_string(mode) + " is not 1 to 3");
    run.mode = GroundWaveMode(mode);
    const auto block = r.ReadBytes(rec.reservedBlock.size(), "reserved block");
    std::copy(block.begin(), block.end(), rec.reservedBlock.begin());
    double reals[25];
    for (double& v : reals)
        v = r.ReadReal48("propagation state");
    auto& ds = run.drawState;
    run.lastF = reals[0];
    run.lastE = reals[1];
    rec.reservedReal1 = reals[4];
    run.k = reals[5];
    run.ht = reals[6];
    run.hr = reals[7];
    run.lossTerm = reals[8];
    run.permittivity = reals[9];
    rec.reservedReal2 = reals[10];
    run.lastD = reals[12];
    run.conductivity = reals[13];
    run.start = reals[15];
    run.stop = reals[16];
    run.step = reals[17];
    run.horizon = reals[18];
    run.earthRadius = reals[19];
    ds.nextX = reals[20];
    ds.divisionWidth = reals[21];
    ds.fieldPerPixel = reals[22];
    ds.attenuationPerPixel = reals[23];
    run.sqrtPG = reals[24];
    ds.previousX = r.ReadI16("previous x");
    ds.currentX = r.ReadI16("current x");
    rec.reservedWord = r.ReadI16("reserved");
    ds.previousY1 = r.ReadI16("previous attenuation y");
    ds.previousY2 = r.ReadI16("previous field-strength y");
    run.vertical = r.ReadU8("vertical flag") != 0;
    rec.secondFlag = r.ReadU8("second flag");
    run.points = kGroundWavePoints;
    return rec;
}

} // namespace tarvik::studies
