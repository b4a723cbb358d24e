/*
 * Converts a satellite record to and from its stored bytes. The writing and reading functions walk
 * the same fields in the same order, and nothing but the leading type tag marks a position, so any
 * change on one side needs its mirror on the other. Reading is split in two so that a caller that
 * has already consumed the tag can go straight to the body. The SGP4 terms are not carried, so a
 * record read here has none.
 */
#include "orbit/SatelliteRecord.h"

#include <cmath>

#include "stream/ObjectStream.h"

namespace tarvik::orbit {

bool SatelliteRecord::AttitudeKnown() const
{
    // The default of 1000 fails both strict comparisons, and so does a NaN, so an unset attitude
    // counts as unknown. One coordinate out of bounds is enough.
    return std::fabs(attitudeLat) < 361.0 && std::fabs(attitudeLon) < 1000.0;
}

void WriteModeBlock(stream::ByteWriter& writer, const std::array<TransponderMode, 4>& modes)
{
    // Each mode takes 15 bytes: 11 for the name, whatever its length, and 2 for each phase limit.
    for (const auto& mode : modes) {
        writer.WriteShortString(mode.name, TransponderMode::kNameCapacity, "mode name");
        writer.WriteI16(mode.phaseFrom);
        writer.WriteI16(mode.phaseTo);
    }
}

std::array<TransponderMode, 4> ReadModeBlock(stream::ByteReader& reader)
{
    std::array<TransponderMode, 4> modes;
    for (auto& mode : modes) {
        mode.name = reader.ReadShortString(TransponderMode::kNameCapacity, "mode name");
        mode.phaseFrom = reader.ReadI16("mode phaseFrom");
        mode.phaseTo = reader.ReadI16("mode phaseTo");
    }
    return modes;
}

void WriteSatelliteRecord(stream::ByteWriter& writer, const SatelliteRecord& r)
{
    writer.WriteU16(SatelliteRecord::kTypeTag);
    writer.WriteShortString(r.name, SatelliteRecord::kNameCapacity, "name");
    const auto& e = r.elements;
    // A Real48 holds fewer mantissa bits than a double, so a value read back can differ slightly
    // from the one written. The twelve reals take 72 bytes, which with 31 for the name and 60 for
    // the modes makes the 163 after the tag.
    writer.WriteReal48(e.epoch, "epoch");
    writer.WriteReal48(e.meanAnomaly, "meanAnomaly");
    writer.WriteReal48(e.meanMotion, "meanMotion");
    writer.WriteReal48(e.inclination, "inclination");
    writer.WriteReal48(e.eccentricity, "eccentricity");
    writer.WriteReal48(e.argPerigee, "argPerigee");
    writer.WriteReal48(e.raan, "raan");
    writer.WriteReal48(e.epochRev, "epochRev");
    writer.WriteReal48(r.beaconMHz, "beaconMHz");
    writer.WriteReal48(e.decayRate, "decayRate");
    writer.WriteReal48(r.attitudeLat, "attitudeLat");
    writer.WriteReal48(r.attitudeLon, "attitudeLon");
    WriteModeBlock(writer, r.modes);
}

SatelliteRecord ReadSatelliteRecordBody(stream::ByteReader& reader)
{
    SatelliteRecord r;
    r.name = reader.ReadShortString(SatelliteRecord::kNameCapacity, "name");
    auto& e = r.elements;
    e.epoch = reader.ReadReal48("epoch");
    e.meanAnomaly = reader.ReadReal48("meanAnomaly");
    e.meanMotion = reader.ReadReal48("meanMotion");
    e.inclination = reader.ReadReal48("inclination");
    e.eccentricity = reader.ReadReal48("eccentricity");
    e.argPerigee = reader.ReadReal48("argPerigee");
    e.raan = reader.ReadReal48("raan");
    e.epochRev = reader.ReadReal48("epochRev");
    r.beaconMHz = reader.ReadReal48("beaconMHz");
    e.decayRate = reader.ReadReal48("decayRate");
    r.attitudeLat = reader.ReadReal48("attitudeLat");
    r.attitudeLon = reader.ReadReal48("attitudeLon");
    r.modes = ReadModeBlock(reader);
    return r;
}

SatelliteRecord ReadSatelliteRecord(stream::ByteReader& reader)
{
    stream::ExpectTag(reader, SatelliteRecord::kTypeTag, "satellite record tag");
    return ReadSatelliteRecordBody(reader);
}

} // namespace tarvik::orbit
