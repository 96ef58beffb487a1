// The chart-card depth store: a 2001 x 2001 grid in centimetres stored into a copy of a prepared
// UTM tile folder (levels 14 .. 8), against encoding the same tiles alone.
#include "scenovar/data/chart_card_store.h"
#include "scenovar/data/coordinates.h"
#include "scenovar/data/data_sources.h"
#include "scenovar/data/tile_encoders.h"
#include "scenovar/data/tile_file.h"
#include "scenovar/scene/BRVScene.h"

#include "platform/archive.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <array>
#include <functional>
#include <tuple>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

// Compares storing a whole depth grid into a tile folder with encoding the same area's tiles
// alone, so the difference shows what streams, merges and index files cost. `Setup` writes a fresh
// folder into a temporary directory and makes it the only entry of the global source table, so
// just one `Setup` may live at a time. The encoding benchmark still needs one full store first,
// because that store fills the context the encoder works from.
constexpr int kGrid = 2001;
constexpr int32_t kOriginX = 400000, kOriginY = 6000000, kExtent = 102400;

void WriteFile(const std::string& path, const std::function<void(CArchive&)>& write) {
    std::vector<uint8_t> bytes;
    CArchive ar(bytes, CArchive::store);
    write(ar);
    // Closed before the bytes are used, so that the archive has finished with the vector.
    ar.Close();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// A prepared folder: setup, 16 levels (ids 163,840 halving, tiles 10 x id metres), the markers,
// and a symbol list of contours 0 .. 400 and bands of the widths the depth tables use.
void WritePreparedFolder(const std::string& dir) {
    std::filesystem::create_directories(dir);
    WriteFile(dir + "/setup.bin", [](CArchive& ar) {
        ar.WriteInt32(33);
        ar.WriteInt32(3);
        ar.Write("mv", 2);
        ar.WriteUInt8('A');
        ar.WriteUInt8(0);
        // Exactly ten characters; with the two zeros the set-up record is 24 bytes long.
        ar.Write("BENCHCARD1", 10);
        ar.WriteZeros(2);
    });
    WriteFile(dir + "/mvgrddef.bin", [](CArchive& ar) {
        ar.WriteUInt32(16);
        for (int k = 0; k < 16; ++k) {
            // Level 8 has id 640, tiles of 6,400 m and 16 columns; level 14 has id 10, tiles of
            // 100 m and 1,024 columns.
            const int32_t id = 163840 >> k, tile = 10 * id;
            for (int32_t v : {id, kOriginX, kOriginY, kOriginX + kExtent, kOriginY + kExtent, tile,
                              tile, (kExtent + tile - 1) / tile, (kExtent + tile - 1) / tile})
                ar.WriteInt32(v);
            ar.WriteDouble(1000.0 / (k + 1));
        }
        // The marker follows the sixteenth definition directly.
        ar.WriteUInt32(scenovar::kMarkerIsotrace);
    });
    WriteFile(dir + "/mvsymls2.bin", [](CArchive& ar) {
        std::vector<std::pair<int16_t, int16_t>> list;
        // A contour is stored as its depth paired with 0, a band as its lower and upper limit.
        for (int16_t d = 0; d <= 400; ++d) list.push_back({d, 0});
        for (int w : {1, 3, 4, 5, 8, 10, 12, 20})
            for (int lo = 0; lo <= 400; lo += w) list.push_back({int16_t(lo), int16_t(lo + w)});
        ar.WriteInt16(0);
        // Writes the first and the last index, not a count: 401 contours and 864 bands make 1,265
        // entries, so this is 1264.
        ar.WriteInt16(static_cast<int16_t>(list.size() - 1));
        for (auto [a, b] : list) {
            ar.WriteInt16(a);
            ar.WriteInt16(b);
        }
    });
}

// A lake bowl of up to 18 m with a little relief, land around it.
struct ScenovarCardStoreLake {
    // One block of about four million ints. `rows` points into it, so the vector must not be
    // resized, and a copy of this object would still point at the original's cells.
    std::vector<int> cells = std::vector<int>(size_t(kGrid) * kGrid);
    std::vector<int*> rows;
    ScenovarCardStoreLake() {
        for (int a = 0; a < kGrid; ++a) {
            rows.push_back(cells.data() + size_t(a) * kGrid);
            for (int b = 0; b < kGrid; ++b) {
                const double r = std::hypot(a - 1000.0, b - 1000.0) / 950.0;
                const double d = (1 - r * r) * 1800 + 40 * std::sin(a * 0.01) * std::cos(b * 0.013);
                // Outside the 950-cell radius the value is -50. Inside it is at least 1, because
                // near the shore the relief can take off more than the bowl still has; without the
                // floor, water cells there could turn zero or negative.
                cells[size_t(a) * kGrid + b] = r >= 1 ? -50 : static_cast<int>(std::max(d, 1.0));
            }
        }
    }
};

// Folder, source table entry and scene for one benchmark. `tmp` is declared first and so destroyed
// last: the source table is emptied and the scene gone before the directory is deleted.
struct Setup {
    QTemporaryDir tmp;
    std::string dir;
    BRVScene scene;
    double lat = 0, lon = 0;
    Setup() {
        dir = tmp.path().toStdString() + "/Brevantix";
        WritePreparedFolder(dir);
        // Emptied first, so that the folder added next has the index 0 that `currentSource`
        // selects.
        scenovar::Sources() = scenovar::DataSourceTable{};
        scenovar::AddChartSource(dir.c_str(), 1);
        scene.currentSource = 0;
        scene.baseZone = 33;
        scene.hemisphere = 1;
        // A point 30 km inside the extent on both axes, so a grid of about 2 km there stays far
        // from the edges. The conversion overwrites the array: easting and northing go in,
        // longitude and latitude come out, in that order.
        double p[2] = {kOriginX + 30000.0, kOriginY + 30000.0};
        scenovar::BaseToGeoInPlace(33, 1, p);
        lon = p[0], lat = p[1];
    }
    ~Setup() { scenovar::Sources() = scenovar::DataSourceTable{}; }
    // Puts the folder back to its prepared state by deleting everything but the three files
    // `WritePreparedFolder` makes.
    void RemoveTiles() {
        for (const auto& e : std::filesystem::directory_iterator(dir)) {
            const std::string name = e.path().filename().string();
            if (name != "setup.bin" && name != "mvgrddef.bin" && name != "mvsymls2.bin")
                std::filesystem::remove(e.path());
        }
    }
};

void BM_StoreDepthGrid2001(benchmark::State& state) {
    ScenovarCardStoreLake lake;
    Setup s;
    std::string folder = s.dir;
    int64_t tiles = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Each store must start without tiles, otherwise later iterations would merge into the
        // results of the first. The clock stands still meanwhile.
        s.RemoveTiles();
        state.ResumeTiming();
        const int r =
            scenovar::WriteDepthGridTiles(&s.scene, kGrid, lake.rows.data(), s.lat, s.lon, 0, kGrid,
                                          0, kGrid, 0, 0.0328083f, folder.c_str(), nullptr, 3, 0);
        if (r != 0) state.SkipWithError("store failed");
        state.PauseTiming();
        // Reset each time, so the counter holds the tiles of one store and not a running sum.
        tiles = 0;
        for (int k = 8; k <= 14; ++k) {
            // Tiles written: every tile file's record count.
            const std::string f = s.dir + "/mv" + std::to_string(163840 >> k) + "A.bin";
            std::ifstream in(f, std::ios::binary | std::ios::ate);
            const auto size = static_cast<int64_t>(in.tellg());
            // A file that did not open reports -1 here, so levels without a tile file are passed
            // over as well.
            if (size < 24) continue;
            // The record count is read from the file's last four bytes.
            in.seekg(size - 4);
            int32_t count = 0;
            in.read(reinterpret_cast<char*>(&count), 4);
            tiles += count;
        }
        state.ResumeTiming();
    }
    state.counters["tiles"] = double(tiles);
    // The library divides a rate counter by the elapsed time, so the tiles of one store are first
    // multiplied by the number of iterations.
    state.counters["tiles_per_s"] =
        benchmark::Counter(double(tiles) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StoreDepthGrid2001)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same tiles encoded without streams, merges or index files.
void BM_EncodeDepthGrid2001TilesOnly(benchmark::State& state) {
    ScenovarCardStoreLake lake;
    Setup s;
    std::string folder = s.dir;
    // One store places the grid and fills the write context; the tile lists are taken after.
    scenovar::WriteDepthGridTiles(&s.scene, kGrid, lake.rows.data(), s.lat, s.lon, 0, kGrid, 0,
                                  kGrid, 0, 0.0328083f, folder.c_str(), nullptr, 3, 0);
    s.RemoveTiles();
    scenovar::GridPlacement placement;
    // Takes the same zone, position and index ranges as the store above, so the boxes below cover
    // the same ground.
    scenovar::PlaceGrid(33, 1, kGrid, 1.0, s.lat, s.lon, 0, kGrid, 0, kGrid, &placement);
    std::vector<std::tuple<int, int, std::array<int64_t, 4>>> work;
    for (int level = 14; level >= 8; --level) {
        double b[4];
        // The last two arguments change with the level: 1 and 3 at level 14, 4 and 3 at level 11,
        // 0 and 0 from level 10 down.
        scenovar::WidenBox(placement.box, 25, level >= 11 ? 15 - level : 0, level >= 11 ? 3 : 0, b);
        // Has to come before the tile listing and the bounds, which read the scene's selected
        // level.
        scenovar::SelectGridLevel(&s.scene, level);
        for (auto [key, wrap] : scenovar::ListBoxTiles(&s.scene, b)) {
            std::array<int64_t, 4> box;
            scenovar::TileBounds(s.scene.level, key, wrap, box.data());
            // Each entry keeps its own copy of the bounds, so the listing stays out of the timed
            // loop.
            work.emplace_back(level, key, box);
        }
    }
    // One buffer serves all tiles.
    std::vector<uint8_t> payload;
    for (auto _ : state) {
        for (const auto& [level, key, box] : work) {
            // The list mixes seven levels, so the scene is set to the tile's own level before each
            // encoding; that cost is timed too.
            scenovar::SelectGridLevel(&s.scene, level);
            benchmark::DoNotOptimize(
                scenovar::EncodeDepthTile(&s.scene, level, key, box.data(), &payload));
        }
    }
    // Counts the tiles listed, whatever the encoder returns for them.
    state.counters["tiles"] = double(work.size());
}
BENCHMARK(BM_EncodeDepthGrid2001TilesOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
