// Gridding primitives of the map engine: rasterising the track into the work grid, bridging
// gaps up to the interpolation limit, and marking the area the extrapolation may fill.
// They work on explicit grids so that a map job can run them on grids of its own.
#pragma once

#include "engine/active_window.h"
#include "engine/map_grid.h"

#include <atomic>
#include <vector>

namespace gridding {

//! Gap limits of AddExtraPoints for an `IntRange` setting: along a row or column in cells, and
//! along a diagonal in diagonal steps.
struct InterpolationLimits {
    int axis;
    int diagonal;
};

//! The limits of `IntRange` 0..4; any other value counts as 0.
InterpolationLimits InterpolationLimitsFor(int fillLimitSetting);

//! Writes the line from cell (i0, j0) with depth d0 to cell (i1, j1) with depth d1 (metres) into
//! `work` in centimetres, depth interpolated along it. The end cell is not written (the next
//! segment starts there); cells outside the grid are skipped.
void RasterizeSegment(CMapGrid& work, int i0, int j0, double d0, int i1, int j1, double d1);

//! For every empty 3 x 3 block of `work` inside `window`, interpolates across the gap along rows,
//! columns and both diagonals and writes one value into the block's centre cell of `depth`.
//! Writes 0.07 .. 0.30 into `progress` (when given) at the start of each block row. `walkSteps`
//! (when given) holds the walks' step table instead of a list of the call's own, so a caller
//! that runs map after map keeps its pages.
void AddExtraPoints(const CMapGrid& work, CMapGrid& depth, const ActiveWindow& window,
                    int fillLimitSetting, std::atomic<double>* progress,
                    std::vector<int16_t>* walkSteps = nullptr);

//! Moves the values AddExtraPoints wrote into `depth` over `window` (its block centres) into
//! `work`, leaving -1 behind. The rest of `depth` over the window must be empty: only the
//! block centres are visited.
void MoveExtraPointsIntoWork(CMapGrid& depth, CMapGrid& work, const ActiveWindow& window);

//! Marks the extrapolation area in `depth` over `window`: a cell that held -1 stays -1 when
//! `work` has data within `radius` cells (square), else becomes 1; cells where `work` is not -1
//! become 1. Row 0 of `depth` is -1 over the window's columns afterwards.
void BuildExtrapolationMask(const CMapGrid& work, CMapGrid& depth, const ActiveWindow& window,
                            int radius);

} // namespace gridding
