// Legacy frame tiles over a UTM tile folder at one cell per pixel (level 9: 12.5 m cells, 3,200 m
// tiles, all 32 x 32 tiles present). A repaint with an unchanged view must cost no file access
// and at most 50 us; a fresh 1920 x 1080 view (about 60 tiles) at most 40 ms; a pan by one tile
// width decodes only the new column and takes the rest from the cache.
// Before any Qt header: the scene has a member named like a Qt keyword.
#include "scenovar/scene/BRVScene.h"

#include "platform/archive.h"
#include "scenovar/data/coordinates.h"
#include "scenovar/data/data_sources.h"
#include "scenovar/data/frame_tiles.h"
#include "scenovar/data/tile_codec.h"
#include "scenovar/data/tile_file.h"
#include "scenovar/scene/BRV3dCreateScene.h"
#include "bench/scenovar_bench_folder.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <cmath>
#include <QDir>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace scenovar;

using namespace scenovar_bench;

struct Folder {
    QTemporaryDir dir;
    std::string path;
    Folder() {
        path = dir.path().toStdString() + "/Brevantix";
        WriteChartFolder(path);
    }
};

void NoTexture(BRVScene*, FrameTile& e, const uint16_t*) {
    e.texture = 1;
}

struct Bench {
    Folder folder;
    std::unique_ptr<BRVScene> scene = std::make_unique<BRVScene>();
    Bench() {
        InitGlobalDefaults();
        Sources() = DataSourceTable{};
        AddChartSource(folder.path.c_str(), 1);
        scene->mode = kModeLegacy2d;
        scene->currentSource = 0;
        scene->baseZone = kZone;
        scene->hemisphere = 1;
        ResizeChartTileCache(scene.get(), 256);
        scene->legacyStaging.Allocate(kLegacyStagingBytes);
        TextureHooks() = TileTextureHooks{&NoTexture, nullptr};
    }
    ~Bench() {
        TextureHooks() = TileTextureHooks{};
        Sources() = DataSourceTable{};
    }
    FrameRequest Frame(double eastOffset, bool textures = true) const {
        FrameRequest r;
        UtmToLatLon(kOriginY + 51200, kOriginX + 51200 + eastOffset, kZone, 1, &r.cameraLat,
                    &r.cameraLon);
        r.width = 1920;
        r.height = 1080;
        r.scale = 12.5; // one 12.5 m cell per pixel
        r.textures = textures;
        return r;
    }
    void Forget() {
        ClearChartTileCache(scene.get());
        FreeTileMeshes(scene.get(), true);
    }
};

void BM_UnchangedFrame(benchmark::State& state) {
    Bench b;
    std::vector<FrameTile> tiles;
    const FrameRequest frame = b.Frame(0);
    PrepareViewTiles(b.scene.get(), frame, &tiles);
    TileFileIo() = TileFileIoStats{};
    for (auto _ : state) benchmark::DoNotOptimize(PrepareViewTiles(b.scene.get(), frame, &tiles));
    if (TileFileIo().opens != 0 || TileFileIo().reads != 0)
        state.SkipWithError("an unchanged frame touched a file");
    state.counters["tiles"] = static_cast<double>(tiles.size());
    state.counters["opens"] = static_cast<double>(TileFileIo().opens);
}
BENCHMARK(BM_UnchangedFrame)->Unit(benchmark::kMicrosecond);

void BM_FreshView(benchmark::State& state) {
    Bench b;
    std::vector<FrameTile> tiles;
    long decoded = 0, frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        b.Forget();
        FrameStats() = FrameTileStats{};
        const FrameRequest frame = b.Frame(frames % 2 ? 100.0 : 0.0); // a different camera
        state.ResumeTiming();
        PrepareViewTiles(b.scene.get(), frame, &tiles);
        decoded += FrameStats().decoded;
        ++frames;
    }
    state.counters["tiles"] = static_cast<double>(tiles.size());
    state.counters["decoded"] = static_cast<double>(decoded) / static_cast<double>(frames);
}
BENCHMARK(BM_FreshView)->Unit(benchmark::kMillisecond);

// Without textures the tiles of the old view come back from the tile cache (cache hits); with
// them they stay in the frame tile set (kept).
void BM_PanOneTile(benchmark::State& state) {
    const bool textures = state.range(0) != 0;
    Bench b;
    std::vector<FrameTile> tiles;
    FrameTileStats pan{};
    long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        b.Forget();
        PrepareViewTiles(b.scene.get(), b.Frame(0, textures), &tiles);
        FrameStats() = FrameTileStats{};
        state.ResumeTiming();
        PrepareViewTiles(b.scene.get(), b.Frame(kTileWidth, textures), &tiles);
        pan.decoded += FrameStats().decoded;
        pan.cacheHits += FrameStats().cacheHits;
        pan.kept += FrameStats().kept;
        ++frames;
    }
    state.counters["decoded"] = static_cast<double>(pan.decoded) / static_cast<double>(frames);
    state.counters["cacheHits"] = static_cast<double>(pan.cacheHits) / static_cast<double>(frames);
    state.counters["kept"] = static_cast<double>(pan.kept) / static_cast<double>(frames);
}
BENCHMARK(BM_PanOneTile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
