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
    QTemporaryDir dir;
    std::string path;
    Folder() {
        path = dir.path().toStdString() + "/Brevantix";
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
