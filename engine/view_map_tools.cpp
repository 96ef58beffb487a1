// The chart view's small map tools: grid and mosaic shifts, the layer's value range, the pick in
// the perspective view and the area and volume report (cores in engine/map_tools.h).
#include "engine/map_tools.h"
#include "view/kelvor_view.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

void CKelvorPCView::ShiftDepthGrid(int di, int dj) {
    // The shift is widened for std::llabs, so even the smallest int has a magnitude. In a grid of
    // 500 a shift of 497 passes and 498 is refused.
    const int64_t n = m_gridSize;
    if (std::llabs(di) > n - 3 || std::llabs(dj) > n - 3) return;
    std::lock_guard lock(m_viewLock);
    maptools::ClearMargin(*m_depthGrid, m_gridMargin);
    maptools::ShiftGrid(*m_depthGrid, di, dj);
    // One valid layer is enough to move both, which keeps the two grids in step with the depth
    // grid.
    if (m_hardnessValid || m_vegetationValid) {
        maptools::ShiftGrid(*m_hardnessGrid, di, dj);
        maptools::ShiftGrid(*m_vegetationGrid, di, dj);
    }
    ActiveWindow& w = m_activeWindow;
    // The window moves against the shift: with di = 30, rows 10 to 400 become 0 to 370. With di =
    // 450 the end becomes -50, which is left to ClampActiveWindow.
    w.firstRow = std::max(0, w.firstRow - di);
    w.rowEnd = std::min(m_gridSize, w.rowEnd - di);
    w.firstCol = std::max(0, w.firstCol - dj);
    w.colEnd = std::min(m_gridSize, w.colEnd - dj);
    ClampActiveWindow();
}

void CKelvorPCView::ShiftMosaicCanvas(int dr, int dc) {
    std::lock_guard lock(m_viewLock);
    CSideScan& s = m_sideScan;
    // The mosaic lock is taken inside the view lock; code that needs both must keep this order, or
    // two threads could block each other.
    std::lock_guard mosaicLock(s.m_mosaicLock);
    if (!s.m_mosaicExists) return;
    ActiveWindow drawn = s.DrawnWindow();
    maptools::ShiftMosaic(m_mosaicRows, dr, dc, drawn);
    s.SetDrawnWindow(drawn);
}

void CKelvorPCView::FindDepthRange() {
    int lo = 0, hi = 0;
    {
        std::lock_guard lock(m_viewLock);
        if (!m_activeGrid || !maptools::FindLayerRange(*m_activeGrid, m_activeWindow, &lo, &hi))
            return;
    }
    CBType& bt = m_bottomType;
    bt.m_colorRangeMin = lo;
    bt.m_colorRangeMax = hi;
    // The range is also kept for the layer it was found in, 1 or 2; for other layers the shared
    // limits alone change.
    if (bt.m_displayLayer == 1) {
        bt.m_btMinRangeH = lo;
        bt.m_btMaxRangeH = hi;
    } else if (bt.m_displayLayer == 2) {
        bt.m_btMinRangeW = lo;
        bt.m_btMaxRangeW = hi;
    }
    bt.ExchangeProfile(m_services.GetProfile(), false);
    m_services.SetTimer(19, 100);
}

bool CKelvorPCView::PickTiltedPosition(int x, int y) {
    maptools::TiltedView v;
    v.camera = m_camera3D;
    v.midDepth = m_midDepth3D;
    v.depthSpan = m_midAboveMin3D;
    v.zoom = m_zoomStep;
    v.clientWidth = m_clientWidth;
    v.clientHeight = m_clientHeight;
    v.origin = m_origin;
    CKvrData pick;
    {
        std::lock_guard lock(m_viewLock);
        if (!maptools::PickTiltedPosition(*m_depthGrid, v, x, y, &pick)) return false;
    }
    m_pickPos = pick;
    return true;
}

void CKelvorPCView::OnGetAreaVolume() {
    QString text;
    {
        std::lock_guard lock(m_viewLock);
        text = maptools::AreaVolumeReport(*m_depthGrid, m_genSet.m_tilt, m_metricDepth,
                                          m_metricLengths);
    }
    // The box opens after the lock is released, so that painting does not wait for the user.
    m_services.GetPrompts().MessageBox(text, QStringLiteral("Marevo"), platform::MB_OK); // notr
}
