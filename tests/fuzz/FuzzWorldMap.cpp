// The world map loader on arbitrary bytes: whole records become points within
// the map's ranges, and drawing those points in every projection and at odd
// sizes, zooms and centres neither crashes nor reads past a table.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "map/LandMasses.h"
#include "map/WorldMap.h"

namespace {

class NullCanvas : public tarvik::map::MapCanvas {
public:
    void Polyline(std::span<const tarvik::map::ScreenPoint> points, tarvik::map::MapInk) override { Touch(points); }
    void FillPolygon(std::span<const tarvik::map::ScreenPoint> points, tarvik::map::MapInk) override { Touch(points); }
    void Circle(int, int, int, tarvik::map::MapInk, bool) override {}
    long sum = 0;

private:
    void Touch(std::span<const tarvik::map::ScreenPoint> points)
    {
        for (const auto& p : points)
            sum += p.x + p.y;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tarvik::map;
    // The first 8 bytes choose the view, the rest is the file.
    std::uint8_t view[8] = {};
    const std::size_t viewBytes = size < sizeof view ? size : sizeof view;
    std::memcpy(view, data, viewBytes);
    const std::span<const std::uint8_t> file(data + viewBytes, size - viewBytes);

    WorldMap world;
    const std::size_t skipped = AppendWorldRecords(file, world);
    if (world.points.size() + skipped != file.size() / kWorldRecordSize)
        __builtin_trap();
    for (const auto& p : world.points) {
        if (!(std::fabs(p.longitudeRad) <= 3.1416 && std::fabs(p.latitudeRad) <= 1.5708))
            __builtin_trap();
    }

    static const TrigTable trig = BuildTrigTables();
    MapGeometry g;
    g.projection = static_cast<ProjectionKind>(1 + view[0] % 5);
    g.zoom = 0.5 + view[1] / 16.0;
    g.centreLat = (view[2] - 128) / 128.0 * 1.6;
    g.centreLon = (view[3] - 128) / 128.0 * 3.2;
    const int width = (view[4] | (view[5] << 8)) % 4000;
    const int height = (view[6] | (view[7] << 8)) % 3000;
    ComputeScale(g, width, height);
    NullCanvas canvas;
    PointBuffer buffer;
    buffer.reserve(kPointBufferSize);
    DrawLandMasses(world, g, trig, (view[0] & 0x80) != 0, canvas, buffer);
    return 0;
}
