// The map engine's members of the chart view. Until the map job dispatcher is built, RunMapJob
// does the least that keeps the view's state truthful: no job is started, so none is reported
// as running. The worker's hand-over (snapshot, own grids, one swap under the lock) is here
// already, so each stage only adds its rows.
#include "engine/map_job.h"

#include "app/view_document.h"
#include "engine/map_image.h"
#include "view/kelvor_view.h"

#include <QCoreApplication>
#include <QThread>
#include <chrono>
#include <mutex>
#include <thread>

void CKelvorPCView::RunMapJob(int mode) {
    if (m_runMapJobHook) {
        m_runMapJobHook(mode);
        return;
    }
    // No worker and no plotting exist yet: leave every job flag clear.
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
        return std::make_unique<CMapGrid>(m_gridSize);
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
        if (const CKelvorPCDoc* doc = GetDocument()) job.document = doc->m_soundings;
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
        m_mapJobBusy = 0;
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
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (m_mapJobBusy.load()) {
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (m_mapThread.joinable()) m_mapThread.join();
    return true;
}
