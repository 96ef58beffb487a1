// The map worker's jobs: the dispatcher's modes, and how a job trades data with the chart view.
//
// Hand-over: a job reads its inputs from a snapshot the view takes under m_viewLock when the job
// starts (MapJobSnapshot), works only in that snapshot and in grids it owns, and hands its
// results back in one step under the lock (MapJobResults, applied by the view's
// HandOverMapJobResults). The view's own grids and lists are never written from the worker
// thread outside that step. A later stage adds the fields it reads to the snapshot and the
// fields it produces to the results, one row each.
#pragma once

#include "app/records.h"
#include "engine/contour_tracing.h"
#include "engine/map_grid.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

enum MapJobMode : int {
    MAPJOB_PLOT_SOUNDINGS = 1, //!< plot the sounding dots into the map bitmap, no worker
    MAPJOB_CREATE = 2,
    MAPJOB_SETTINGS = 3,
    MAPJOB_LOCAL_UPDATE = 4,
    MAPJOB_REDRAW = 5,
    MAPJOB_FILTER = 6,
    MAPJOB_RENDER = 7,
    MAPJOB_REDRAW_PLOT = 8,
    MAPJOB_PLOT_GAPS = 11, //!< plot the gaps, no worker
};

//! What a job reads of the view, copied under the view lock when it starts. The grid pointers
//! of `view` point into this snapshot, never into the view.
struct MapJobSnapshot {
    int mode = 0;
    contours::ContourViewState view;     //!< settings, window, origin; grids below
    std::unique_ptr<CMapGrid> depthGrid; //!< copy of m_depthGrid
    std::unique_ptr<CMapGrid> workGrid;  //!< the job's own scratch grid
    CKvrData currentPos;                 //!< m_currentPos
};

//! What a job hands back; each field that is set replaces the view's member of that name.
struct MapJobResults {
    std::unique_ptr<CMapGrid> depthGrid;        //!< m_depthGrid (same size only)
    std::optional<CKvrDataArray> depthLabels;   //!< m_depthLabels
    std::optional<CKvrDataArray> contentLabels; //!< m_contentLabels
    contours::ForceDepthGrid forceDepthGrid = contours::ForceDepthGrid::unchanged;
};

//! One stage of a job, run on the worker thread. `stop` is set when the view closes.
using MapJobStage = std::function<MapJobResults(MapJobSnapshot& job, const std::atomic<int>& stop)>;

namespace mapjob {

//! Rebuilds the screen and chart-content depth labels from the snapshot's depth grid.
MapJobResults RebuildDepthLabels(MapJobSnapshot& job, const std::atomic<int>& stop);

} // namespace mapjob
