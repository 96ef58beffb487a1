// Chart store tiles: a first 3D frame asks for dozens of tiles, so decoding one with a full
// depth grid and its terrain mesh (LZO, chains, areas, grid, water mask, mesh) should stay
// within 5 ms on one core.
#include "scenovar/data/store_reader.h"
#include "tests/support/chart_store_writer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

std::vector<uint8_t> FullTile() {
    storetest::Tile t;
    t.hasGrid = true;
    t.gridBase = -99999;
    t.gridValues.resize(257 * 257);
    for (int r = 0; r < 257; ++r)
        for (int c = 0; c < 257; ++c)
            t.gridValues[static_cast<size_t>(r * 257 + c)] =
                static_cast<int16_t>(200 + 150 * std::sin(r / 17.0) * std::cos(c / 23.0));
    // 40 depth lines of about 200 points each, delta-coded.
    for (int k = 0; k < 40; ++k) {
        std::vector<uint8_t> steps;
        for (int i = 0; i < 120; ++i) steps.push_back(i % 3 == 0 ? 0x78 : 0x01);
        t.chains.push_back(storetest::DeltaChain(2, 3 + 6 * k, steps));
        t.areas.push_back(storetest::Area(0x0400 | 0x2000, static_cast<uint32_t>(k), {k + 1}));
    }
    t.vertexCapacity = 4000;
    return storetest::TileBytes(t);
}

const scenovar::AreaDepthLookup kStoreDecodeDepth = [](uint32_t code, int* kind) {
    *kind = 1;
    return static_cast<int>(code) * 8;
};

void BM_StoreTileDecodeFullGridAndMesh(benchmark::State& state) {
    const std::vector<uint8_t> decoded = FullTile();
    const std::vector<uint8_t> packed = storetest::Compress(decoded);
    std::vector<uint8_t> buffer(decoded.size());
    scenovar::StoreTileData tile;
    for (auto _ : state) {
        const size_t n = scenovar::DecompressStoreRecord(buffer.data(), buffer.size(),
                                                         packed.data(), packed.size());
        if (!scenovar::DecodeStoreTile(buffer.data(), n, kStoreDecodeDepth, true, false, &tile)) {
            state.SkipWithError("the tile did not decode");
            break;
        }
        benchmark::DoNotOptimize(tile.mesh.data());
    }
    state.counters["triangles"] = static_cast<double>(tile.mesh.size() / 3);
    state.counters["vertices"] = static_cast<double>(tile.vertices.size());
}
BENCHMARK(BM_StoreTileDecodeFullGridAndMesh)->Unit(benchmark::kMillisecond);

} // namespace
