// The map engine's members of the chart view. Until the map job dispatcher is built, RunMapJob
// does the least that keeps the view's state truthful: no job is started, so none is reported
// as running. The worker's hand-over (snapshot, own grids, one swap under the lock) is here
// already, so each stage only adds its rows.
#include "engine/map_job.h"

#include "view/kelvor_view.h"

#include <mutex>

void CKelvorPCView::RunMapJob(int /*mode*/) {
    // No worker and no plotting exist yet: leave every job flag clear.
}

MapJobSnapshot CKelvorPCView::TakeMapJobSnapshot(int mode) {
    MapJobSnapshot job;
    job.mode = mode;
    // Allocated before the lock is taken; only the copies happen under it.
    job.depthGrid = std::make_unique<CMapGrid>(m_gridSize);
    job.workGrid = std::make_unique<CMapGrid>(m_gridSize);
    {
        std::lock_guard lock(m_viewLock);
        job.view = ContourState();
        job.depthGrid->CopyFrom(*m_depthGrid);
        job.currentPos = m_currentPos;
    }
    job.view.depthGrid = job.depthGrid.get();
    job.view.activeGrid = nullptr;
    job.view.workGrid = job.workGrid.get();
    return job;
}

void CKelvorPCView::HandOverMapJobResults(MapJobResults& results) {
    std::lock_guard lock(m_viewLock);
    if (results.depthGrid && results.depthGrid->Size() == m_gridSize)
        m_depthGrid.swap(results.depthGrid);
    if (results.depthLabels) m_depthLabels.swap(*results.depthLabels);
    if (results.contentLabels) m_contentLabels.swap(*results.contentLabels);
    ApplyForceDepthGrid(results.forceDepthGrid);
    // What was replaced leaves with `results`, after the lock is released.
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

void CKelvorPCView::WaitForMapJob() {
    if (m_mapThread.joinable()) m_mapThread.join();
}
