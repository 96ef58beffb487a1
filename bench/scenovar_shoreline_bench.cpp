// Shoreline extraction tile by tile, as the map worker runs it while an area loads: the largest
// area (2,048 prepared tiles of 400 m) where every tile holds a long winding coast, half of it
// land, with the shoreline colour along it and a few islands. Each extraction reads and decodes
// its tile and traces all its land cells; reading the segments back is included. Target: within
// 1 ms a tile on one core, so the largest area costs about 2 s of a map job.
// Before any Qt header: the scene has a member named like a Qt keyword.
#include "scenovar/scene/BRVScene.h"

#include "platform/archive.h"
#include "scenovar/data/coordinates.h"
#include "scenovar/data/data_sources.h"
#include "scenovar/data/shoreline.h"
#include "scenovar/data/tile_codec.h"
#include "scenovar/data/tile_encoders.h"
#include "scenovar/data/tile_file.h"
#include "scenovar/scene/scenovar.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>
#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace scenovar;

constexpr int kZone = 33;
constexpr int32_t kScenovarShorelineOriginX = 400000, kScenovarShorelineOriginY = 6000000,
                  kScenovarShorelineExtent = 102400;
constexpr int kLevel = 12; // resolution 20: tiles of 400 m, 256 to a row
constexpr int kColumns = 64, kRows = 32;
constexpr int kVariants = 8;

void ShorelineWriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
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

// A coast winding across the tile: land south of it, the shoreline colour on it, depth bands
// north of it and a few islands off it.
std::vector<uint8_t> CoastPayload(int variant) {
    std::vector<uint32_t> cells(256 * 256);
    const double phase = variant * 0.7;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const double coast = 128 + 50 * std::sin(x / 23.0 + phase) + 12 * std::sin(x / 5.0);
            uint32_t v;
            if (y < coast - 1)
                v = SymbolCode(0); // land
            else if (y < coast + 1)
                v = 0x00FB8000u; // shoreline colour
            else
                v = SymbolCode(1 + static_cast<int>((y - coast) / 8) % 60);
            for (int i = 0; i < 4; ++i) {
                const double cx = 40 + 55 * i, cy = 220 - 10 * ((i + variant) % 3);
                if (std::hypot(x - cx, y - cy) < 9 + 3 * std::sin(x * 0.9 + y * 0.4))
                    v = SymbolCode(0);
            }
            cells[y * 256 + x] = v;
        }
    std::vector<uint8_t> record(kTileRecordBytes), payload;
    BuildTileRecord(GridWrite(), cells.data(), record.data());
    EncodeTilePayload(record.data(), record.size(), &payload);
    return payload;
}

struct CoastFolder {
    QTemporaryDir dir;
    std::string path;
    BRVScene scene;
    double lat1 = 0, lat2 = 0, lon1 = 0, lon2 = 0;
    bool ok = false;

    CoastFolder() {
        path = dir.path().toStdString() + "/Brevantix";
        QDir().mkpath(QString::fromStdString(path));
        ShorelineWriteFile(path + "/setup.bin", Stored([](CArchive& ar) {
                               ar.WriteInt32(kZone);
                               ar.WriteInt32(3);
                               ar.Write("mv", 2);
                               ar.WriteUInt8('A');
                               ar.WriteUInt8(0);
                               ar.Write("SHORECHART", 10);
                               ar.WriteZeros(2);
                           }));
        ShorelineWriteFile(path + "/mvgrddef.bin", Stored([](CArchive& ar) {
                               ar.WriteUInt32(16);
                               for (int k = 0; k < 16; ++k) {
                                   const int32_t id = 163840 >> k, side = 10 * id;
                                   const int32_t n = (kScenovarShorelineExtent + side - 1) / side;
                                   for (int32_t v :
                                        {id, kScenovarShorelineOriginX, kScenovarShorelineOriginY,
                                         kScenovarShorelineOriginX + kScenovarShorelineExtent,
                                         kScenovarShorelineOriginY + kScenovarShorelineExtent, side,
                                         side, n, n})
                                       ar.WriteInt32(v);
                                   ar.WriteDouble(1000.0 / (k + 1));
                               }
                           }));
        ShorelineWriteFile(path + "/mvsymls2.bin", Stored([](CArchive& ar) {
                               ar.WriteInt16(0);
                               ar.WriteInt16(100);
                               for (int16_t d = 0; d <= 100; ++d) {
                                   ar.WriteInt16(d);
                                   ar.WriteInt16(0);
                               }
                           }));
        std::vector<std::vector<uint8_t>> payloads;
        for (int v = 0; v < kVariants; ++v) payloads.push_back(CoastPayload(v));
        const int32_t id = 163840 >> kLevel;
        const std::vector<uint8_t> stream = Stored([&](CArchive& ar) {
            for (int row = 0; row < kRows; ++row)
                for (int col = 0; col < kColumns; ++col) {
                    const std::vector<uint8_t>& p = payloads[(row * 3 + col) % kVariants];
                    ar.WriteInt32(id);
                    ar.WriteInt32((row + 10) * 256 + col + 10);
                    ar.WriteInt32(static_cast<int32_t>(p.size()));
                    ar.Write(p.data(), p.size());
                }
        });
        const std::string streamPath = dir.path().toStdString() + "/stream.tmp";
        ShorelineWriteFile(streamPath, stream);
        if (!MergeGridTilesIntoFile(TileFileName((path + "/").c_str(), "mv", id, 'A'), streamPath,
                                    id, kRows * kColumns))
            return;
        Sources() = DataSourceTable{};
        if (AddChartSource(path.c_str(), 1) != kAddOk) return;
        scene.currentSource = 0;
        OpenSceneSource(&scene);
        // The area of those tiles, 100 m inside their outer edges.
        const double e0 = kScenovarShorelineOriginX + 10 * 400 + 100,
                     n0 = kScenovarShorelineOriginY + 10 * 400 + 100;
        const double e1 = e0 + kColumns * 400 - 200, n1 = n0 + kRows * 400 - 200;
        double lat, lon;
        lat1 = lon1 = 1e9;
        lat2 = lon2 = -1e9;
        for (double e : {e0, e1})
            for (double n : {n0, n1}) {
                UtmToLatLon(n, e, kZone, 1, &lat, &lon);
                lat1 = std::min(lat1, lat), lat2 = std::max(lat2, lat);
                lon1 = std::min(lon1, lon), lon2 = std::max(lon2, lon);
            }
        ok = true;
    }
    ~CoastFolder() { Sources() = DataSourceTable{}; }
};

void BM_ShorelineExtractLargestArea(benchmark::State& state) {
    static CoastFolder folder;
    if (!folder.ok) {
        state.SkipWithError("could not write the coast folder");
        return;
    }
    void* scene = &folder.scene;
    long tiles = 0, segments = 0, points = 0;
    for (auto _ : state) {
        const int n =
            BRV3dlibPrepareSLTiling(scene, 20, folder.lat1, folder.lat2, folder.lon1, folder.lon2);
        if (n != kMaxPreparedShoreTiles) {
            state.SkipWithError("the area did not prepare 2,048 tiles");
            return;
        }
        for (int t = 0; t < n; ++t) {
            const int k = BRV3dlibExtractSLDataFromTile(scene);
            for (int i = 0; i < k; ++i) {
                int count = 0, side = 0;
                BRVLLPoint* p = BRV3dlibGetShoreSegmentFromTile(scene, i, &count, &side);
                points += count;
                BRV3dlibFree(p);
            }
            segments += k;
        }
        tiles += n;
    }
    // CPU time per tile (the benchmark's time is the whole area of 2,048 tiles).
    state.counters["per_tile"] = benchmark::Counter(
        static_cast<double>(tiles), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["segments_per_tile"] = tiles ? double(segments) / tiles : 0.0;
    state.counters["points_per_tile"] = tiles ? double(points) / tiles : 0.0;
}
BENCHMARK(BM_ShorelineExtractLargestArea)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
