// The map engine's members of the chart view: the map-job dispatcher, the worker's job body,
// the quick sounding plots and the local update, and the worker's hand-over (snapshot, own grids,
// one swap under the lock).
#include "engine/map_job.h"

#include "app/view_document.h"
#include "engine/depth_labels.h"
#include "engine/large_grid.h"
#include "engine/map_image.h"
#include "platform/huge_pages.h"
#include "platform/thread_priority.h"
#include "platform/ui_text.h"
#include "view/kelvor_view.h"

#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

// Flags and status text of the worker modes.
struct ModeRow {
    int grid, busy, filter, local, force2D, plotGaps; // -1: unchanged
};

bool ModeRowOf(int mode, ModeRow* row) {
    switch (mode) {
    case MAPJOB_CREATE:
        *row = {1, 1, 0, -1, -1, -1};
        return true;
    case MAPJOB_SETTINGS:
        *row = {0, 1, 0, -1, -1, -1};
        return true;
    case MAPJOB_LOCAL_UPDATE:
        *row = {0, -1, -1, 1, 1, -1};
        return true;
    case MAPJOB_REDRAW:
        *row = {0, 0, 0, -1, -1, -1};
        return true;
    case MAPJOB_FILTER:
        *row = {0, 1, 1, -1, -1, -1};
        return true;
    case MAPJOB_RENDER:
        *row = {0, 0, 0, -1, 0, -1};
        return true;
    case MAPJOB_REDRAW_PLOT:
        *row = {0, 0, 0, -1, -1, 1};
        return true;
    default:
        return false;
    }
}

void SetIf(std::atomic<int>& flag, int v) {
    if (v >= 0) flag = v;
}

} // namespace

void CKelvorPCView::RunMapJob(int mode) {
    // A map made afresh forgets what the user did to the one before; a map made again after
    // the soundings changed takes it again (view/view_map_commands.cpp).
    if (mode == MAPJOB_CREATE && !m_remakingMap) ForgetMapSteps();
    if (m_runMapJobHook) {
        m_runMapJobHook(mode);
        return;
    }
    // Every job draws into the map bitmap pair: without a usable pair none runs.
    if (!MapBitmapsUsable()) return;
    if (mode == MAPJOB_PLOT_SOUNDINGS || mode == MAPJOB_PLOT_GAPS) {
        PlotSoundings(mode);
        return;
    }
    ModeRow row;
    if (!ModeRowOf(mode, &row)) return;
    // One job at a time: while one runs, a worker mode changes nothing (a second worker would
    // write the same grids). An ended worker is joined before the next starts.
    if (m_mapJobBusy.load()) return;
    if (m_mapThread.joinable()) m_mapThread.join();
    if (!m_mapJobPoster) m_mapJobPoster = std::make_unique<QObject>();

    m_mapJobBusy = 1;
    SetIf(m_gridJob, row.grid);
    SetIf(m_busyFlag, row.busy);
    SetIf(m_filteringMap, row.filter);
    SetIf(m_localJob, row.local);
    SetIf(m_force2D, row.force2D);
    SetIf(m_plotGapsAfterJob, row.plotGaps);
    if (mode == MAPJOB_CREATE) m_creatingMap = 1;
    {
        std::lock_guard lock(m_viewLock);
        if (mode == MAPJOB_CREATE)
            m_jobStatusText = m_genSet.m_preFilter ? uilang::Text("Generating/filtering map...")
                                                   : uilang::Text("Generating map...");
        else if (mode == MAPJOB_FILTER)
            m_jobStatusText = uilang::Text("Filtering map...");
    }

    // What the job reads is taken here, on the thread that owns it.
    auto plan = std::make_unique<MapJobPlan>();
    plan->mode = mode;
    plan->reloadBefore = m_deferDataLoad2D.load() || m_deferDataLoad3D.load();
    plan->render3D = m_view3D.load() && !m_force2D.load();
    plan->renderKind = m_bottomType.m_displayLayer > 0 ? 1 : m_sideScan.m_mosaicShown > 0 ? 2 : 0;
    plan->local = !plan->render3D && m_localJob.load();
    if (plan->local) {
        localupdate::Settings& s = plan->localSettings;
        s.origin = m_origin;
        s.current = m_currentPos;
        s.gridSize = m_gridSize;
        s.margin = m_gridMargin;
        s.smoothRadius = m_smoothRadius;
        s.coneAngle = m_genSet.m_coneAngle;
        s.maxDepth = m_genSet.m_maxDepth;
        s.preFilter = m_genSet.m_preFilter;
        s.useShoreLine = m_genSet.m_useShoreLine;
        s.tideMode = m_tideCorr.m_mode;
        s.tideValue = m_tideCorr.m_currentLevel;
        plan->resetGrids = !m_mapValid.load();
        // The grids start again from empty with the tide correction in force.
        if (plan->resetGrids)
            m_tideCorr.m_appliedLevel = s.tideMode >= 1 ? m_tideCorr.m_currentLevel : 0.0;
        const CKelvorPCDoc* doc = GetDocument();
        {
            std::lock_guard lock(m_viewLock);
            localupdate::GatherLocalSets(doc ? &doc->m_soundings : nullptr, m_dataRes,
                                         m_lineRecords, m_lineStarts, s, &plan->localSets);
        }
        plan->labelState = ContourState();
        plan->paint = PaintInputsNow();
        std::lock_guard lock(m_viewLock);
        mapimage::EnsureMapBitmap(m_mapDC, m_gridSize);
        mapimage::EnsureMapBitmap(m_drawDC, m_gridSize);
        plan->shownImage = mapimage::TargetOf(m_imageInDrawDC.load() ? m_drawDC : m_mapDC);
    } else if (!plan->render3D) {
        const int stage = m_gridJob.load()        ? MAPJOB_CREATE
                          : m_filteringMap.load() ? MAPJOB_FILTER
                                                  : MAPJOB_REDRAW;
        plan->snapshot = std::make_unique<MapJobSnapshot>(TakeMapJobSnapshot(stage));
        plan->plotGaps = m_plotGapsAfterJob.load() != 0;
        if (plan->plotGaps) {
            if (const CKelvorPCDoc* doc = GetDocument()) plan->gapDocument = doc->m_soundings;
            plan->plot = PlotInputsNow();
            std::lock_guard lock(m_viewLock);
            plan->shownImage = mapimage::TargetOf(m_imageInDrawDC.load() ? m_drawDC : m_mapDC);
            plan->hiddenImage = plan->snapshot->hiddenImage;
        }
    }

    try {
        m_mapThread = std::thread([this, plan = std::move(plan)]() mutable {
            platform::LowerCurrentThreadPriority();
            GenerateMap(*plan);
        });
    } catch (const std::system_error&) {
        // No worker: the job never ran, so its flags go back and the map stays as it was.
        m_gridJob = 0;
        m_filteringMap = 0;
        m_localJob = 0;
        m_force2D = 0;
        m_plotGapsAfterJob = 0;
        m_busyFlag = 0;
        m_creatingMap = 0;
        {
            std::lock_guard lock(m_viewLock);
            m_jobStatusText.clear();
        }
        EndMapJob();
    }
}

void CKelvorPCView::GenerateMap(MapJobPlan& plan) {
    // Area arrays are loaded into arrays of the worker's own and swapped in under the lock.
    auto reload = [this](MapJobSnapshot* job) {
        CBvDataResArray soundings;
        CBvDataLev1Array lines;
        CArray<int> starts;
        CKvrData origin;
        {
            std::lock_guard lock(m_viewLock);
            origin = m_origin;
        }
        m_chartIndex.LoadDataAround(soundings, lines, starts, m_gridSize, origin,
                                    m_genSet.m_shorelineSource == 0 ? 1 : 0,
                                    m_genSet.m_showCommunity ? 1 : 0);
        // The view and a gridding job read the one block of soundings.
        const SharedArray<CBvDataRes> shared(std::move(soundings));
        if (job && job->mode == MAPJOB_CREATE) {
            job->areaSoundings = shared;
            job->lineRecords = lines;
            job->lineStarts = starts;
        }
        std::lock_guard lock(m_viewLock);
        m_dataRes = shared;
        m_lineRecords.swap(lines);
        m_lineStarts.swap(starts);
    };

    if (plan.reloadBefore && !m_closing.load()) {
        reload(plan.snapshot.get());
        m_deferDataLoad2D = 0;
        m_deferDataLoad3D = 0;
    }

    bool progressShown = false; // timer 6 shows this job's progress
    if (m_closing.load()) {
        // The view is closing: nothing more is drawn or handed over.
    } else if (plan.render3D) {
        Render3D(plan.renderKind);
    } else if (plan.local) {
        LocalMapUpdate(plan);
    } else if (plan.snapshot) {
        m_jobProgress = 0.0;
        const bool busy = m_busyFlag.load() != 0;
        if (busy) PostToView([this] { m_services.SetTimer(6, 250); });
        MapJobSnapshot& job = *plan.snapshot;
        MapJobResults results = job.mode == MAPJOB_CREATE   ? mapjob::GridMap(job, m_closing)
                                : job.mode == MAPJOB_FILTER ? mapjob::FilterMap(job, m_closing)
                                                            : mapjob::RepaintMap(job, m_closing);
        if (!m_closing.load()) HandOverMapJobResults(results);
        if (plan.plotGaps && !m_closing.load()) {
            // The gap plot of the redraw, on the image now shown; the bitmaps were made ready
            // when the job started.
            const mapimage::ImageTarget& shown =
                results.flipImage ? plan.hiddenImage : plan.shownImage;
            std::lock_guard lock(m_viewLock);
            maptools::PlotInputs in = plan.plot;
            in.depthGrid = m_depthGrid.get();
            maptools::PlotSoundings(shown, in, m_dataRes, &plan.gapDocument, true);
        }
        m_plotGapsAfterJob = 0;
        progressShown = busy;
    }

    // The end of every job, in order.
    if (m_reloadAfterJob.load() && !m_closing.load()) reload(nullptr);
    {
        std::lock_guard lock(m_viewLock);
        m_jobStatusText.clear();
    }
    m_jobProgress = 0.0;
    // The progress timer stops, and its last tick shows the cleared status and bar.
    if (progressShown)
        PostToView([this] {
            m_services.KillTimer(6);
            OnTimer(6);
        });
    m_localJob = 0;
    m_busyFlag = 0;
    if (!m_view3D.load()) m_map2DReady = 1;
    m_mapValid = 1;
    if (m_gridJob.load()) {
        m_mapOutdated = 0;
        m_mapExists = 1;
        m_showMap = 1;
    }
    m_creatingMap = 0;
    m_gridJob = 0;
    m_filteringMap = 0;
    m_force2D = 0;
    m_deferDataLoad2D = 0;
    m_deferDataLoad3D = 0;
    m_reloadAfterJob = 0;
    // Soundings changed while this job ran make the map again now that it ended.
    if (!m_closing.load()) PostToView([this] { RemakeMapLeftBehind(); });
    const bool to3D = m_pending3D.exchange(0) != 0;
    const bool repaint = m_noRepaintAfterJob.load() == 0;
    if (to3D || repaint) {
        PostToView([this, to3D, repaint] {
            if (to3D) {
                // The zoom belongs to the user-interface thread: the switch is made there.
                m_zoomBefore3D = m_zoomStep;
                m_zoomStep = 120;
                m_view3D = 1;
            }
            if (repaint) m_services.Invalidate();
        });
    }
    EndMapJob();
}

void CKelvorPCView::Render3D(int kind) {
    if (kind == 1)
        Render3DBottomType();
    else if (kind == 2)
        Render3DMosaic();
    else
        Render3DDepth();
}

void CKelvorPCView::EndMapJob() {
    {
        std::lock_guard lock(m_mapJobMutex);
        m_mapJobBusy = 0;
    }
    m_mapJobEnded.notify_all();
}

void CKelvorPCView::PostToView(std::function<void()> call) {
    QCoreApplication* app = QCoreApplication::instance();
    QObject* poster = m_mapJobPoster.get();
    if (!poster || !app || QThread::currentThread() == poster->thread()) {
        call();
        return;
    }
    QMetaObject::invokeMethod(poster, std::move(call), Qt::QueuedConnection);
}

maptools::PlotInputs CKelvorPCView::PlotInputsNow() const {
    maptools::PlotInputs in;
    in.origin = m_origin;
    in.gridSize = m_gridSize;
    in.margin = m_gridMargin;
    in.metricDepth = m_metricDepth;
    in.minDepth = m_genSet.m_minDepth;
    in.maxDepth = m_genSet.m_maxDepth;
    in.tideMode = m_tideCorr.m_mode;
    in.tideValue = m_tideCorr.m_currentLevel;
    in.colors = &m_depthColors;
    in.depthGrid = m_depthGrid.get();
    return in;
}

void CKelvorPCView::PlotSoundings(int mode, const CBvDataArray* document,
                                  const maptools::PlotInputs* inputs) {
    if (mode != MAPJOB_PLOT_SOUNDINGS && mode != MAPJOB_PLOT_GAPS) return;
    const bool gaps = mode == MAPJOB_PLOT_GAPS;
    maptools::PlotInputs in = inputs ? *inputs : PlotInputsNow();
    if (!document) {
        const CKelvorPCDoc* doc = GetDocument();
        document = doc ? &doc->m_soundings : nullptr;
    }
    std::lock_guard lock(m_viewLock);
    in.depthGrid = m_depthGrid.get();
    mapimage::EnsureMapBitmap(m_mapDC, m_gridSize);
    mapimage::EnsureMapBitmap(m_drawDC, m_gridSize);
    // Mode 1 paints the hidden half and shows it; mode 11 the shown half.
    const bool drawShown = m_imageInDrawDC.load() != 0;
    QImage& image = gaps == drawShown ? m_drawDC : m_mapDC;
    maptools::PlotSoundings(mapimage::TargetOf(image), in, m_dataRes, document, gaps);
    if (!gaps) m_imageInDrawDC.store(drawShown ? 0 : 1);
}

void CKelvorPCView::LocalMapUpdate(MapJobPlan& plan) {
    const localupdate::Settings& s = plan.localSettings;
    // Labels near the current position would hide the new soundings.
    ApplyForceDepthGrid(contours::UpdateDepthLabels(
        plan.labelState, {&m_depthLabels, &m_contentLabels, &m_viewLock, s.current},
        contours::kPruneNearCurrentPos));
    if (s.preFilter) localupdate::ConePrefilter(plan.localSets, s.coneAngle);
    const localupdate::Grids grids{m_depthGrid.get(), m_workGrid.get(), m_hardnessGrid.get(),
                                   m_vegetationGrid.get()};
    const localupdate::Outcome out = localupdate::RunLocalUpdate(
        plan.localSets, s, grids, m_activeWindow, m_smoothWeights, plan.resetGrids, &m_viewLock);
    {
        std::lock_guard lock(m_viewLock);
        if (out.hardness) m_hardnessValid = 1;
        if (out.vegetation) m_vegetationValid = 1;
    }
    if (m_view3D.load()) {
        Render3D(plan.renderKind);
        return;
    }
    if (!plan.shownImage.bits || out.window.firstRow >= out.window.rowEnd) return;
    mapimage::PaintInputs in = plan.paint;
    {
        std::lock_guard lock(m_viewLock);
        in.window = m_activeWindow;
    }
    mapimage::PaintLocal(plan.shownImage, in, out.window, &m_viewLock);
}

namespace {

// Which bottom-type grid the view shows: 0 none, 1 hardness, 2 vegetation.
int ActiveLayerGrid(const CKelvorPCView& v) {
    if (!v.m_activeGrid) return 0;
    if (v.m_activeGrid == v.m_hardnessGrid.get()) return 1;
    if (v.m_activeGrid == v.m_vegetationGrid.get()) return 2;
    return 0;
}

// Puts a grid the view no longer needs among the spares (a few are kept).
void KeepSpare(CKelvorPCView& v, std::unique_ptr<CMapGrid> grid) {
    if (grid && grid->Size() == v.m_gridSize && v.m_spareGrids.size() < 6)
        v.m_spareGrids.push_back(std::move(grid));
}

} // namespace

MapJobSnapshot CKelvorPCView::TakeMapJobSnapshot(int mode) {
    MapJobSnapshot job;
    job.mode = mode;
    const bool gridding = mode == MAPJOB_CREATE;
    const bool showsLayer = m_bottomType.m_displayLayer >= 1 &&
                            !m_bottomType.m_bottomDepthColours && ActiveLayerGrid(*this) != 0;
    // Spare grids of an earlier job are reused; the rest is allocated before the copies.
    std::vector<std::unique_ptr<CMapGrid>> spares;
    {
        std::lock_guard lock(m_viewLock);
        spares.swap(m_spareGrids);
    }
    auto grid = [&]() {
        while (!spares.empty()) {
            std::unique_ptr<CMapGrid> g = std::move(spares.back());
            spares.pop_back();
            if (g && g->Size() == m_gridSize) return g;
        }
        return NewMapGrid(m_gridSize);
    };
    job.depthGrid = grid();
    job.workGrid = grid();
    job.activeLayerGrid = ActiveLayerGrid(*this);
    if (gridding) {
        job.hardnessGrid = grid();
        job.vegetationGrid = grid();
    } else if (showsLayer) {
        (job.activeLayerGrid == 1 ? job.hardnessGrid : job.vegetationGrid) = grid();
    }
    if (gridding) {
        // The job grids with the tide correction in force; the grid then holds it as applied.
        m_tideCorr.m_jobOffset = m_tideCorr.m_mode >= 1 ? m_tideCorr.m_currentLevel : 0.0;
        m_tideCorr.m_appliedLevel = m_tideCorr.m_jobOffset;
        if (const CKelvorPCDoc* doc = GetDocument())
            platform::AssignHugePages(job.document, doc->m_soundings);
    }
    {
        std::lock_guard lock(m_viewLock);
        job.view = ContourState();
        if (!gridding) job.depthGrid->CopyFrom(*m_depthGrid);
        if (!gridding && showsLayer)
            (job.activeLayerGrid == 1 ? job.hardnessGrid : job.vegetationGrid)
                ->CopyFrom(*m_activeGrid);
        job.currentPos = m_currentPos;
        if (gridding) {
            // Ten million soundings are 560 MB: the job reads the view's block, which the view
            // copies before it changes while the job still holds it.
            job.areaSoundings = m_dataRes;
            job.lineRecords = m_lineRecords;
            job.lineStarts = m_lineStarts;
        } else {
            job.depthLabels = m_depthLabels;
        }
        // The job paints the half of the bitmap pair that painting does not show.
        mapimage::EnsureMapBitmap(m_mapDC, m_gridSize);
        mapimage::EnsureMapBitmap(m_drawDC, m_gridSize);
        job.hiddenImage = mapimage::TargetOf(m_imageInDrawDC.load() ? m_mapDC : m_drawDC);
    }
    job.view.depthGrid = job.depthGrid.get();
    job.view.activeGrid = nullptr;
    job.view.workGrid = job.workGrid.get();

    job.gather = GatherSettingsNow();
    job.pipeline.interpLimit = m_genSet.m_fillLimitSetting;
    job.pipeline.smoothFast = m_genSet.m_smoothFast;
    job.pipeline.extrapRange = m_genSet.m_extrapRange;
    job.pipeline.useShoreLine = m_genSet.m_useShoreLine;
    job.pipeline.smoothRadius = m_smoothRadius;
    job.pipeline.margin = m_gridMargin;
    job.coneAngle = m_genSet.m_coneAngle;
    job.tilt = m_genSet.m_tilt;
    job.weights = m_smoothWeights;
    job.paint = PaintInputsNow();
    job.depthColors = m_depthColors;
    job.bottomColors = m_bottomType.m_colors;
    job.progress = &m_jobProgress;
    return job;
}

void CKelvorPCView::HandOverMapJobResults(MapJobResults& results) {
    {
        std::lock_guard lock(m_viewLock);
        const int shown = ActiveLayerGrid(*this);
        if (results.depthGrid && results.depthGrid->Size() == m_gridSize) {
            m_depthGrid.swap(results.depthGrid);
            KeepSpare(*this, std::move(results.depthGrid));
        }
        if (results.hardnessGrid && results.hardnessGrid->Size() == m_gridSize) {
            m_hardnessGrid.swap(results.hardnessGrid);
            KeepSpare(*this, std::move(results.hardnessGrid));
        }
        if (results.vegetationGrid && results.vegetationGrid->Size() == m_gridSize) {
            m_vegetationGrid.swap(results.vegetationGrid);
            KeepSpare(*this, std::move(results.vegetationGrid));
        }
        if (shown == 1) m_activeGrid = m_hardnessGrid.get();
        if (shown == 2) m_activeGrid = m_vegetationGrid.get();
        for (auto& g : results.spareGrids) KeepSpare(*this, std::move(g));
        if (results.activeWindow) m_activeWindow = *results.activeWindow;
        if (results.hardnessValid) m_hardnessValid = *results.hardnessValid;
        if (results.vegetationValid) m_vegetationValid = *results.vegetationValid;
        if (results.debugText) m_debugText = *results.debugText;
        if (results.depthLabels) m_depthLabels.swap(*results.depthLabels);
        if (results.contentLabels) m_contentLabels.swap(*results.contentLabels);
        ApplyForceDepthGrid(results.forceDepthGrid);
        if (results.flipImage) m_imageInDrawDC.store(m_imageInDrawDC.load() ? 0 : 1);
    }
    // What was replaced leaves with `results`, after the lock is released. A report is shown
    // on the user-interface thread; the worker does not wait for the answer.
    if (!results.report.isEmpty()) {
        platform::Prompts* prompts = &m_services.GetPrompts();
        const QString text = results.report;
        QCoreApplication* app = QCoreApplication::instance();
        if (app && QThread::currentThread() != app->thread())
            QMetaObject::invokeMethod(
                app, [prompts, text] { prompts->MessageBox(text); }, Qt::QueuedConnection);
        else
            prompts->MessageBox(text);
    }
}

void CKelvorPCView::StartMapJobStage(int mode, MapJobStage stage) {
    if (m_mapThread.joinable()) m_mapThread.join(); // one job at a time
    MapJobSnapshot job = TakeMapJobSnapshot(mode);
    m_mapJobBusy = 1;
    m_mapThread = std::thread([this, job = std::move(job), stage = std::move(stage)]() mutable {
        MapJobResults results = stage(job, m_closing);
        if (!m_closing.load()) HandOverMapJobResults(results);
        EndMapJob();
    });
}

void CKelvorPCView::StartGriddingJob() {
    StartMapJobStage(MAPJOB_CREATE, mapjob::GridMap);
}

void CKelvorPCView::StartFilterJob() {
    StartMapJobStage(MAPJOB_FILTER, mapjob::FilterMap);
}

void CKelvorPCView::StartRepaintJob() {
    StartMapJobStage(MAPJOB_REDRAW, mapjob::RepaintMap);
}

void CKelvorPCView::WaitForMapJob() {
    if (m_mapThread.joinable()) m_mapThread.join();
}

bool CKelvorPCView::WaitForMapJob(int timeoutMs) {
    {
        std::unique_lock lock(m_mapJobMutex);
        if (!m_mapJobEnded.wait_for(lock, std::chrono::milliseconds(std::max(timeoutMs, 0)),
                                    [this] { return m_mapJobBusy.load() == 0; }))
            return false;
    }
    // The worker has marked its end; joining waits only for its last return.
    if (m_mapThread.joinable()) m_mapThread.join();
    return true;
}
