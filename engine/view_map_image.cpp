// The chart view's map image painting and the gridding steps on its own grids: each member runs
// the pure core with the view's grids, settings and bitmaps.
#include "app/view_document.h"
#include "engine/map_image.h"
#include "engine/map_pipeline.h"
#include "engine/shoreline_mask.h"
#include "view/kelvor_view.h"

#include <mutex>

// Takes the settings and the grid pointers under one lock, so that they belong to the same moment.
// The grids, colours and labels go in as pointers, not copies: they must outlive the paint, and a
// change to their contents meanwhile can show in it.
mapimage::PaintInputs CKelvorPCView::PaintInputsNow() {
    std::lock_guard lock(m_viewLock);
    mapimage::PaintInputs in;
    in.depthGrid = m_depthGrid.get();
    in.activeGrid = m_activeGrid;
    in.workGrid = m_workGrid.get();
    in.depthColors = &m_depthColors;
    in.bottomColors = &m_bottomType.m_colors;
    in.depthLabels = &m_depthLabels;
    in.origin = m_origin;
    in.window = m_activeWindow;
    in.displayLayer = m_bottomType.m_displayLayer;
    in.bottomDepthColours = m_bottomType.m_bottomDepthColours;
    in.isoLines2D = m_genSet.m_isoLines2D;
    in.blackIsoLines = m_genSet.m_blackIsoLines;
    in.contourMode = m_genSet.m_contourIntervalSetting;
    in.metricDepth = m_metricDepth;
    in.minDepth = m_genSet.m_minDepth;
    in.maxDepth = m_genSet.m_maxDepth;
    in.layerRangeMin = m_bottomType.m_colorRangeMin;
    in.layerRangeMax = m_bottomType.m_colorRangeMax;
    in.showDepthLabels = m_showDepthLabels;
    return in;
}

void CKelvorPCView::PaintMapImage(int local, ActiveWindow localWindow) {
    if (!MapBitmapsUsable()) return; // the pair could not be allocated
    const mapimage::PaintInputs in = PaintInputsNow();
    // A local repaint goes straight into the half on show, chosen by m_imageInDrawDC, and hands
    // the view lock to PaintLocal; a full repaint draws the other half and flips afterwards.
    if (local) {
        mapimage::ImageTarget shown;
        {
            std::lock_guard lock(m_viewLock);
            // Both bitmaps are seen to before TargetOf, so that the target is taken after any
            // change made to them here.
            mapimage::EnsureMapBitmap(m_mapDC, m_gridSize);
            mapimage::EnsureMapBitmap(m_drawDC, m_gridSize);
            shown = mapimage::TargetOf(m_imageInDrawDC.load() ? m_drawDC : m_mapDC);
        }
        mapimage::PaintLocal(shown, in, localWindow, &m_viewLock);
        return;
    }
    mapimage::ImageTarget hidden;
    {
        std::lock_guard lock(m_viewLock);
        mapimage::EnsureMapBitmap(m_mapDC, m_gridSize);
        mapimage::EnsureMapBitmap(m_drawDC, m_gridSize);
        hidden = mapimage::TargetOf(m_imageInDrawDC.load() ? m_mapDC : m_drawDC);
    }
    // Painting never reads the hidden half: it is drawn unlocked and published by the flip.
    mapimage::PaintFull(hidden, in, m_jobProgress.load(), &m_jobProgress);
    std::lock_guard lock(m_viewLock);
    // Until this store the flag still names the old, finished picture. With the flag at 0 the new
    // one went into m_drawDC, so storing 1 puts that half on show.
    m_imageInDrawDC.store(m_imageInDrawDC.load() ? 0 : 1);
}

namespace {

mapgen::PipelineSettings PipelineOf(const CKelvorPCView& v) {
    mapgen::PipelineSettings s;
    s.interpLimit = v.m_genSet.m_fillLimitSetting;
    s.smoothFast = v.m_genSet.m_smoothFast;
    s.extrapRange = v.m_genSet.m_extrapRange;
    s.useShoreLine = v.m_genSet.m_useShoreLine;
    // BuildSmoothingWeights sets this radius, so it must have run before the settings are
    // gathered.
    s.smoothRadius = v.m_smoothRadius;
    s.margin = v.m_gridMargin;
    return s;
}

} // namespace

void CKelvorPCView::RasteriseTrack() {
    mapgen::RasteriseTrack(m_jobPoints, *m_workGrid, m_genSet.m_fillLimitSetting,
                           m_genSet.m_useShoreLine != 0, m_lineRecords, m_lineStarts, m_origin);
}

void CKelvorPCView::ExtrapolateToShore() {
    // The depth grid comes before the work grid here and in ConeFilterGrid, the reverse of the
    // order the filter kernels take.
    mapgen::ExtrapolateToShore(m_jobPoints, *m_depthGrid, *m_workGrid, m_activeWindow,
                               PipelineOf(*this), m_smoothWeights, &m_jobProgress);
}

void CKelvorPCView::ApplyShorelineMask() {
    shoreline::MaskInputs in;
    const CKelvorPCDoc* doc = GetDocument();
    in.document = doc ? &doc->m_soundings : nullptr;
    // A private copy: the shared arrays stay as painting sees them.
    CBvDataLev1Array lines;
    CArray<int> starts;
    {
        // Records and starts are copied under one lock, so that the pair fits together. The local
        // copies live until ApplyShorelineMask returns, which the pointers in.lines and
        // in.lineStarts rely on.
        std::lock_guard lock(m_viewLock);
        lines = m_lineRecords;
        starts = m_lineStarts;
    }
    in.lines = &lines;
    in.lineStarts = &starts;
    in.origin = m_origin;
    in.window = m_activeWindow;
    in.interpLimit = m_genSet.m_fillLimitSetting;
    in.tilt = m_genSet.m_tilt;
    shoreline::ApplyShorelineMask(*m_depthGrid, *m_workGrid, in, &m_jobProgress);
}

void CKelvorPCView::ConeFilterGrid() {
    mapgen::ConeFilterGrid(*m_depthGrid, *m_workGrid, m_activeWindow, m_genSet.m_coneAngle,
                           m_smoothRadius, m_gatherWindow, &m_jobProgress);
}
