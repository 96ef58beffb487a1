// The chart store reader's tile access used by the depth sampling.
#pragma once

struct BRVScene;

namespace scenovar {

//! The depth grid (257 x 257 int16) of the level-17 store tile at (column, row) and the tile's
//! origin in level-17 pixels, or null when the tile or its grid is missing.
const short* StoreDepthGrid(BRVScene* scene, int column, int row, double* originX, double* originY);

} // namespace scenovar
