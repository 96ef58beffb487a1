// Map state of the chart view: the grids, the lock, the map worker and its job flags, the
// gathered data and the map origin.
//
// Threads: the user-interface thread constructs and frees the grids and starts jobs; the map
// worker (m_mapThread) writes the grids, m_dataRes, m_lineRecords and m_lineStarts, and the
// map bitmap pair, always under m_viewLock (or builds private copies and swaps them in under
// it); painting reads them under m_viewLock. The job flags, m_jobProgress, m_mapExists,
// m_mapOutdated and m_closing cross threads and are atomics. m_jobStatusText is written under
// m_viewLock. The remaining fields are user-interface thread only.
#pragma once

#include "app/records.h"
#include "engine/active_window.h"
#include "engine/map_grid.h"
#include "engine/sounding_gathering.h"
#include "platform/recursive_lock.h"
#include "platform/shared_array.h"
#include "sonar/side_scan.h"
#include "view/map_size.h"

#include <QObject>
#include <QString>
#include <array>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

//! Set while a batch chart-card update moves the view to its next tile.
extern std::atomic<int> g_batchPositioning;

struct ViewMapState {
    // Grids: N x N, N = m_gridSize; first index east, second south; centre cell at m_origin.
    std::unique_ptr<CMapGrid> m_depthGrid;      //!< displayed depth grid [cm], negative = empty
    std::unique_ptr<CMapGrid> m_workGrid;       //!< gridding target and tracer scratch
    std::unique_ptr<CMapGrid> m_hardnessGrid;   //!< hardness x 100
    std::unique_ptr<CMapGrid> m_vegetationGrid; //!< vegetation height x 100
    CMapGrid* m_activeGrid = nullptr;           //!< bottom-type grid shown (m_hardnessGrid)
    CMosaicRows m_mosaicRows;                   //!< side-scan mosaic, (N - 1) * k + 1 rows

    platform::RecursiveLock m_viewLock; //!< the view lock (recursive; the Parts nest it)
    std::thread m_mapThread;            //!< the running map worker

    std::array<std::array<int32_t, 201>, 201> m_gatherWindow{}; //!< window filters' scratch
    std::array<int32_t, 11300> m_smoothWeights{};               //!< smoothing weight table
    int m_smoothRadius = 3; //!< radius of the smoothing kernels: 2 fast, 3 smooth

    int m_gridSize = mapsize::GridSize(2001); //!< N
    int m_nominalSize = 2001;                 //!< nominal map size in 1 m cells
    int m_gridMargin = mapsize::kGridMargin;  //!< margin on each side
    int m_mapSizeIndex = 4;                   //!< InternalMapSizeCBox read at construction
    ActiveWindow m_activeWindow;              //!< rows and columns being regenerated (half-open)

    //! Soundings of the indexed files around the view; a gridding job reads the same block.
    SharedArray<CBvDataRes> m_dataRes;
    CBvDataLev1Array m_lineRecords; //!< line records of the indexed files
    CArray<int> m_lineStarts;       //!< start of each line in m_lineRecords, plus the end
    CKvrDataArray m_depthLabels;    //!< screen depth labels
    CKvrDataArray m_contentLabels;  //!< depth labels of the chart-content update

    gathering::PointList m_jobPoints; //!< the gridding job's point list (map worker only)

    // Map-job state, set by RunMapJob and cleared by the worker when a job ends.
    std::atomic<int> m_creatingMap{0};
    std::atomic<int> m_mapJobBusy{0};
    std::atomic<int> m_gridJob{0};
    std::atomic<int> m_localJob{0};
    std::atomic<int> m_filteringMap{0};
    std::atomic<int> m_force2D{0};
    std::atomic<int> m_plotGapsAfterJob{0};
    std::atomic<double> m_jobProgress{0.0}; //!< 0 to 1, written by the worker, shown by a timer
    QString m_jobStatusText;                //!< status text of the running job
    std::atomic<int> m_closing{0};          //!< the view is closing; the worker stops
    //! When set, RunMapJob hands its mode here instead of running the job (tests of the commands).
    std::function<void(int)> m_runMapJobHook;

    // Busy state of the view's long commands (import, map jobs): set while one runs, so that
    // timers and the map worker leave the view alone meanwhile.
    std::atomic<int> m_busyFlag{0};

    // Re-center and the pause of Local Update (view/view_map_commands.cpp).
    int m_recentreBusy = 0;                //!< Re-center runs; live positions leave the view alone
    int m_recentreAhead = 0;               //!< the next Re-center centres ahead of the boat
    std::atomic<int> m_deferDataLoad2D{0}; //!< the map worker loads the indexed data (2D job)
    std::atomic<int> m_deferDataLoad3D{0}; //!< the same for the 3D render
    int m_localUpdatePaused = 0;           //!< PauseLocalUpdate switched Local Update off

    // The chart-card content update (layers/view_content_update.cpp).
    int m_batchRunning = 0;  //!< a batch update runs
    int m_contentStored = 0; //!< the last content update reached its depth store
    //! When set, the batch's delimiter file is read through it instead of the file dialog.
    std::function<bool(CKvrDataArray&)> m_batchDelimiterHook;

    std::atomic<int> m_mapExists{0};   //!< the grids hold a generated map
    std::atomic<int> m_mapOutdated{1}; //!< no map for the current origin yet
    int m_mapFiltered = 0;             //!< the current map was filtered
    int m_originValid = 0;             //!< m_origin holds the map origin
    CKvrData m_origin;                 //!< map origin: position of the grid centre
    CKvrData m_gridOrigin;             //!< survey-grid origin
    //! The soundings, or the tide correction in force, changed since the map was made from
    //! them: the map counts as none until Create Map makes it again (FollowSoundings).
    int m_mapBehindSoundings = 0;
    //! What the user did to the map since it was made (Filter Map, Clear Area), in order: a map
    //! made again after the soundings changed takes the same steps again, so that it stays the
    //! map the user made. A map made afresh (Create Map, a new chart, a map dropped) forgets
    //! them (view/view_map_commands.cpp).
    struct MapStep {
        bool filter = false;   //!< Filter Map; else Clear Area over `polygon`
        CKvrDataArray polygon; //!< the area cleared
        int inside = 1;        //!< cleared inside (1) or outside (0) the polygon
    };
    std::vector<MapStep> m_mapSteps;
    //! The next step a map made again takes, while it takes them (-1: none left). Until they
    //! are all taken the map serves no command, as a map behind the soundings.
    int m_mapStepNext = -1;
    //! Create Map runs for a map made again (its steps are kept), not made afresh.
    int m_remakingMap = 0;

    // Map generation's results, set by the hand-over under m_viewLock.
    QString m_debugText;       //!< the stage timing shown as debug text
    int m_hardnessValid = 0;   //!< the last map's soundings carried hardness
    int m_vegetationValid = 0; //!< the last map's soundings carried vegetation
    //! Grids a finished job gave back, reused by the next job (under m_viewLock).
    std::vector<std::unique_ptr<CMapGrid>> m_spareGrids;

    // The map-job dispatcher (engine/map_job.cpp). The worker sets m_mapValid and m_map2DReady
    // at a job's end and clears the reload flags; re-centring and start-up clear the first two.
    std::atomic<int> m_mapValid{0};          //!< the grids hold a map
    std::atomic<int> m_map2DReady{0};        //!< a job ended outside the 3D view since the reset
    std::atomic<int> m_reloadAfterJob{0};    //!< reload the area arrays after the job's work
    std::atomic<int> m_pending3D{0};         //!< switch into the 3D view when the job ends
    std::atomic<int> m_noRepaintAfterJob{0}; //!< no repaint request at the job's end
    std::mutex m_mapJobMutex;                //!< orders a job's end with the waits on it
    std::condition_variable m_mapJobEnded;   //!< notified when m_mapJobBusy drops to 0
    //! Lives on the user-interface thread; what the worker posts there runs in its context
    //! (and is dropped once the view is gone).
    std::unique_ptr<QObject> m_mapJobPoster;
};
