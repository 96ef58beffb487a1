// The chart store reader's tile access used by the depth sampling.
#pragma once

struct BRVScene;

namespace scenovar {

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
