/*
 * Turns a map window's saved state into a byte stream and back. Store and Load walk the same
 * fields in the same order, and apart from the leading satellite count nothing in the stream marks
 * what follows, so a field added, dropped, moved or resized on one side has to change on the other
 * too. Load checks the values that act as counts, indices, enumerations or a scale as it meets
 * them and reports a bad one with its offset. SetGeometry and ApplyGeometry copy the projection
 * data between the record and a live MapGeometry, apart from any stream work.
 */
#include "map/MapWindowRecord.h"

#include <string_view>

namespace tarvik::map {

namespace {

// Reads a 16-bit value that must lie in low..high, both ends included. After FailAt there is no
// fallback value, so the callers count on that call not coming back.
std::int16_t ReadRanged(stream::ByteReader& reader, std::string_view field, int low, int high)
{
    // Taken before the read moves the reader on, so that the failure points at the value itself
    // and not at the byte after it.
    const std::size_t start = reader.offset();
    const std::int16_t value = reader.ReadI16(field);
    if (value < low || value > high)
        reader.FailAt(start, field, "value " + std::to_string(value) + " out of range " + std::to_string(low)
                                        + ".." + std::to_string(high));
    return value;
}

void WritePoints(stream::ByteWriter& writer, const ScreenPoint* points, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        writer.WriteI16(points[i].x);
        writer.WriteI16(points[i].y);
    }
}

// Fills exactly `count` points in storage the caller already has, x before y as WritePoints lays
// them out. Both coordinates go under the one field name.
void ReadPoints(stream::ByteReader& reader, ScreenPoint* points, std::size_t count, std::string_view field)
{
    for (std::size_t i = 0; i < count; ++i) {
        points[i].x = reader.ReadI16(field);
        points[i].y = reader.ReadI16(field);
    }
}

void WriteStation(stream::ByteWriter& writer, const TrackingStation& station)
{
    writer.WriteShortString(station.name, 30, "station name");
    writer.WriteReal48(station.latitude, "station latitude");
    writer.WriteReal48(station.longitude, "station longitude");
    writer.WriteReal48(station.heightM, "station height");
    writer.WriteI16(station.pixel.x);
    writer.WriteI16(station.pixel.y);
}

// Mirrors WriteStation field by field; the name capacity of 30 has to be the same in both.
TrackingStation ReadStation(stream::ByteReader& reader)
{
    TrackingStation station;
    station.name = reader.ReadShortString(30, "station name");
    station.latitude = reader.ReadReal48("station latitude");
    station.longitude = reader.ReadReal48("station longitude");
    station.heightM = reader.ReadReal48("station height");
    station.pixel.x = reader.ReadI16("station pixel x");
    station.pixel.y = reader.ReadI16("station pixel y");
    return station;
}

} // namespace

// The cosine and sine of the centre latitude are copied along with the latitude, not worked out
// here, so the three must already agree in `g`.
void MapWindowRecord::SetGeometry(const MapGeometry& g)
{
    projection = std::int16_t(g.projection);
    centreX = g.centreX;
    centreY = g.centreY;
    unit = g.unit;
    radius = g.radius;
    centreLat = g.centreLat;
    centreLon = g.centreLon;
    cosCentreLat = g.cosCentreLat;
    sinCentreLat = g.sinCentreLat;
    zoom = g.zoom;
}

// Sets the same ten members SetGeometry takes and leaves anything else in `g` alone. The
// projection is cast unchecked; for a loaded record Load has already held it to
// 1..kTextTrackerProjection.
void MapWindowRecord::ApplyGeometry(MapGeometry& g) const
{
    g.projection = ProjectionKind(projection);
    g.centreX = centreX;
    g.centreY = centreY;
    g.unit = unit;
    g.radius = radius;
    g.centreLat = centreLat;
    g.centreLon = centreLon;
    g.cosCentreLat = cosCentreLat;
    g.sinCentreLat = sinCentreLat;
    g.zoom = zoom;
}

void MapWindowRecord::Store(stream::ByteWriter& writer) const
{
    // Written as unsigned 16 bits but read back by ReadRanged as signed; the two agree up to
    // 32767.
    writer.WriteU16(std::uint16_t(satellites.size()));
    for (const auto& model : satellites)
        orbit::WriteOrbitModel(writer, model);
    writer.WriteU8(landPen);
    writer.WriteU8(grid);
    writer.WriteU8(landMode);
    writer.WriteI16(readoutX);
    writer.WriteI16(readoutY);
    // The order inside the braces is the stream order. Load reads these one at a time because the
    // projection and the two point counts carry range checks.
    for (std::int16_t v : {previousX, previousY, currentX, currentY, projection, centreX, centreY, unit, radius,
                           pointCount1, pointCount2, projectedCentreX, projectedCentreY, projectedStationX,
                           projectedStationY})
        writer.WriteI16(v);
    for (double v : projectionReals)
        writer.WriteReal48(v, "projection real");
    writer.WriteI16(rawX);
    writer.WriteI16(rawY);
    writer.WriteReal48(centreLat, "centre latitude");
    writer.WriteReal48(centreLon, "centre longitude");
    writer.WriteReal48(cosCentreLat, "centre latitude cosine");
    writer.WriteReal48(sinCentreLat, "centre latitude sine");
    for (std::int16_t v : {clock.speed, std::int16_t(clock.mode), clock.year, clock.month, clock.day, clock.dayOfWeek, clock.hour,
                           clock.minute, clock.second, clock.hundredths})
        writer.WriteI16(v);
    for (std::int16_t v : {searchYear, searchMonth, searchDay, searchHour, searchMinute})
        writer.WriteI16(v);
    // The hours of every slot go out first, then the minutes of every slot, so one satellite's
    // countdown sits in two separate blocks and not as a pair.
    for (std::int16_t v : countdownHours)
        writer.WriteI16(v);
    for (std::int16_t v : countdownMinutes)
        writer.WriteI16(v);
    writer.WriteU8(visibleDurationDone);
    WritePoints(writer, lastPixels.data(), lastPixels.size());
    writer.WriteI16(reserved1);
    // Both buffers are written whole, whatever pointCount1 and pointCount2 say; Load likewise
    // reads every slot.
    WritePoints(writer, points1.data(), points1.size());
    WritePoints(writer, points2.data(), points2.size());
    writer.WriteI32(reserved2);
    for (std::int16_t v : {imageLeft, imageTop, imageRight, imageBottom, visibleHours, visibleMinutes})
        writer.WriteI16(v);
    writer.WriteShortString(textLine, kRecordTextCapacity, "text line");
    writer.WriteI16(primary);
    // Every station slot is written, used or not; stationCount, which follows, tells how many
    // count.
    for (const auto& station : stations)
        WriteStation(writer, station);
    writer.WriteI16(currentStation);
    writer.WriteI16(stationCount);
    writer.WriteReal48(zoom, "zoom");
    writer.WriteI16(textPanelWidth);
}

MapWindowRecord MapWindowRecord::Load(stream::ByteReader& reader, bool noSatellitesAllowed)
{
    MapWindowRecord r;
    // Zero satellites pass only when the caller allows it. The check stands before the reserve and
    // the loop, which both rely on the count.
    const int count = ReadRanged(reader, "satellite count", noSatellitesAllowed ? 0 : 1, kRecordSatelliteLimit);
    r.satellites.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i)
        r.satellites.push_back(orbit::ReadOrbitModel(reader));
    r.landPen = reader.ReadU8("land pen flag");
    r.grid = reader.ReadU8("grid flag");
    r.landMode = reader.ReadU8("land mode flag");
    r.readoutX = reader.ReadI16("readout x");
    r.readoutY = reader.ReadI16("readout y");
    r.previousX = reader.ReadI16("previous x");
    r.previousY = reader.ReadI16("previous y");
    r.currentX = reader.ReadI16("current x");
    r.currentY = reader.ReadI16("current y");
    r.projection = ReadRanged(reader, "projection", 1, kTextTrackerProjection);
    r.centreX = reader.ReadI16("centre x");
    r.centreY = reader.ReadI16("centre y");
    r.unit = reader.ReadI16("unit");
    r.radius = reader.ReadI16("radius");
    // The upper bound is the number of slots in the buffer, so a full buffer is still valid.
    r.pointCount1 = ReadRanged(reader, "point count 1", 0, int(kRecordPointSlots));
    r.pointCount2 = ReadRanged(reader, "point count 2", 0, int(kRecordPointSlots));
    r.projectedCentreX = reader.ReadI16("projected centre x");
    r.projectedCentreY = reader.ReadI16("projected centre y");
    r.projectedStationX = reader.ReadI16("projected station x");
    r.projectedStationY = reader.ReadI16("projected station y");
    for (double& v : r.projectionReals)
        v = reader.ReadReal48("projection real");
    r.rawX = reader.ReadI16("raw x");
    r.rawY = reader.ReadI16("raw y");
    r.centreLat = reader.ReadReal48("centre latitude");
    r.centreLon = reader.ReadReal48("centre longitude");
    r.cosCentreLat = reader.ReadReal48("centre latitude cosine");
    r.sinCentreLat = reader.ReadReal48("centre latitude sine");
    r.clock.speed = ReadRanged(reader, "clock speed", 0, 6);
    r.clock.mode = ClockMode(ReadRanged(reader, "clock mode", 1, 4));
    r.clock.year = reader.ReadI16("clock year");
    r.clock.month = ReadRanged(reader, "clock month", 1, 12);
    r.clock.day = reader.ReadI16("clock day");
    r.clock.dayOfWeek = reader.ReadI16("clock day of week");
    r.clock.hour = reader.ReadI16("clock hour");
    r.clock.minute = reader.ReadI16("clock minute");
    r.clock.second = reader.ReadI16("clock second");
    r.clock.hundredths = reader.ReadI16("clock hundredths");
    r.searchYear = reader.ReadI16("search year");
    r.searchMonth = ReadRanged(reader, "search month", 1, 12);
    r.searchDay = reader.ReadI16("search day");
    r.searchHour = reader.ReadI16("search hour");
    r.searchMinute = reader.ReadI16("search minute");
    for (std::int16_t& v : r.countdownHours)
        v = reader.ReadI16("countdown hours");
    for (std::int16_t& v : r.countdownMinutes)
        v = reader.ReadI16("countdown minutes");
    r.visibleDurationDone = reader.ReadU8("visible duration done");
    ReadPoints(reader, r.lastPixels.data(), r.lastPixels.size(), "last pixels");
    // The reserved values are kept in the record, so storing a loaded record again writes them
    // back unchanged.
    r.reserved1 = reader.ReadI16("reserved");
    ReadPoints(reader, r.points1.data(), r.points1.size(), "point buffer 1");
    ReadPoints(reader, r.points2.data(), r.points2.size(), "point buffer 2");
    r.reserved2 = reader.ReadI32("reserved");
    r.imageLeft = reader.ReadI16("image left");
    r.imageTop = reader.ReadI16("image top");
    r.imageRight = reader.ReadI16("image right");
    r.imageBottom = reader.ReadI16("image bottom");
    r.visibleHours = reader.ReadI16("visible hours");
    r.visibleMinutes = reader.ReadI16("visible minutes");
    r.textLine = reader.ReadShortString(kRecordTextCapacity, "text line");
    // Counted from 1 in the record, whereas MapTracker::Primary() counts from 0. With 3 satellites
    // 1..3 is accepted; with none the range shrinks to 0..0 and only 0 passes.
    r.primary = ReadRanged(reader, "primary satellite", count == 0 ? 0 : 1, count);
    for (auto& station : r.stations)
        station = ReadStation(reader);
    // The station count comes after the current station in the record, so the
    // current station is checked once both are known.
    const std::size_t currentOffset = reader.offset();
    r.currentStation = reader.ReadI16("current station");
    // At least one station is required, so the range for the current station is never empty. A
    // current station of 5 with a count of 4 fails as "value 5 out of range 1..4", reported at the
    // offset of the 5 and not of the count.
    r.stationCount = ReadRanged(reader, "station count", 1, int(kRecordStationSlots));
    if (r.currentStation < 1 || r.currentStation > r.stationCount)
        reader.FailAt(currentOffset, "current station",
                      "value " + std::to_string(r.currentStation) + " out of range 1.."
                          + std::to_string(r.stationCount));
    const std::size_t zoomOffset = reader.offset();
    r.zoom = reader.ReadReal48("zoom");
    // Written as a negated comparison so that a NaN is refused along with zero and negative
    // values; `zoom <= 0` would let it through.
    if (!(r.zoom > 0))
        reader.FailAt(zoomOffset, "zoom", "zoom " + std::to_string(r.zoom) + " is not positive");
    r.textPanelWidth = reader.ReadI16("text panel width");
    return r;
}

} // namespace tarvik::map
