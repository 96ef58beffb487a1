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
#include "engine/local_update.h"
#include "engine/bottom_type_grid.h"
#include "engine/map_grid.h"
#include "engine/map_image.h"
#include "engine/map_pipeline.h"
#include "engine/map_tools.h"
#include "engine/sounding_gathering.h"
#include "platform/shared_array.h"

#include <QString>
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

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

    // Map generation (gridding and filter jobs, repaint).
    //! The job's own bottom-type grids: empty ones to grid into, or for another job a copy of the
    //! one m_activeGrid shows (null when not needed).
    std::unique_ptr<CMapGrid> hardnessGrid;
    std::unique_ptr<CMapGrid> vegetationGrid;
    int activeLayerGrid = 0;              //!< m_activeGrid: 0 none, 1 hardness, 2 vegetation
    CBvDataArray document;                //!< the open document's soundings
    SharedArray<CBvDataRes> areaSoundings; //!< m_dataRes (the view's block, not a copy)
    CBvDataLev1Array lineRecords;         //!< m_lineRecords
    CArray<int> lineStarts;               //!< m_lineStarts
    gathering::GatherSettings gather;     //!< gathering settings and the job's tide offset
    mapgen::PipelineSettings pipeline;    //!< IntRange, SmoothFast, ExtrapRange, ...
    int coneAngle = 15;                   //!< LoobW
    int tilt = 0;                         //!< Tilt (its service codes)
    std::array<int32_t, 11300> weights{}; //!< m_smoothWeights
    mapimage::PaintInputs paint;          //!< painting settings; grids set by the stage
    CColorScale depthColors;              //!< m_depthColors
    CColorScale bottomColors;             //!< m_bottomType.m_colors
    CKvrDataArray depthLabels;            //!< m_depthLabels (for a repaint)
    mapimage::ImageTarget hiddenImage;    //!< the half of the bitmap pair not shown (job paints it)
    std::atomic<double>* progress = nullptr; //!< m_jobProgress
};

//! Durations of the gridding job's stages in milliseconds, in order, and the total.
struct StageTimes {
    std::vector<std::pair<const char*, double>> stages;
    double total = 0.0;
};

//! What a job hands back; each field that is set replaces the view's member of that name.
struct MapJobResults {
    std::unique_ptr<CMapGrid> depthGrid;        //!< m_depthGrid (same size only)
    std::optional<CKvrDataArray> depthLabels;   //!< m_depthLabels
    std::optional<CKvrDataArray> contentLabels; //!< m_contentLabels
    contours::ForceDepthGrid forceDepthGrid = contours::ForceDepthGrid::unchanged;

    // Map generation.
    std::unique_ptr<CMapGrid> hardnessGrid;            //!< m_hardnessGrid (same size only)
    std::unique_ptr<CMapGrid> vegetationGrid;          //!< m_vegetationGrid (same size only)
    std::vector<std::unique_ptr<CMapGrid>> spareGrids; //!< scratch grids kept for later jobs
    std::optional<ActiveWindow> activeWindow;          //!< m_activeWindow
    std::optional<int> hardnessValid;                  //!< m_hardnessValid
    std::optional<int> vegetationValid;                //!< m_vegetationValid
    std::optional<QString> debugText;                  //!< m_debugText
    QString report;         //!< a message for the user, shown without holding the worker
    bool flipImage = false; //!< the hidden bitmap holds the new image: show it
    StageTimes times;       //!< stage durations of a gridding job
};

//! One stage of a job, run on the worker thread. `stop` is set when the view closes.
using MapJobStage = std::function<MapJobResults(MapJobSnapshot& job, const std::atomic<int>& stop)>;

//! What a dispatched worker job was given when it started (RunMapJob takes it on the
//! user-interface thread, GenerateMap works from it on the map worker).
struct MapJobPlan {
    int mode = 0;
    bool render3D = false;     //!< 3D view on and not forced 2D: render the 3D view only
    int renderKind = 0;        //!< 3D renderer: 0 depth, 1 bottom type, 2 mosaic
    bool local = false;        //!< the local update
    bool reloadBefore = false; //!< load the area arrays before the work
    //! The gridding, filter or repaint job's snapshot (none for 3D and local jobs).
    std::unique_ptr<MapJobSnapshot> snapshot;
    // The local update's inputs.
    localupdate::Sets localSets;
    localupdate::Settings localSettings;
    bool resetGrids = false;               //!< no map since the last reset: start from empty grids
    contours::ContourViewState labelState; //!< for the label prune around the current position
    mapimage::PaintInputs paint;           //!< the local repaint's settings (the view's grids)
    // The gap plot after a redraw.
    bool plotGaps = false;
    CBvDataArray gapDocument;          //!< the document's soundings at the start
    maptools::PlotInputs plot;         //!< the plot's settings (the view's depth grid)
    mapimage::ImageTarget shownImage;  //!< the bitmap shown at the start
    mapimage::ImageTarget hiddenImage; //!< the other half, shown after a flip
};

namespace mapjob {

//! The gridding job's lists as long as its point list or its grid. The view runs every job on a
//! thread of its own, so lists a job kept per thread would be mapped and zeroed afresh each
//! time (some 100 MB for a million soundings); a finished job puts its lists back instead and
//! the next job takes them.
struct JobScratch {
    gathering::PointList points;
    gathering::AreaPositions areaPositions;
    std::vector<int16_t> walkSteps; //!< AddExtraPoints' step table
    mapgen::SweepScratch sweep;     //!< the extrapolation's row sweep
    bottomtype::GridScratch bottomTypes;
};
//! A job's scratch: the one a finished job handed back, else a new one. Any thread may call it.
std::unique_ptr<JobScratch> TakeJobScratch();
//! Hands a job's scratch back for the next job. One is kept: with two jobs running at once (two
//! views), the second to finish frees its own.
void ReturnJobScratch(std::unique_ptr<JobScratch> scratch);

//! Rebuilds the screen and chart-content depth labels from the snapshot's depth grid.
MapJobResults RebuildDepthLabels(MapJobSnapshot& job, const std::atomic<int>& stop);

//! The gridding job: gathering and prefilters, line map, gap points, smoothing, extrapolation,
//! shoreline mask, second smoothing and thinning, depth labels, bottom types, and the full
//! repaint of the hidden bitmap. Hands back the new grids, window, labels and the flip.
MapJobResults GridMap(MapJobSnapshot& job, const std::atomic<int>& stop);

//! The filter job: the beam correction of the snapshot's depth grid, then the full repaint.
MapJobResults FilterMap(MapJobSnapshot& job, const std::atomic<int>& stop);

//! The full repaint alone, from the snapshot's depth grid.
MapJobResults RepaintMap(MapJobSnapshot& job, const std::atomic<int>& stop);

//! The full repaint of `target` from the job's grids and settings, progress from `from` to 1.
void PaintFullImage(MapJobSnapshot& job, const CMapGrid& depth, const CMapGrid* activeGrid,
                    const CKvrDataArray& labels, const ActiveWindow& window, double from);

} // namespace mapjob
