// The legacy 2D frame through the library's interface on llvmpipe: a 1920 x 1080 scene over a
// UTM tile folder at one cell per pixel (level 9, about 60 tiles in view), drawn and read back.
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
#include "scenovar/scene/scenovar.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <vector>

namespace {

using namespace scenovar;

constexpr int kZone = 33;
constexpr int32_t kOriginX = 400000, kOriginY = 6000000, kExtent = 102400;
constexpr int kTileLevel = 9;
constexpr int32_t kTileWidth = 3200;

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> Stored(const std::function<void(CArchive&)>& write) {
    std::vector<uint8_t> out;
    CArchive ar(out, CArchive::store);
    write(ar);
    ar.Close();
    return out;
}

// A tile record with bands of depth codes and a shore: a realistic amount of LZO work.
std::vector<uint8_t> SampleRecord() {
    std::vector<uint8_t> r(kTileRecordBytes, 0);
    for (int i = 0; i < 40; ++i) {
        uint8_t* e = r.data() + kTileRecordPaletteOffset + 4 * i;
        const int v = 32768 + i;
        e[0] = 0xFF, e[1] = static_cast<uint8_t>(v >> 8), e[2] = static_cast<uint8_t>(v), e[3] = 1;
    }
    for (int row = 0; row < 256; ++row)
        for (int col = 0; col < 256; ++col)
            r[kTileRecordCellsOffset + row * 256 + col] =
                static_cast<uint8_t>(std::hypot(row - 100.0, col - 140.0) / 6.0) % 40;
    return r;
}

struct Folder {
    std::string path;
    explicit Folder(const QString& parent) {
        path = parent.toStdString() + "/Brevantix";
        QDir().mkpath(QString::fromStdString(path));
        WriteFile(path + "/setup.bin", Stored([](CArchive& ar) {
                      ar.WriteInt32(kZone);
                      ar.WriteInt32(3);
                      ar.Write("mv", 2);
                      ar.WriteUInt8('A');
                      ar.WriteUInt8(0);
                      ar.Write("BENCHCHART", 10);
                      ar.WriteZeros(2);
                  }));
        std::vector<BRVGridDef> defs;
        for (int k = 0; k < 16; ++k) {
            BRVGridDef g;
            g.levelId = 163840 >> k;
            g.originX = kOriginX;
            g.originY = kOriginY;
            g.maxX = kOriginX + kExtent;
            g.maxY = kOriginY + kExtent;
            g.tileWidth = g.tileHeight = 10 * g.levelId;
            g.tileColumns = g.tileRows = (kExtent + g.tileWidth - 1) / g.tileWidth;
            g.scale = g.tileWidth / 256.0; // metres per cell
            defs.push_back(g);
        }
        WriteFile(path + "/mvgrddef.bin", Stored([&](CArchive& ar) {
                      ar.WriteUInt32(static_cast<uint32_t>(defs.size()));
                      for (const BRVGridDef& g : defs) {
                          for (int32_t v : {g.levelId, g.originX, g.originY, g.maxX, g.maxY,
                                            g.tileWidth, g.tileHeight, g.tileColumns, g.tileRows})
                              ar.WriteInt32(v);
                          ar.WriteDouble(g.scale);
                      }
                  }));
        const std::vector<uint8_t> record = SampleRecord();
        std::vector<uint8_t> payload;
        EncodeTilePayload(record.data(), record.size(), &payload);
        const BRVGridDef& level = defs[kTileLevel];
        const int count = level.tileColumns * level.tileRows;
        WriteFile(path + "/stream.tmp", Stored([&](CArchive& ar) {
                      for (int key = 0; key < count; ++key) {
                          ar.WriteInt32(level.levelId);
                          ar.WriteInt32(key);
                          ar.WriteInt32(static_cast<int32_t>(payload.size()));
                          ar.Write(payload.data(), payload.size());
                      }
                  }));
        MergeGridTilesIntoFile(TileFileName((path + "/").c_str(), "mv", level.levelId, 'A'),
                               path + "/stream.tmp", level.levelId, count);
        WriteTileIndexFiles(path.c_str(), "mv", defs.data(), static_cast<int>(defs.size()),
                            level.levelId, level.levelId, false);
    }
};

constexpr int kFrameWidth = 1920, kFrameHeight = 1080;

// Source 0 is the world map; the card, source 1, is chosen inside its coverage.
struct LegacyBench {
    QTemporaryDir dir;
    Folder world{dir.path() + "/world"};
    Folder card{dir.path()};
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
    void LookAt(double eastOffset) {
        BRVLLEPoint at{};
        UtmToLatLon(kOriginY + 51200, kOriginX + 51200 + eastOffset, kZone, 1, &at.latitude,
                    &at.longitude);
        BRV3dlibSetScale(scene, 12.5f);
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
    for (auto _ : state) tiles = b.Draw();
    state.counters["tiles"] = tiles;
}
BENCHMARK(BM_LegacyUnchangedFrame)->Unit(benchmark::kMillisecond);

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
