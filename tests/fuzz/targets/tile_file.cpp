// A chart tile file as the renderer reads it through a scene's data source: the footer, the
// index tree and the record of a key, its payload decoded (LZO and the byte-run code); the same
// bytes as the contour-text file (20-byte footer); and the extent of the file's tiles that the
// index files are written from.
// The scene before any Qt header: Qt's "slots" keyword would clash with its cache.
#include "scenovar/scene/BRVScene.h"

#include "fuzz_files.h"
#include "fuzz_target.h"
#include "platform/archive.h"
#include "scenovar/data/data_sources.h"
#include "scenovar/data/tile_codec.h"
#include "scenovar/data/tile_cache.h"
#include "scenovar/data/tile_file.h"

#include <cstdlib>
#include <cstring>
#include <set>

namespace {

constexpr int kLevel = 1; // the level index whose files the input stands for
constexpr int32_t kLevelId = 640;

std::vector<uint8_t> SetupFile() {
    std::vector<uint8_t> out;
    CArchive ar(out, CArchive::store);
    ar.WriteInt32(33);
    ar.WriteInt32(3);
    ar.Write("mv", 2);
    ar.WriteUInt8('A');
    ar.WriteUInt8(0);
    ar.Write("TILES     ", 10);
    ar.WriteZeros(2);
    ar.Close();
    return out;
}

std::vector<uint8_t> GridFile() {
    std::vector<uint8_t> out;
    CArchive ar(out, CArchive::store);
    ar.WriteUInt32(2);
    for (int32_t id : {2 * kLevelId, kLevelId}) {
        const int32_t tile = 10 * id;
        for (int32_t v : {id, 400000, 6000000, 502400, 6102400, tile, tile, 102400 / tile + 1,
                          102400 / tile + 1})
            ar.WriteInt32(v);
        ar.WriteDouble(1000.0 / id);
    }
    ar.Close();
    return out;
}

// The keys of the first records of the data area (separator, key, length, payload).
std::set<int32_t> KeysIn(const uint8_t* data, size_t size) {
    std::set<int32_t> keys = {-1, 0, 1, 2, 5, 15, INT32_MAX};
    size_t pos = 0;
    for (int i = 0; i < 16 && pos + 16 <= size; ++i) {
        int32_t key, length;
        std::memcpy(&key, data + pos + 8, 4);
        std::memcpy(&length, data + pos + 12, 4);
        keys.insert(key);
        if (length < 0) break;
        pos += 16 + size_t(length);
    }
    return keys;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::TempFolder folder;
    static const std::string tiles = folder.Folder("chart/Brevantix");
    static const bool written = [] {
        fuzz::TempFolder::Write(tiles + "/setup.bin", SetupFile());
        fuzz::TempFolder::Write(tiles + "/mvgrddef.bin", GridFile());
        return true;
    }();
    (void)written;
    const std::span<const uint8_t> bytes(data, size);
    const std::string folderName = tiles + "/";
    const std::string tilePath = scenovar::TileFileName(folderName.c_str(), "mv", kLevelId, 'A');
    const std::string textPath = scenovar::ContourTextFileName(folderName.c_str(), "mv", 'A');
    fuzz::TempFolder::Write(tilePath, bytes);
    fuzz::TempFolder::Write(textPath, bytes);

    scenovar::Sources() = scenovar::DataSourceTable{};
    if (scenovar::AddChartSource(tiles.c_str(), 1) != scenovar::kAddOk) std::abort();
    BRVScene scene;
    scene.currentSource = 0;
    scene.baseZone = 33;
    scene.hemisphere = 1;

    const size_t recordRoom = scenovar::kTileCells + scenovar::kTileRecordExtraBytes;
    for (int32_t key : KeysIn(data, size)) {
        int status = -1;
        std::vector<uint8_t> record;
        if (scenovar::ReadChartTile(&scene, kLevel, key, &status, &record)) {
            if (status != 0 || record.empty() || record.size() > recordRoom) std::abort();
        } else if (!record.empty() || (status != 0 && status != 1)) {
            std::abort();
        }
        std::vector<uint8_t> payload;
        const int n = scenovar::ReadChartTileForMerge(&scene, kLevel, key, &status, &payload);
        if (n < 0 || size_t(n) != payload.size() || payload.size() > size) std::abort();
        const int t = scenovar::ReadContourTextRecord(&scene, kLevel, key, &payload);
        if (t < 0 || size_t(t) != payload.size() || payload.size() > size) std::abort();
    }
    const scenovar::CurrentGridLevel level =
        scenovar::LevelFromDef(scenovar::Sources().sources[0].levels[kLevel]);
    int32_t box[4];
    for (auto kind : {scenovar::TileFooterKind::grid, scenovar::TileFooterKind::records})
        if (scenovar::ComputeTileFileExtent(level, tilePath, kind, box) && box[0] != INT32_MAX &&
            (box[0] > box[2] || box[1] > box[3]))
            std::abort();
    scenovar::Sources() = scenovar::DataSourceTable{};
    return 0;
}
