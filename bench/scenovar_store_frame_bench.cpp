// Chart store frames on llvmpipe, read back: a 1024 x 768 mode-0 frame over four cached
// full-grid tiles (within 150 ms, decoding none once cached: the "decoded" counter), and the
// full-grid mesh of one tile, 131,072 triangles (about 25 ms whatever llvmpipe's thread count).
#include "scenovar/data/chart_store.h"
#include "scenovar/data/coordinates.h"
#include "scenovar/scene/scenovar.h"
#include "tests/support/chart_store_writer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kColumn = 70000, kRow = 90000; // level 18

storetest::StoredTile FullGridTile(uint32_t column, uint32_t row) {
    storetest::Tile t;
    t.hasGrid = true;
    t.gridBase = -99999;
    t.gridValues.resize(257 * 257);
    for (int r = 0; r < 257; ++r)
        for (int c = 0; c < 257; ++c)
            t.gridValues[static_cast<size_t>(r * 257 + c)] =
                static_cast<int16_t>(200 + 150 * std::sin(r / 17.0) * std::cos(c / 23.0));
    for (int k = 0; k < 40; ++k) {
        std::vector<uint8_t> steps;
        for (int i = 0; i < 120; ++i) steps.push_back(i % 3 == 0 ? 0x78 : 0x01);
        t.chains.push_back(storetest::DeltaChain(2, 3 + 6 * k, steps));
        t.areas.push_back(storetest::Area(0x0400 | 0x2000, static_cast<uint32_t>(k), {k + 1}));
    }
    t.vertexCapacity = 4000;
    return {18, row, column, storetest::TileBytes(t)};
}

// A mode-0 scene of width x height over a store of the tiles, looking at base (x, y) at one
// base unit a pixel; runs the benchmark's frames and reports the tiles decoded meanwhile.
void RunStoreFrames(benchmark::State& state, const std::vector<storetest::StoredTile>& tiles,
                    double x, double y) {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    char folder[] = "/tmp/scenovar_store_bench_XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string store = std::string(folder) + "/store";
    if (!storetest::WriteStore(store, BRV3D_ACCEPTED_LAKE_ID, tiles)) {
        state.SkipWithError("cannot write the store");
        return;
    }
    std::string path = store, lake = BRV3D_ACCEPTED_LAKE_ID;
    BRV3dlibAddDataSource(path.data(), 1);
    BRV3dlibSetLakeID(lake.data(), 0.0f);
    const int w = 1024, h = 768;
    BRVTarget target{w, h};
    void* egl = BRV3dlibinitializeEGL(&target);
    if (!egl) {
        state.SkipWithError("no EGL context");
        return;
    }
    void* scene = BRV3dlibCreateScene(0);
    BRV3dlibInitScene(scene, egl);
    BRV3dlibSetSceneHeightWidth(scene, w, h);
    BRVLLEPoint at{};
    scenovar::MercatorBaseToLatLon(x, y, &at.latitude, &at.longitude);
    BRV3dlibSetCameraPosition(scene, &at);
    BRV3dlibSetScale(scene,
                     static_cast<float>(scenovar::MercatorGroundResolution(20, at.latitude)));
    std::vector<uint8_t> buffer(static_cast<size_t>(w) * h * 4);
    BRV3dlibDrawScene2Buf(scene, buffer.data()); // decodes and caches the tiles
    const uint64_t before = scenovar::g_storeTilesDecoded;
    for (auto _ : state) {
        benchmark::DoNotOptimize(BRV3dlibDrawScene2Buf(scene, buffer.data()));
        benchmark::ClobberMemory();
    }
    state.counters["decoded"] = static_cast<double>(scenovar::g_storeTilesDecoded - before);
    BRV3dlibDeleteScene(scene);
    BRV3dlibterminateEGL(egl);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

void BM_StoreFrameFourCachedTiles(benchmark::State& state) {
    // The view's middle on the corner the four tiles share.
    RunStoreFrames(state,
                   {FullGridTile(kColumn, kRow), FullGridTile(kColumn + 1, kRow),
                    FullGridTile(kColumn, kRow + 1), FullGridTile(kColumn + 1, kRow + 1)},
                   (kColumn + 1) * 1024.0, (kRow + 1) * 1024.0);
}
BENCHMARK(BM_StoreFrameFourCachedTiles)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StoreFullGridMesh(benchmark::State& state) {
    RunStoreFrames(state, {FullGridTile(kColumn, kRow)}, kColumn * 1024.0 + 512,
                   kRow * 1024.0 + 512);
}
BENCHMARK(BM_StoreFullGridMesh)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
