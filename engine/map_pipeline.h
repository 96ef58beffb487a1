// The gridding job's stages between the point list and the finished depth grid, and the filter
// job that corrects a finished grid for the sounder's beam. Pure functions over explicit grids,
// so a map job runs them on grids of its own.
//
// Grid cells are 1 m; cell [r][c] has its centre at ((r - h) x 10, (c - h) x 10) dm from the
// map centre, h = (N - 1) / 2. A point (x, y) in decimetres lies in cell ((x + 10h + 5) / 10,
// (y + 10h + 5) / 10), division truncating toward zero.
#pragma once

#include "app/records.h"
#include "engine/active_window.h"
#include "engine/map_grid.h"
#include "engine/smoothing_weights.h"
#include "engine/sounding_gathering.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

namespace mapgen {

//! The settings the stages read.
struct PipelineSettings {
    int interpLimit = 0;  //!< IntRange (m_genSet.m_fillLimitSetting)
    int smoothFast = 1;   //!< SmoothFast
    int extrapRange = 2;  //!< ExtrapRange
    int useShoreLine = 1; //!< UseShoreLine
    int smoothRadius = 2; //!< radius of the smoothing fits that goes with the weight table
    int margin = 30;      //!< the grid's margin (active-window clamp)
};

//! Square of the largest gap (dm^2) that the track rasterisation bridges, by IntRange.
int64_t GapLimit(int interpLimit);
//! Margin (dm) of the box in which shore lines enter the line map, by IntRange.
int LineBoxMargin(int interpLimit);
//! Square of the reach (dm^2) of the nearest point that lets the extrapolation fill a cell.
int ExtrapolationReach(int extrapRange);

//! The cell of a point, or nothing when it lies outside the grid.
std::optional<IntPoint> CellOf(IntPoint p, int n);

//! "Line Map": writes the track into `work` (a point followed by a gap of the limit or more
//! alone, others as segments), then, with `useShoreLine`, appends the shore lines inside the
//! point box to `points` and rasterises them (loops closed when unbroken). Marker lines are
//! skipped. `lineStarts` holds each line's first index and one past the last line.
void RasteriseTrack(gathering::PointList& points, CMapGrid& work, int interpLimit,
                    bool useShoreLine, const CBvDataLev1Array& lines, const CArray<int>& lineStarts,
                    const CKvrData& origin);

//! The points' bounding box in cells widened by 2, clamped to 0..N (inverted when empty).
ActiveWindow PointWindow(const gathering::PointList& points, int n);

//! The extrapolation's row-sweep lists (four as long as the point list), kept by a caller that
//! runs map after map so that their pages stay mapped.
struct SweepScratch {
    std::vector<int> list, pos, byX;
    std::vector<IntPoint> at; //!< the point at each list position
    std::vector<uint64_t> bits, dropBits;
    std::vector<uint16_t> blockFrom, blockEnd; //!< the blocks a column's candidates may reach
};

//! "ExtraPoints": gap points over `window` moved into `work` (`depth` empty there before), then
//! the edge fills where the window touches the grid's edge.
//! `walkSteps` as in gridding::AddExtraPoints.
void ExtraPoints(CMapGrid& work, CMapGrid& depth, const ActiveWindow& window,
                 const PipelineSettings& s, filterkernels::SmoothWeightsView weights,
                 std::atomic<double>* progress, std::vector<int16_t>* walkSteps = nullptr);

//! "Smoothing": the first smoothing over `window`; returns the active window (`window` widened
//! by 23). Afterwards `work` holds the smoothed map over the active window and `depth` is empty
//! there.
ActiveWindow Smoothing(CMapGrid& work, CMapGrid& depth, const ActiveWindow& window,
                       const PipelineSettings& s, filterkernels::SmoothWeightsView weights,
                       std::atomic<double>* progress, std::vector<int16_t>* walkSteps = nullptr);

//! "Extrap": fills the empty cells of `work` in the extrapolation area (-1 in `mask`) from the
//! points within 30 m where one lies within the reach. The row sweep keeps its lists in
//! `scratch` when given.
void ExtrapolateToShore(const gathering::PointList& points, const CMapGrid& mask, CMapGrid& work,
                        const ActiveWindow& window, const PipelineSettings& s,
                        filterkernels::SmoothWeightsView weights, std::atomic<double>* progress,
                        SweepScratch* scratch = nullptr);

//! Empties data cells of `depth` whose two neighbours along either axis are empty, `passes`
//! times over the window less its outer ring, in place.
void ThinLines(CMapGrid& depth, const ActiveWindow& window, int passes);

//! Second smoothing (from a copy of `depth` in `work`), IntRange + 1 thinning passes, then the
//! window fitted to the data and clamped to the margin.
void SecondSmoothing(CMapGrid& depth, CMapGrid& work, ActiveWindow& window,
                     const PipelineSettings& s, std::atomic<double>* progress);

//! Offset table of the filter job (cells -100..100 on both axes).
using ConeTable = std::array<std::array<int32_t, 201>, 201>;

//! The filter job: each data cell of the window becomes the largest of 0 and its neighbours
//! within the beam radius less their extra slant range, then the window is smoothed back into
//! `depth`. Without any data cell only `work` is reset (to -1) and false is returned.
bool ConeFilterGrid(CMapGrid& depth, CMapGrid& work, const ActiveWindow& window, int coneAngle,
                    int smoothRadius, ConeTable& table, std::atomic<double>* progress);

} // namespace mapgen
