// The chart store's per-scene tile cache (512 decoded tiles, the least recently used replaced),
// the depth grid look-up of the depth sampling, and the per-frame tile choice of every mode.
#pragma once

#include "scenovar/data/store_reader.h"

#include <atomic>
#include <memory>
#include <string>

struct BRVScene;

namespace scenovar {

constexpr int kStoreCacheTiles = 512;

//! One tile of the store cache.
struct StoreTile {
    int level = 0;
    uint32_t column = 0, row = 0;
    std::string quadkey;
    uint32_t stamp = 0;
    double originX = 0, originY = 0; // column x 256, row x 256 at the tile's level
    double latitude = 0, longitude = 0, resolution = 0;
    bool present = false; // false: absent or damaged, nothing is drawn there
    StoreTileData data;
};

//! The store tile cache of a scene.
struct StoreTileCache {
    std::vector<std::unique_ptr<StoreTile>> tiles;
    uint32_t counter = 0;
    std::string lake; // store folder and lake id the tiles came from
    std::vector<const StoreTile*> frame; // the last 3D frame's tiles (the water surface's)
};

//! Tiles decoded since the process started (benchmarks and tests read it).
extern std::atomic<uint64_t> g_storeTilesDecoded;

//! The folder of the current chart store's lake ("store/lakeid"), empty when there is none.
std::string CurrentStoreLakeFolder();

//! The cached tile (level, column, row), decoded first when it is not cached; null when the
//! scene keeps no store cache (a legacy scene) or the level is above 100. A tile that could not
//! be read is cached empty (`present` false).
const StoreTile* PrepareStoreTile(BRVScene* scene, int level, uint32_t column, uint32_t row);
//! The store level of a 2D frame: from level 18 coarser while the base units per pixel exceed
//! 2^(20 - level) (not below level 1), one level finer again when below 18, less the scene's
//! resolution - 1 (kept within 0 .. 20).
int StoreLevelForView(double unitsPerPixel, int resolution);
//! The store tiles of a 2D (mode 0) frame: the tiles of the view's level whose corner falls
//! inside the viewport through the scene's view transform, or which straddle the viewport, each
//! once. Needs the scene's view transforms; the count of tiles listed (at most 256).
int PrepareStoreFrameTiles(BRVScene* scene, std::vector<const StoreTile*>* list);
//! The store tiles of a 3D (mode 1) frame: a march from the camera along its heading and the
//! headings 10 to 50 degrees either side, starting at level 18 with steps of a quarter tile;
//! after every four steps the step doubles and the level falls by one. Each tile once.
int PrepareStore3dFrameTiles(BRVScene* scene, double heading, std::vector<const StoreTile*>* list);
//! Frees every cached tile of the scene, and the cache.
void FreeStoreTiles(BRVScene* scene);

//! The depth grid (257 x 257 int16) of the level-17 store tile at (column, row) and the tile's
//! origin in level-17 pixels, or null when the tile or its grid is missing.
const short* StoreDepthGrid(BRVScene* scene, int column, int row, double* originX, double* originY);

} // namespace scenovar

#include "scenovar/data/frame_tiles.h"

#include <vector>

namespace scenovar {

//! One tile of a legacy 2D frame as the drawing takes it.
struct LegacyDrawEntry {
    int level = 0;     // the tile's grid level + 100, the mark of a legacy tile
    int waterMark = 0; // -2 for a legacy tile
    int key = -1;
    int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0; // bounds in base coordinates
    double cellSize = 0.0;
    unsigned texture = 0;     // GL texture name, 0 when none
    double scaleFactor = 0.0; // written by the drawing: cell size / base units per pixel
};

//! Prepares the tiles of one frame of a legacy 2D scene (mode 4) into `list`: the view tiles of
//! the scene's view size, camera, scale, resolution and drawing options. The count, or -1 when
//! the preparation failed (a source removal aborted it). Without `textures` nothing GL is made
//! (the pass of the shoreline gathering). Other modes prepare nothing here.
int PrepareFrameTiles(BRVScene* scene, std::vector<LegacyDrawEntry>* list, bool textures = true);

} // namespace scenovar
