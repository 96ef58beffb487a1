// Contour and shoreline tracing over the chart view's grids.
//
// A contour line runs through the centres of the cells that lie just below a level and touch, across
// a side, a cell at or above it; there is no interpolation. Each line is smoothed by a three-point
// average and optionally thinned by a corridor test. Shoreline mode traces the edge between cells
// with data and empty cells instead and joins the pieces.
//
// Two layers: the grid-level functions take the grid, the work grid, the frame and the levels
// explicitly; the view-level functions read them from a ContourViewState that the chart view fills
// from its members, so each of its tracing members is a single call.
#pragma once

#include "app/records.h"
#include "engine/active_window.h"
#include "engine/contour_line_set.h"
#include "engine/map_grid.h"

#include <cstdint>

namespace contours {

//! Work-grid value of a cell without a mark (or whose mark is used).
constexpr int32_t kNoMark = -10000;
//! Level code of every shoreline line and of every picked contour.
constexpr int kShorelineCode = 10;

//! The chart view's grids and settings that tracing, picking and labelling read. The view fills one
//! per call; the pointers refer to its members.
//! How a call leaves the view's one-shot force-depth flag; the view applies it under its lock.
enum class ForceDepthGrid {
    unchanged,
    cleared, //!< the trace honoured the flag
    set,     //!< the next trace is to use the depth grid
};

struct ContourViewState {
    const CMapGrid* depthGrid = nullptr;  //!< m_depthGrid (centimetres, negative = empty)
    const CMapGrid* activeGrid = nullptr; //!< m_activeGrid: the grid of the layer shown
    CMapGrid* workGrid = nullptr;         //!< m_workGrid: overwritten with the tracing marks
    int forceDepthGrid = 0;         //!< m_bottomType.m_forceDepthGrid: the next trace uses depths
    int displayLayer = 0;           //!< m_displayLayer: 0 depth, 1 hardness, 2 vegetation, 3 depth
    int contourIntervalSetting = 3; //!< m_genSet.m_contourIntervalSetting (profile ContourMode)
    int metricDepth = 1;            //!< m_metricDepth: 1 metres, 0 feet
    int maxDepth = 20;              //!< m_genSet.m_maxDepth: deep end of the depth colours
    int minDepth = 0;               //!< m_genSet.m_minDepth: shallow end of the depth colours
    int colorRangeMax = 100;        //!< m_bottomType.m_colorRangeMax (bottom-type layers)
    int colorRangeMin = 0;          //!< m_bottomType.m_colorRangeMin
    int isoLines2D = 1;             //!< m_genSet.m_isoLines2D: contour lines shown
    int blackIsoLines = 0;          //!< m_genSet.m_blackIsoLines: black contour lines shown
    int tilt = 0;                   //!< m_genSet.m_tilt: 100..300 sets the thinning tolerance
    int gridSize = 0;               //!< m_gridSize: N of every grid above
    ActiveWindow activeWindow;      //!< m_activeWindow
    CKvrData origin;                //!< m_origin: position of cell ((N - 1) / 2, (N - 1) / 2)
};

//! Unit factor, interval and base of the levels: level k is base + k * interval, in grid units
//! times the unit factor (hundredths of the display unit for depths).
struct LevelScale {
    double unitFactor = 1.0;
    int32_t interval = 0;
    int32_t base = 0;
};

//! Where the traced lines lie and how much they are thinned.
struct TraceFrame {
    ActiveWindow window; //!< the cells scanned for start cells (and marked, in contour mode)
    CKvrData origin;     //!< position of the grid's centre cell
    int tilt = 0;        //!< 100..300 gives the thinning tolerance tilt - 100 cm, else 50 cm
};

//! Contour interval of the fixed choices 1..6 in hundredths of the display unit; 200 for any
//! other value.
int32_t ContourIntervalFromTable(int setting, bool metric);

//! Levels of the tracer. Fixed choices with a depth grid use the table and base 0; choice 0 and
//! the bottom-type layers use one tenth of the colour range (rangeMax, rangeMin, whole units)
//! from its shallow end. Feet mode of a depth grid multiplies cell values by 3.28084.
LevelScale TraceLevels(bool depth, int setting, bool metric, int rangeMax, int rangeMin);

//! Thinning tolerance in centimetres for the tilt setting.
int ThinningTolerance(int tilt);

//! Scans the window for cells that carry a mark in `work` and traces one line from each: the
//! following, the backward walk, the closure test, the smoothing and (when `simplify`) the thinning.
//! Every line gets the level code of its marks. Used marks become kNoMark.
void TraceMarkedLines(CMapGrid& work, const TraceFrame& frame, bool simplify, ContourLinesRef out);

//! Traces every level of `grid` (one marking: where several levels pass between two cells only the
//! lowest is marked), or in shoreline mode the edge of its data followed by the clean-up and joining
//! of the pieces. An interval of 0 or less traces no contour (the shoreline needs none).
void TraceGrid(const CMapGrid& grid, CMapGrid& work, const TraceFrame& frame,
               const LevelScale& levels, bool simplify, bool shoreline, ContourLinesRef out);

//! Traces every level of `grid` in five passes, each taking one level in five, so neighbouring
//! levels never share a mark; the lines of pass 0 come first. `shoreline` adds the clean-up and
//! joining once at the end. An interval of 0 or less traces nothing.
void TraceGridInPasses(const CMapGrid& grid, CMapGrid& work, const TraceFrame& frame,
                       const LevelScale& levels, bool simplify, bool shoreline,
                       ContourLinesRef out);

//! Drops lines of fewer than 4 points and joins lines whose ends lie within 10 m, for the lines
//! from `firstLine` on.
void FinishShoreline(ContourLinesRef lines, int firstLine = 0);

//! The grid the view traces: the depth grid when the one-shot force flag is set or the depth
//! layer is shown, else the layer shown. `depth` tells which case it was.
const CMapGrid& ChooseTraceGrid(const ContourViewState& view, bool* depth);

//! The chart view's TraceContours: appends the lines of the grid it traces to `out`. Returns
//! `cleared` when it honoured the force-depth flag, else `unchanged`.
ForceDepthGrid TraceContours(const ContourViewState& view, ContourLinesRef out, bool simplify,
                             bool shoreline);

//! The chart view's TraceContoursInPasses; returns as TraceContours.
ForceDepthGrid TraceContoursInPasses(const ContourViewState& view, ContourLinesRef out,
                                     bool simplify, bool shoreline);

} // namespace contours
