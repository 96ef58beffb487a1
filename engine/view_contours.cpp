// The chart view's contour tracing, contour pick and depth-label members: each fills the tracer's
// view state from the view's members and runs the tracing code on it.
#include "engine/contour_labels.h"
#include "engine/contour_pick.h"
#include "engine/contour_tracing.h"
#include "engine/depth_labels.h"
#include "view/kelvor_view.h"

// The snapshot holds settings by value, but the depth and work grids come from get(), which passes
// no ownership: they must outlive the use of the snapshot. The lock is released on return, so it
// guards the copying and not the cells that the tracer reads afterwards.
contours::ContourViewState CKelvorPCView::ContourState() {
    // The user-interface fields are copied in one step under the lock, so a worker never reads
    // a half-changed set of them.
    std::lock_guard lock(m_viewLock);
    contours::ContourViewState s;
    s.depthGrid = m_depthGrid.get();
    s.activeGrid = m_activeGrid;
    s.workGrid = m_workGrid.get();
    s.forceDepthGrid = m_bottomType.m_forceDepthGrid;
    s.displayLayer = m_bottomType.m_displayLayer;
    s.contourIntervalSetting = m_genSet.m_contourIntervalSetting;
    s.metricDepth = m_metricDepth;
    s.maxDepth = m_genSet.m_maxDepth;
    s.minDepth = m_genSet.m_minDepth;
    s.colorRangeMax = m_bottomType.m_colorRangeMax;
    s.colorRangeMin = m_bottomType.m_colorRangeMin;
    s.isoLines2D = m_genSet.m_isoLines2D;
    s.blackIsoLines = m_genSet.m_blackIsoLines;
    s.tilt = m_genSet.m_tilt;
    s.gridSize = m_gridSize;
    s.activeWindow = m_activeWindow;
    s.origin = m_origin;
    return s;
}

void CKelvorPCView::ApplyForceDepthGrid(contours::ForceDepthGrid effect) {
    // Returning before the lock leaves the flag as it stands, including a value set by someone
    // else during the trace.
    if (effect == contours::ForceDepthGrid::unchanged) return;
    std::lock_guard lock(m_viewLock);
    m_bottomType.m_forceDepthGrid = effect == contours::ForceDepthGrid::set ? 1 : 0;
}

void CKelvorPCView::TraceContours(CKvrDataArray* points, CArray<int>* pointCounts,
                                  CArray<int>* levelCodes, int simplify, int shoreline) {
    // The snapshot is taken first, the trace then runs without m_viewLock, and the lock is taken
    // again just to store the flag. Settings changed during a trace therefore take effect at the
    // next one. The three array pointers are dereferenced here and must not be null.
    ApplyForceDepthGrid(contours::TraceContours(
        ContourState(), {*points, *pointCounts, *levelCodes}, simplify != 0, shoreline != 0));
}

void CKelvorPCView::TraceContoursInPasses(CKvrDataArray* points, CArray<int>* pointCounts,
                                          CArray<int>* levelCodes, int simplify, int shoreline) {
    // The order is the same as in TraceContours: snapshot, trace without the lock, then store the
    // flag.
    ApplyForceDepthGrid(contours::TraceContoursInPasses(
        ContourState(), {*points, *pointCounts, *levelCodes}, simplify != 0, shoreline != 0));
}

void CKelvorPCView::TraceContourAt(const CMapGrid& grid, CKvrDataArray* points,
                                   CArray<int>* pointCounts, CArray<int>* levelCodes,
                                   CKvrData click, int value, int* level) {
    // Unlike the two full traces, this one does not pass through ApplyForceDepthGrid, so it leaves
    // the view's flag alone.
    contours::TraceContourAt(ContourState(), grid, {*points, *pointCounts, *levelCodes}, click,
                             value, level);
}

bool CKelvorPCView::PickContourAtPosition(CKvrData click) {
    // This has to be read before m_contourSelected is overwritten below, since the redraw decision
    // needs the old state.
    const bool wasShown = m_contourSelected != 0;
    const contours::ContourPick pick =
        contours::PickContourAt(ContourState(), click, m_selectedContour);
    m_contourSelected = pick.shown ? 1 : 0;
    // A click that traces nothing while a contour was shown still counts as a change, because the
    // old contour has to disappear from the screen. With nothing traced and nothing shown before,
    // the view is not redrawn and the result is false.
    const bool changed = pick.traced || wasShown;
    if (changed) m_services.Invalidate();
    return changed;
}

void CKelvorPCView::PlaceDepthLabels(CKvrDataArray* labels, const CKvrDataArray& points,
                                     const CArray<int>& pointCounts, const CArray<int>& levelCodes,
                                     int spacing) {
    // The labels go to the caller's array, which must not be null; the view's own label lists are
    // not passed.
    contours::PlaceDepthLabels(ContourState(), *labels, points, pointCounts, levelCodes, spacing);
}

void CKelvorPCView::PlaceImageDepthLabels(CKvrDataArray* labels, const CKvrDataArray& points,
                                          const CArray<int>& pointCounts,
                                          const CArray<int>& levelCodes, int spacing) {
    contours::PlaceImageDepthLabels(ContourState(), *labels, points, pointCounts, levelCodes,
                                    spacing);
}

void CKelvorPCView::MakeContourLabelPoints(CKvrDataArray* labels, const CKvrDataArray& points,
                                           const CArray<int>& pointCounts,
                                           const CArray<int>& levelCodes) {
    contours::MakeContourLabelPoints(ContourState(), *labels, points, pointCounts, levelCodes);
}

void CKelvorPCView::UpdateDepthLabels(int operation) {
    // The view's lock is handed over along with the label lists. ContourState has already released
    // it by the time the call starts, and ApplyForceDepthGrid takes it after the call has
    // returned, so neither holds it while the update runs.
    ApplyForceDepthGrid(contours::UpdateDepthLabels(
        ContourState(), {&m_depthLabels, &m_contentLabels, &m_viewLock, m_currentPos}, operation));
}
