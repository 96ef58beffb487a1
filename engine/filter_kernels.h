// Filter kernels of the map engine: local plane fits and means that smooth data cells, plane
// fits that fill empty cells surrounded by data, and distance-weighted means.
//
// Every kernel reads a source grid (the work grid) and writes a target grid over a window of
// rows [firstRow, rowEnd) and columns [firstCol, colEnd); windows are cut to the grid. A
// neighbour of cell (i, j) is cell (i + a, j + b) inside the grid, a data neighbour when it holds
// 0 or more. The fits use 32-bit sums and a fixed elimination order, so a map comes out the
// same to the integer every time. Source and target must be different grids, except for
// WeightedFillInPlace. Kernels given a progress pointer write their sub-range of the map job's
// progress into it at the start of each row.
#pragma once

#include "engine/active_window.h"
#include "engine/map_grid.h"
#include "engine/smoothing_weights.h"

#include <atomic>

namespace filterkernels {

//! Largest half width of a fit window (13 x 13 cells).
constexpr int MAX_FIT_RADIUS = 6;

//! Smooths every data cell of `work` in the window into `target` with the mean rule or the plane
//! fit over the half width `radius` (the view's smoothing radius, 2 or 3). Progress 0.90..0.95.
void SmoothWindowFit(const CMapGrid& work, CMapGrid& target, const ActiveWindow& window, int radius,
                     std::atomic<double>* progress);

//! As SmoothWindowFit, blended into `depth` around the centre cell (ci, cj) of a local window of
//! half size `halfSize`: full value inside, a blend over its outer four cells, and empty cells
//! filled only farther than `radius` inside its edge.
void SmoothWindowFitLocal(const CMapGrid& work, CMapGrid& depth, const ActiveWindow& window, int ci,
                          int cj, int halfSize, int radius);

//! As SmoothWindowFit, but a shallow (below 20 cm) data cell beside an empty cell keeps its raw
//! value: the shoreline keeps its depths. Progress 0.90..0.95.
void SmoothWindowFitKeepEdges(const CMapGrid& work, CMapGrid& depth, const ActiveWindow& window,
                              int radius, std::atomic<double>* progress);

//! Every cell with data in at least 4 of its five parts (four quadrants and the centre; half
//! width 4) gets the plane fit, negative as 0; other cells get the work cell. Progress 0.30..0.60.
void PlaneFill4(const CMapGrid& work, CMapGrid& depth, const ActiveWindow& window,
                std::atomic<double>* progress);

//! As PlaneFill4 with half width 6. Progress 0.50..0.80.
void PlaneFill6(const CMapGrid& work, CMapGrid& depth, const ActiveWindow& window,
                std::atomic<double>* progress);

//! As PlaneFill4, needing only 3 of the 5 flags, and writing nothing where they are missing.
void PlaneFill4Loose(const CMapGrid& work, CMapGrid& depth, const ActiveWindow& window);

//! Every cell with data in its centre or in 3 of its 4 quadrants (half width 5) gets the mean of
//! its data neighbours weighted by distance; other cells are not written. Progress 0.30..0.60.
void WeightedFill(const CMapGrid& work, CMapGrid& depth, const ActiveWindow& window,
                  SmoothWeightsView weights, std::atomic<double>* progress);

//! As WeightedFill, needing 2 of the 4 quadrants, writing into `work` itself row after row, so
//! later cells see the values written before them. Progress 0.30..0.60.
void WeightedFillInPlace(CMapGrid& work, const ActiveWindow& window, SmoothWeightsView weights,
                         std::atomic<double>* progress);

} // namespace filterkernels
