// Shoreline tracing over one decoded tile raster, tile by tile as the shoreline export runs it:
// the input is the tile's palette (four entries of blue, green, red, flag) and its cells as runs
// (a byte of length - 1, then a byte of palette index; cells past the last run take index 0).
// The record is written into a tile file of a chart folder with the library's own encoder and
// merging writer, read back and traced; every segment is fetched with its water side.
// The scene before any Qt header: Qt's "slots" keyword would clash with its cache.
#include "scenovar/scene/BRVScene.h"

#include "fuzz_files.h"
#include "fuzz_target.h"
#include "scenovar/data/coordinates.h"
#include "scenovar/data/data_sources.h"
#include "scenovar/data/shoreline.h"
#include "scenovar/data/tile_codec.h"
#include "scenovar/data/tile_file.h"
#include "scenovar/scene/BRV3dCreateScene.h"
#include "support/tile_folder_builder.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kShoreLevel = 12; // the level of resolution 20: 400 m tiles of 256 cells
constexpr int64_t kShoreTileX0 = 401200, kShoreTileY0 = 6001200, kShoreTileSide = 400;

struct ShoreFolder {
    fuzz::TempFolder temp;
    std::string path = temp.Folder("Brevantix");
    std::vector<testsupport::TestGridLevel> levels = testsupport::BuilderLevels();
    int key = 0;
    double lat1 = 1e9, lat2 = -1e9, lon1 = 1e9, lon2 = -1e9;

    ShoreFolder() {
        scenovar::InitGlobalDefaults();
        fuzz::TempFolder::Write(path + "/setup.bin",
                                testsupport::SetupBytes(testsupport::kBuilderZone, {}, "mv", 3, 'A'));
        fuzz::TempFolder::Write(path + "/mvgrddef.bin", testsupport::GridDefBytes(levels, {}));
        std::vector<std::pair<int16_t, int16_t>> symbols;
        for (int16_t d = 0; d <= 100; ++d) symbols.push_back({d, 0});
        for (int16_t lo = 0; lo < 100; ++lo) symbols.push_back({lo, int16_t(lo + 1)});
        fuzz::TempFolder::Write(path + "/mvsymls2.bin", testsupport::SymbolListBytes(symbols));
        const testsupport::TestGridLevel& g = levels[kShoreLevel];
        key = static_cast<int>((kShoreTileY0 + 1 - g.originY) / g.tileHeight * g.tileColumns +
                               (kShoreTileX0 + 1 - g.originX) / g.tileWidth);
        // The area: the tile and 50 m around it.
        for (int64_t e : {kShoreTileX0 - 50, kShoreTileX0 + kShoreTileSide + 50})
            for (int64_t n : {kShoreTileY0 - 50, kShoreTileY0 + kShoreTileSide + 50}) {
                double lat, lon;
                scenovar::UtmToLatLon(double(n), double(e), testsupport::kBuilderZone, 1, &lat,
                                      &lon);
                lat1 = std::min(lat1, lat), lat2 = std::max(lat2, lat);
                lon1 = std::min(lon1, lon), lon2 = std::max(lon2, lon);
            }
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ShoreFolder folder;
    testsupport::Bytes record(scenovar::kTileRecordBytes, 0);
    size_t at = 0;
    for (; at < 16 && at < size; ++at) record[scenovar::kTileRecordPaletteOffset + at] = data[at];
    size_t cell = 0;
    for (; at + 1 < size && cell < scenovar::kTileCells; at += 2) {
        const size_t run = std::min<size_t>(size_t(data[at]) + 1, scenovar::kTileCells - cell);
        std::fill_n(record.begin() + scenovar::kTileRecordCellsOffset + cell, run, data[at + 1]);
        cell += run;
    }
    testsupport::Bytes payload;
    if (!scenovar::EncodeTilePayload(record.data(), record.size(), &payload)) std::abort();
    const int32_t id = folder.levels[kShoreLevel].levelId;
    const testsupport::Bytes stream = testsupport::Stored([&](CArchive& ar) {
        ar.WriteInt32(id);
        ar.WriteInt32(folder.key);
        ar.WriteInt32(static_cast<int32_t>(payload.size()));
        ar.Write(payload.data(), payload.size());
    });
    const std::string streamPath = folder.path + "/stream.tmp";
    fuzz::TempFolder::Write(streamPath, stream);
    const std::string tiles = scenovar::TileFileName((folder.path + "/").c_str(), "mv", id, 'A');
    std::remove(tiles.c_str());
    if (!scenovar::MergeGridTilesIntoFile(tiles, streamPath, id, 1)) std::abort();

    scenovar::Sources() = scenovar::DataSourceTable{};
    scenovar::ShorelineControl(nullptr, 2);
    if (scenovar::AddChartSource(folder.path.c_str(), 1) != scenovar::kAddOk) std::abort();
    BRVScene scene;
    scene.currentSource = 0;
    scenovar::OpenSceneSource(&scene);
    const int prepared = scenovar::PrepareShoreTiling(&scene, 20, folder.lat1, folder.lat2,
                                                      folder.lon1, folder.lon2);
    if (prepared < 1) std::abort(); // the tile and its neighbours
    for (int t = 0; t < prepared; ++t) {
        const int segments = scenovar::ExtractShoreFromTile(&scene);
        if (segments < 0 || segments > scenovar::kMaxShoreSegments) std::abort();
        for (int i = 0; i < segments; ++i) {
            int count = -1, side = 0;
            BRVLLPoint* p = scenovar::GetTileShoreSegment(&scene, i, &count, &side);
            if (!p || count < 1 || (side != 1 && side != -1)) std::abort();
            std::free(p);
        }
        int count = -1;
        if (scenovar::GetTileShoreSegment(&scene, segments, &count, nullptr) || count != 0)
            std::abort();
    }
    if (scenovar::ExtractShoreFromTile(&scene) != 0) std::abort(); // no tile is left
    scenovar::Sources() = scenovar::DataSourceTable{};
    return 0;
}
