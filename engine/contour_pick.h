// Picking one contour line at a clicked point: the level nearest to the clicked cell's value is
// traced inside the processing window and the line passing nearest to the click is kept.
#pragma once

#include "engine/contour_tracing.h"

#include <cstdint>
#include <optional>

namespace contours {

//! Levels of the pick, following what the chart shows: the fixed intervals while contour lines are
//! drawn over a depth grid, otherwise a tenth (contour lines shown) or a twentieth (colour classes
//! only) of the colour range from its shallow end.
LevelScale PickLevels(bool depth, int setting, bool metric, int rangeMax, int rangeMin,
                      bool isoLines2D, bool blackIsoLines);

//! The level nearest to value * unitFactor (a value halfway between two levels gives the lower one),
//! in the units after the factor. None when the interval is 0 or less or the value lies half an
//! interval or more below the base.
std::optional<int64_t> NearestLevel(const LevelScale& levels, int value);

//! Traces the lines of the level nearest to `value` in the window (every line with code 10) and
//! keeps the one with the point nearest to `click`; of equally near lines the first traced. Stores
//! the level in grid units through `level` before tracing. Returns false, tracing nothing and
//! leaving `level` alone, when there is no level.
bool TraceLevelAt(const CMapGrid& grid, CMapGrid& work, const TraceFrame& frame,
                  const LevelScale& levels, const CKvrData& click, int value, ContourLinesRef out,
                  int* level);

//! The chart view's TraceContourAt on `grid` (the depth grid, or the layer shown when a
//! bottom-type layer is displayed).
bool TraceContourAt(const ContourViewState& view, const CMapGrid& grid, ContourLinesRef out,
                    const CKvrData& click, int value, int* level);

//! What a pick did, for the view to show or hide its selection.
struct ContourPick {
    bool traced = false; //!< the clicked cell held data and a trace ran (`selected` was replaced)
    bool shown = false;  //!< one line of more than 2 points came back: show it as the selection
    int level = 0;       //!< the picked level in grid units, when traced
};

//! The pick of the chart view's double-click: finds the clicked cell of the grid shown (nothing when
//! it lies outside the grid or is empty), empties `selected` (m_selectedContour) and traces into it.
//! A shown line gets the level in metres (0 for a bottom-type layer) as every point's depth, and a
//! closed one is turned clockwise.
ContourPick PickContourAt(const ContourViewState& view, const CKvrData& click,
                          CKvrDataArray& selected);

} // namespace contours
