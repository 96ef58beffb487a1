// The legacy 2D frame through the library's interface on llvmpipe: a 1920 x 1080 scene over a
// UTM tile folder at one cell per pixel (level 9, about 60 tiles in view), drawn with its label
// overlay (chart texts, lake names, and closer in the depth labels) and read back.
// An unchanged view reuses its textures; a fresh view uploads every tile as a 5-6-5 texture; a
// pan by one tile width uploads only the new column. Run with LP_NUM_THREADS=8 or 2 to compare
// rendering threads; the warm-up frame is left out of every figure.
// Before any Qt header: the scene has a member named like a Qt keyword.
#include "scenovar/scene/BRVScene.h"

#include "platform/archive.h"
#include "scenovar/data/coordinates.h"
#include "scenovar/data/data_sources.h"
#include "scenovar/data/frame_tiles.h"
#include "scenovar/data/tile_cache.h"
#include "scenovar/data/tile_codec.h"
#include "scenovar/data/tile_file.h"
#include "scenovar/data/tile_index.h"
#include "scenovar/scene/BRV3dCreateScene.h"
#include "scenovar/scene/LoadBRVTileData.h"
#include "bench/scenovar_bench_folder.h"
#include "scenovar/scene/scenovar.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <vector>

namespace {

using namespace scenovar;

using namespace scenovar_bench;

// The small bitmap font set of the renderer's tests, beside this file's folder.
QString TestFontFolder() {
    const QString here = QFileInfo(QString::fromUtf8(__FILE__)).absolutePath();
    return here + "/../tests/scenovar_internal/data/fonts";
}

struct ScenovarLegacyFrameFolder {
    std::string path;
    explicit ScenovarLegacyFrameFolder(const QString& parent) {
        path = parent.toStdString() + "/Brevantix";
        WriteChartFolder(path);
        WriteChartTexts(path);
        const QString fonts = QString::fromStdString(path) + "/fonts";
        QDir().mkpath(fonts);
        for (const QString& name : QDir(TestFontFolder()).entryList(QDir::Files))
            QFile::copy(TestFontFolder() + "/" + name, fonts + "/" + name);
    }
};

constexpr int kFrameWidth = 1920, kFrameHeight = 1080;

// Source 0 is the world map; the card, source 1, is chosen inside its coverage.
struct LegacyBench {
    QTemporaryDir dir;
    ScenovarLegacyFrameFolder world{dir.path() + "/world"};
    ScenovarLegacyFrameFolder card{dir.path()};
    BRVTarget target{kFrameWidth, kFrameHeight};
    void* egl = nullptr;
    void* scene = nullptr;
    std::vector<uint8_t> pixels = std::vector<uint8_t>(size_t(kFrameWidth) * kFrameHeight * 4);
    LegacyBench() {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        InitGlobalDefaults();
        Sources() = DataSourceTable{};
        AddChartSource(world.path.c_str(), 0);
        AddChartSource(card.path.c_str(), 1);
        egl = BRV3dlibinitializeEGL(&target);
        scene = BRV3dlibCreateScene(kModeLegacy2d);
        if (egl && scene) BRV3dlibInitScene(scene, egl);
        BRV3dlibSetSceneHeightWidth(scene, kFrameWidth, kFrameHeight);
        LookAt(0);
    }
    ~LegacyBench() {
        if (scene) BRV3dlibDeleteScene(scene);
        if (egl) BRV3dlibterminateEGL(egl);
        Sources() = DataSourceTable{};
    }
    bool Ready() const { return egl && scene; }
    void LookAt(double eastOffset, float scale = 12.5f) {
        BRVLLEPoint at{};
        UtmToLatLon(kOriginY + 51200, kOriginX + 51200 + eastOffset, kZone, 1, &at.latitude,
                    &at.longitude);
        BRV3dlibSetScale(scene, scale);
        BRV3dlibSetCameraPosition(scene, &at);
    }
    int Draw() { return BRV3dlibDrawScene2Buf(scene, pixels.data()); }
    // Drops the textures and decoded tiles, so the next frame loads and uploads every tile.
    void Forget() {
        BRV3dlibClearTileCache(scene);
        static_cast<BRVScene*>(scene)->legacyOptions[0] = -1;
    }
};

void BM_LegacyUnchangedFrame(benchmark::State& state) {
    LegacyBench b;
    if (!b.Ready()) return state.SkipWithError("no EGL context");
    int tiles = b.Draw(); // warm-up
    TextResources* text = static_cast<BRVScene*>(b.scene)->text;
    const int calls = text ? text->drawCalls : 0;
    for (auto _ : state) tiles = b.Draw();
    state.counters["tiles"] = tiles;
    state.counters["textDrawsPerFrame"] =
        benchmark::Counter(text ? text->drawCalls - calls : 0, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LegacyUnchangedFrame)->Unit(benchmark::kMillisecond);

// Closer in (4 m a pixel, about 9 tiles in view): the depth labels run, re-placed from the
// label cache in an unchanged view, over the chart texts and lake names.
void BM_LegacyUnchangedFrameWithDepthLabels(benchmark::State& state) {
    LegacyBench b;
    if (!b.Ready()) return state.SkipWithError("no EGL context");
    b.LookAt(0, 4.0f);
    b.Draw();
    int tiles = b.Draw(); // warm-up: the second frame places the depth labels
    TextResources* text = static_cast<BRVScene*>(b.scene)->text;
    const int calls = text ? text->drawCalls : 0;
    for (auto _ : state) tiles = b.Draw();
    state.counters["tiles"] = tiles;
    state.counters["textDrawsPerFrame"] =
        benchmark::Counter(text ? text->drawCalls - calls : 0, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LegacyUnchangedFrameWithDepthLabels)->Unit(benchmark::kMillisecond);

// Every tile decoded from the cache-less folder, uploaded and drawn, and the read-back.
void BM_LegacyFreshFrame(benchmark::State& state) {
    LegacyBench b;
    if (!b.Ready()) return state.SkipWithError("no EGL context");
    int tiles = b.Draw();
    for (auto _ : state) {
        state.PauseTiming();
        b.Forget();
        state.ResumeTiming();
        tiles = b.Draw();
    }
    state.counters["tiles"] = tiles;
}
BENCHMARK(BM_LegacyFreshFrame)->Unit(benchmark::kMillisecond);

// Sixty 5-6-5 tiles drawn from textures already made, and the read-back: the frame without
// labels and without any tile loading.
void BM_LegacyTilesAndReadBack(benchmark::State& state) {
    LegacyBench b;
    if (!b.Ready()) return state.SkipWithError("no EGL context");
    int tiles = b.Draw();
    for (auto _ : state) {
        state.PauseTiming();
        static_cast<BRVScene*>(b.scene)->tileCache.stores->forceReload = true;
        state.ResumeTiming();
        tiles = b.Draw();
    }
    state.counters["tiles"] = tiles;
}
BENCHMARK(BM_LegacyTilesAndReadBack)->Unit(benchmark::kMillisecond);

void BM_LegacyPanOneTile(benchmark::State& state) {
    LegacyBench b;
    if (!b.Ready()) return state.SkipWithError("no EGL context");
    int tiles = b.Draw();
    bool east = false;
    for (auto _ : state) {
        state.PauseTiming();
        east = !east;
        b.LookAt(east ? kTileWidth : 0);
        state.ResumeTiming();
        tiles = b.Draw();
    }
    state.counters["tiles"] = tiles;
}
BENCHMARK(BM_LegacyPanOneTile)->Unit(benchmark::kMillisecond);

} // namespace
