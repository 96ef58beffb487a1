// The chart view's sounding gathering, prefilters and bottom-type gridding: each member runs the
// pure core on the view's records, settings and grids.
#include "app/view_document.h"
#include "engine/bottom_type_grid.h"
#include "engine/sounding_gathering.h"
#include "view/kelvor_view.h"

namespace {

const CBvDataArray* DocumentSoundings(const CKelvorPCView& view) {
    const CKelvorPCDoc* doc = view.GetDocument();
    // The pointer leads into the document's own array, so it is valid no longer than the document;
    // it is null when the view has none.
    return doc ? &doc->m_soundings : nullptr;
}

} // namespace

gathering::GatherSettings CKelvorPCView::GatherSettingsNow() const {
    gathering::GatherSettings s;
    s.origin = m_origin;
    s.gridSize = m_gridSize;
    s.coneAngle = m_genSet.m_coneAngle;
    s.maxDepth = m_genSet.m_maxDepth;
    s.minDepth = m_genSet.m_minDepth;
    s.metricDepth = m_metricDepth;
    s.mapRangeLimit = m_genSet.m_mapRangeLimit;
    s.mapDecimate = m_genSet.m_mapDecimate;
    s.preFilter = m_genSet.m_preFilter;
    s.tilt = m_genSet.m_tilt;
    s.tideMode = m_tideCorr.m_mode;
    // This is the offset fixed for the job, not the current level, so a tide change after
    // gathering does not alter it.
    s.tideOffset = m_tideCorr.m_jobOffset;
    return s;
}

void CKelvorPCView::GatherSoundings() {
    // The job grids with the correction in force; the grid then holds it as applied.
    m_tideCorr.m_jobOffset = m_tideCorr.m_mode >= 1 ? m_tideCorr.m_currentLevel : 0.0;
    m_tideCorr.m_appliedLevel = m_tideCorr.m_jobOffset;
    // The settings are read after the job offset is set above; read earlier, they would carry the
    // previous job's offset. In mode 1 with a level of 0.4, each depth gets 0.4 added; in mode 0
    // nothing is added.
    gathering::GatherSoundings(DocumentSoundings(*this), m_dataRes, GatherSettingsNow(),
                               &m_jobPoints);
}

void CKelvorPCView::DecimateTrack() {
    gathering::DecimateTrack(m_jobPoints);
}

void CKelvorPCView::RejectShallowOutliers(int k) {
    // The depth grid's contents are replaced by the coarse surface, so this must run before the
    // job's final depths are gridded.
    gathering::RejectShallowOutliers(m_jobPoints, k, *m_workGrid, *m_depthGrid);
}

void CKelvorPCView::ConePrefilter() {
    gathering::ConePrefilter(m_jobPoints, m_genSet.m_coneAngle, m_genSet.m_maxDepth);
}

void CKelvorPCView::GatherAndPrefilter() {
    GatherSoundings();
    // The prefilters change m_jobPoints in place, so the list must have been freshly gathered.
    gathering::Prefilter(m_jobPoints, GatherSettingsNow(), *m_workGrid, *m_depthGrid);
}

int CKelvorPCView::GridBottomType(int type) {
    bottomtype::BottomTypeInputs in;
    in.document = DocumentSoundings(*this);
    in.area = &m_dataRes.Get();
    in.origin = m_origin;
    in.coneAngle = m_genSet.m_coneAngle;
    in.maxDepth = m_genSet.m_maxDepth;
    in.window = m_activeWindow;
    in.smoothRadius = m_smoothRadius;
    // Type 2 fills the vegetation grid; every other value goes to the hardness grid.
    CMapGrid& target = type == 2 ? *m_vegetationGrid : *m_hardnessGrid;
    return bottomtype::GridBottomType(type, in, *m_depthGrid, m_smoothWeights, *m_workGrid, target);
}
