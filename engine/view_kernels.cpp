// The chart view's gridding and filter kernels: each member runs the kernel on the view's grids,
// weights and progress.
#include "engine/filter_kernels.h"
#include "engine/gridding.h"
#include "engine/smoothing_weights.h"
#include "view/kelvor_view.h"

namespace {
// Aggregate initialisation fills ActiveWindow by position, so the order of these parameters has to
// follow the order of its members.
ActiveWindow Window(int r0, int r1, int c0, int c1) {
    return ActiveWindow{r0, r1, c0, c1};
}
} // namespace

void CKelvorPCView::BuildSmoothingWeights() {
    // The radius and the weights come out of one call and belong together: the smoothing members
    // pass on m_smoothRadius, the weighted fills m_smoothWeights. Run this before them and again
    // when m_smoothFast changes, or they go on with the old pair.
    m_smoothRadius = filterkernels::BuildSmoothingWeights(m_genSet.m_smoothFast, m_smoothWeights);
}

void CKelvorPCView::RasterizeSegment(int i0, int j0, double d0, int i1, int j1, double d1) {
    gridding::RasterizeSegment(*m_workGrid, i0, j0, d0, i1, j1, d1);
}

void CKelvorPCView::AddExtraPoints(int r0, int r1, int c0, int c1) {
    // Both grid pointers are dereferenced here, so the work grid and the depth grid must exist
    // before the call; the same holds for the members below that pass them on.
    gridding::AddExtraPoints(*m_workGrid, *m_depthGrid, Window(r0, r1, c0, c1),
                             m_genSet.m_fillLimitSetting, &m_jobProgress);
}

void CKelvorPCView::BuildExtrapolationMask(int r0, int r1, int c0, int c1, int R) {
    gridding::BuildExtrapolationMask(*m_workGrid, *m_depthGrid, Window(r0, r1, c0, c1), R);
}

void CKelvorPCView::SmoothWindowFit(int r0, int r1, int c0, int c1) {
    filterkernels::SmoothWindowFit(*m_workGrid, *m_depthGrid, Window(r0, r1, c0, c1),
                                   m_smoothRadius, &m_jobProgress);
}

void CKelvorPCView::SmoothWindowFitLocal(int r0, int r1, int c0, int c1, int ci, int cj, int e) {
    filterkernels::SmoothWindowFitLocal(*m_workGrid, *m_depthGrid, Window(r0, r1, c0, c1), ci, cj,
                                        e, m_smoothRadius);
}

void CKelvorPCView::SmoothWindowFitKeepEdges(int r0, int r1, int c0, int c1) {
    filterkernels::SmoothWindowFitKeepEdges(*m_workGrid, *m_depthGrid, Window(r0, r1, c0, c1),
                                            m_smoothRadius, &m_jobProgress);
}

void CKelvorPCView::SmoothBottomTypeGrid(int type, int r0, int r1, int c0, int c1) {
    // Only hardness (1) and vegetation (2) have a grid to smooth into.
    if (type != 1 && type != 2) return;
    // The test above also guards this choice: without it a type such as 0 would fall to the second
    // branch and be smoothed into the vegetation grid.
    CMapGrid& target = type == 1 ? *m_hardnessGrid : *m_vegetationGrid;
    // The null stands where SmoothWindowFit passes m_jobProgress, so smoothing a bottom layer
    // leaves the job's counter alone.
    filterkernels::SmoothWindowFit(*m_workGrid, target, Window(r0, r1, c0, c1), m_smoothRadius,
                                   nullptr);
}

void CKelvorPCView::PlaneFill4(int r0, int r1, int c0, int c1) {
    filterkernels::PlaneFill4(*m_workGrid, *m_depthGrid, Window(r0, r1, c0, c1), &m_jobProgress);
}

void CKelvorPCView::PlaneFill6(int r0, int r1, int c0, int c1) {
    filterkernels::PlaneFill6(*m_workGrid, *m_depthGrid, Window(r0, r1, c0, c1), &m_jobProgress);
}

void CKelvorPCView::PlaneFill4Loose(int r0, int r1, int c0, int c1) {
    filterkernels::PlaneFill4Loose(*m_workGrid, *m_depthGrid, Window(r0, r1, c0, c1));
}

void CKelvorPCView::WeightedFill(int r0, int r1, int c0, int c1) {
    filterkernels::WeightedFill(*m_workGrid, *m_depthGrid, Window(r0, r1, c0, c1), m_smoothWeights,
                                &m_jobProgress);
}

void CKelvorPCView::WeightedFillInPlace(int r0, int r1, int c0, int c1) {
    // The work grid is the one grid passed, so the result lands in the input and the depth grid
    // stays as it was.
    filterkernels::WeightedFillInPlace(*m_workGrid, Window(r0, r1, c0, c1), m_smoothWeights,
                                       &m_jobProgress);
}
