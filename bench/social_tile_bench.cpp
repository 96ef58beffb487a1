// Deciphering and decoding the community tiles a 1920 x 1080 view holds at level 15: 16 cached
// tiles of 5,000 soundings each (the drawing itself is not part of this figure yet).
#include "layers/social_tile_cipher.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

const std::string kPart1 = "00112233445566778899aabbccddeeff";
const std::string kPart2 = "0f1e2d3c4b5a69788796a5b4c3d2e1f0";

void BM_DecipherSixteenTiles(benchmark::State& state) {
    std::vector<std::string> files;
    std::vector<uint32_t> keys;
    for (uint32_t t = 0; t < 16; ++t) {
        const uint32_t key = ((17000u + t % 4) << 16) | (9000u + t / 4);
        std::vector<social::TileSounding> points(5000);
        for (size_t i = 0; i < points.size(); ++i)
            points[i] = {59.0 + i * 1e-6, 10.0 + i * 1e-6, float(i % 300) / 10.0f};
        files.push_back(*social::EncipherTile(points, key, 1000 + t, kPart1, kPart2));
        keys.push_back(key);
    }
    for (auto _ : state) {
        size_t total = 0;
        for (size_t t = 0; t < files.size(); ++t)
            total += social::DecipherTile(files[t], keys[t], kPart1, kPart2)->size();
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_DecipherSixteenTiles)->Unit(benchmark::kMillisecond);

} // namespace
