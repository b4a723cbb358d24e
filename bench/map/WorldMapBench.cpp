// Loading WORLD.DAT of 4, 8 and 16 MB (the shipped file is far smaller), and
// for comparison the earlier way of reserving exactly one more chunk's room
// for every chunk read.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <vector>

#include "map/WorldMap.h"

namespace {

namespace fs = std::filesystem;
using namespace tarvik::map;

fs::path MakeWorldFile(std::size_t megabytes)
{
    const fs::path path = fs::temp_directory_path() /
                          ("tarvik-world-bench-" + std::to_string(::getpid()) + "-" + std::to_string(megabytes));
    std::ofstream out(path, std::ios::binary);
    const std::size_t records = megabytes * 1024 * 1024 / kWorldRecordSize;
    for (std::size_t i = 0; i < records; ++i) {
        const auto lon = static_cast<std::int16_t>(static_cast<int>(i * 37 % 36000) - 18000);
        const auto lat = static_cast<std::int16_t>(static_cast<int>(i * 11 % 18000) - 9000);
        const char tag[2] = {i % 200 == 0 ? 'T' : 'L', i % 200 == 0 ? 'K' : 'N'};
        out.write(tag, 2);
        out.put(static_cast<char>(lon & 0xFF)).put(static_cast<char>((lon >> 8) & 0xFF));
        out.put(static_cast<char>(lat & 0xFF)).put(static_cast<char>((lat >> 8) & 0xFF));
    }
    return path;
}

void BM_LoadWorldMap(benchmark::State& state)
{
    const fs::path path = MakeWorldFile(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        const WorldMap map = LoadWorldMap(path);
        benchmark::DoNotOptimize(map.points.data());
    }
    fs::remove(path);
}
BENCHMARK(BM_LoadWorldMap)->Arg(4)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond);

// The points appended chunk by chunk after an exact reserve for each chunk.
void BM_ExactReservePerChunk(benchmark::State& state)
{
    const fs::path path = MakeWorldFile(static_cast<std::size_t>(state.range(0)));
    std::vector<std::uint8_t> bytes(fs::file_size(path));
    std::ifstream(path, std::ios::binary).read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    const std::size_t chunk = kWorldChunkRecords * kWorldRecordSize;
    for (auto _ : state) {
        std::vector<WorldPoint> points;
        for (std::size_t offset = 0; offset < bytes.size(); offset += chunk) {
            const std::size_t records = std::min(chunk, bytes.size() - offset) / kWorldRecordSize;
            points.reserve(points.size() + records);
            for (std::size_t i = 0; i < records; ++i)
                points.push_back({double(i), double(i), true});
        }
        benchmark::DoNotOptimize(points.data());
    }
    fs::remove(path);
}
BENCHMARK(BM_ExactReservePerChunk)->Arg(4)->Arg(8)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
