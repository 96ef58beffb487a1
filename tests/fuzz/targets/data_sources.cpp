// A tile folder and a chart store as the renderer registers them through its C interface: the
// setup file, the grid definitions, the tile index files the coverage box is taken from, and the
// chart store's marker file; then the grid level choice and the index of every level.
//
// Parts of the input (fuzz_files.h): setup.bin, the grid definition file, the tile index file
// (written for the levels the coverage reads), bvinit.bin.
// The scene before any Qt header: Qt's "slots" keyword would clash with its cache.
#include "scenovar/scene/BRVScene.h"

#include "fuzz_files.h"
#include "fuzz_target.h"
#include "scenovar/data/data_sources.h"
#include "scenovar/data/tile_file.h"
#include "scenovar/data/tile_index.h"
#include "scenovar/scene/scenovar.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// The level id of record k of a grid definition file, read as the reader does; 0 if absent.
int32_t LevelIdAt(std::span<const uint8_t> grid, int k) {
    const size_t at = 4 + size_t(k) * scenovar::kGridDefRecordBytes;
    if (grid.size() < at + 4) return 0;
    int32_t id;
    std::memcpy(&id, grid.data() + at, 4);
    return id;
}

void CheckSource(const scenovar::BRVDataSource& s) {
    if (s.levelCount < 0 || s.levelCount > scenovar::kMaxGridLevels) std::abort();
    if (s.folder[sizeof s.folder - 1] != '\0' || s.prefix[sizeof s.prefix - 1] != '\0' ||
        s.name[sizeof s.name - 1] != '\0')
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::TempFolder folder;
    static const std::string tiles = folder.Folder("chart/Brevantix");
    static const std::string store = folder.Folder("store");
    const auto parts = fuzz::SplitParts(data, size, 4);
    const std::span<const uint8_t> none;
    const std::span<const uint8_t> setup = parts[0];
    const std::span<const uint8_t> grid = parts.size() > 1 ? parts[1] : none;
    const std::span<const uint8_t> index = parts.size() > 2 ? parts[2] : none;
    const std::span<const uint8_t> marker = parts.size() > 3 ? parts[3] : none;

    // The grid file's name takes the setup's two-letter prefix (up to a zero byte).
    std::string prefix;
    for (size_t i = 8; i < 10 && i < setup.size() && setup[i] != 0; ++i)
        prefix += static_cast<char>(setup[i]);
    const bool namable = prefix.find('/') == std::string::npos;
    fuzz::TempFolder::Write(tiles + "/setup.bin", setup);
    if (namable) {
        fuzz::TempFolder::Write(tiles + "/" + prefix + "grddef.bin", grid);
        // The coverage reads the index files of levels 4 to 10.
        for (int k = 4; k <= 10; ++k) {
            const int32_t id = LevelIdAt(grid, k);
            if (id != 0)
                fuzz::TempFolder::Write(
                    scenovar::TileIndexFileName((tiles + "/").c_str(), prefix.c_str(), id), index);
        }
    }
    fuzz::TempFolder::Write(store + "/bvinit.bin", marker);

    scenovar::Sources() = scenovar::DataSourceTable{};
    std::string path = tiles, storePath = store;
    // Twice: the second entry (the fine coverage flag) takes the coverage of source 1.
    const int first = BRV3dlibAddDataSource(path.data(), 1);
    const int second = BRV3dlibAddDataSource(path.data(), -99);
    const int third = BRV3dlibAddDataSource(storePath.data(), 0);
    for (int r : {first, second, third})
        if (r < 0 || r > 2) std::abort();
    if (second == 0 && first != 0) std::abort(); // the same files cannot read twice apart

    scenovar::DataSourceTable& table = scenovar::Sources();
    if (table.count < 0 || table.count > 3) std::abort();
    for (const scenovar::BRVDataSource& s : table.sources) CheckSource(s);

    for (int source = 0; source < 3; ++source) {
        BRVScene scene;
        scene.currentSource = source;
        scenovar::OpenSceneSource(&scene);
        BRV3dlibGetMetricEncodedFlag(&scene);
        BRV3dlibIsISRCompatible(&scene);
        const double point[2] = {11.9, 57.7};
        scenovar::IsInSourceBounds(source, point);
        for (double scale : {0.0, 1.0, 50.0, 1e9}) {
            const int level = scenovar::GridLevelForScale(source, scale);
            if (level < 0 || level >= scenovar::kMaxGridLevels) std::abort();
            scenovar::NearestGridScale(source, scale);
        }
        std::vector<int32_t> rects;
        int last = -1;
        for (int level = -2; level < scenovar::kMaxGridLevels; ++level) {
            scenovar::SelectGridLevel(&scene, level);
            const int n = scenovar::LoadLevelTileIndex(&scene, level, &rects, &last);
            if (n < 0 || n > scenovar::kMaxTileIndexRecords || rects.size() != size_t(n) * 4)
                std::abort();
        }
    }
    std::string folderName = tiles + "/";
    BRV3dlibIsChipISRCompatible(folderName.data());
    // Re-opens the tile folders, then drops all but the first.
    if (BRV3dlibRemoveDataSource(2) != 1 || BRV3dlibRemoveDataSource(11) != 1) std::abort();
    for (const scenovar::BRVDataSource& s : table.sources) CheckSource(s);
    if (table.count > 1) std::abort();
    scenovar::Sources() = scenovar::DataSourceTable{};
    return 0;
}
