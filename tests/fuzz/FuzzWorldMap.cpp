// The world map loader on arbitrary bytes: whole records become points within
// the map's ranges, the same whether read from memory or from a file in
// chunks (run with -max_len above 5994 to cross a chunk), and drawing those points in every projection and at odd
// sizes, zooms and centres neither crashes nor reads past a table.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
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

const std::filesystem::path& TempFile()
{
    static const std::filesystem::path path = [] {
        std::string name = (std::filesystem::temp_directory_path() / "tarvik-fuzz-world-XXXXXX").string();
        const int fd = ::mkstemp(name.data());
        if (fd < 0)
            __builtin_trap();
        ::close(fd);
        return std::filesystem::path(name);
    }();
    return path;
}

bool SamePoints(const tarvik::map::WorldMap& a, const tarvik::map::WorldMap& b)
{
    if (a.points.size() != b.points.size())
        return false;
    for (std::size_t i = 0; i < a.points.size(); ++i) {
        const auto& p = a.points[i];
        const auto& q = b.points[i];
        if (p.longitudeRad != q.longitudeRad || p.latitudeRad != q.latitudeRad || p.continuesLine != q.continuesLine)
            return false;
    }
    return true;
}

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

    {
        std::FILE* out = std::fopen(TempFile().c_str(), "wb");
        if (!out || (!file.empty() && std::fwrite(file.data(), 1, file.size(), out) != file.size()))
            __builtin_trap();
        std::fclose(out);
    }
    if (!SamePoints(LoadWorldMap(TempFile()), world))
        __builtin_trap();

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
