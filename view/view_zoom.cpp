// Zooming and panning of the chart view: the zoom commands over the ladder (view/zoom_ladder.h),
// the fits to the window and to the background map, the background map's tile zoom, and
// Pan To Map Center.
#include "view/kelvor_view.h"

#include "view/zoom_ladder.h"

namespace {

// Both ids must match rows of kTimers in view/view_timers.cpp, where OnTimer finds the action by
// number: 8 runs CommunitySync, 15 runs HoverRest.
constexpr int kViewZoomCommunitySyncTimer = 8;
constexpr int kViewZoomHoverTimer = 15;

} // namespace

void CKelvorPCView::OnZoomIn() {
    // Zooming leaves the pointer where it is, so a pending hover timer would still find it at rest
    // and show the read-out; the shown state and the timer are both dropped.
    m_hoverShown = 0;
    m_services.KillTimer(kViewZoomHoverTimer);
    if (!m_originValid) {
        const double scale = zoom::NextTileZoom(m_bkgMapArea.aux1, true);
        if (scale != m_bkgMapArea.aux1) {
            m_bkgMapArea.aux1 = scale;
            m_context.m_bkgMap.SetGroundScale(m_bkgMapArea);
            m_services.Invalidate();
        }
        // Each zoom restarts the one-second wait, so a quick run of zooms leads to one sync. On
        // the power-of-two scales, 2048 is the coarsest that passes.
        if (m_genSet.m_showCommunity && m_bkgMapArea.aux1 < 3000)
            m_services.SetTimer(kViewZoomCommunitySyncTimer, 1000);
        return;
    }
    m_zoomStep =
        zoom::NextStep(m_zoomStep, true, m_sideScan.m_mosaicShown == 1, m_sideScan.m_mosaicFactor);
    m_services.Invalidate();
}

void CKelvorPCView::OnZoomOut() {
    m_hoverShown = 0;
    m_services.KillTimer(kViewZoomHoverTimer);
    if (!m_originValid) {
        const double scale = zoom::NextTileZoom(m_bkgMapArea.aux1, false);
        if (scale != m_bkgMapArea.aux1) {
            m_bkgMapArea.aux1 = scale;
            m_context.m_bkgMap.SetGroundScale(m_bkgMapArea);
            m_services.Invalidate();
        }
        if (m_genSet.m_showCommunity) {
            // Going from 2048 to 4096 crosses the limit, so a sync still waiting from the finer
            // scale is cancelled.
            if (m_bkgMapArea.aux1 < 3000)
                m_services.SetTimer(kViewZoomCommunitySyncTimer, 1000);
            else
                m_services.KillTimer(kViewZoomCommunitySyncTimer);
        }
        return;
    }
    m_zoomStep =
        zoom::NextStep(m_zoomStep, false, m_sideScan.m_mosaicShown == 1, m_sideScan.m_mosaicFactor);
    m_services.Invalidate();
}

void CKelvorPCView::FitZoomToWindow() {
    m_zoomStep = zoom::FitToWindow(m_nominalSize, m_clientWidth, m_clientHeight);
}

void CKelvorPCView::FitZoomToBackground() {
    // The window's client size is kept in the view area's two integer fields.
    m_zoomStep =
        zoom::FitToBackground(m_bkgMapArea.depth, static_cast<unsigned>(m_bkgViewArea.attr),
                              static_cast<unsigned>(m_bkgViewArea.quality), m_gridSize);
}

void CKelvorPCView::UpdateTileZoom() {
    m_bkgMapArea.aux1 = zoom::TileZoomScale(m_zoomStep, m_origin.lat);
}

// Brings the map origin to the view's centre: the present centre is found as a position, then its
// local distance from the origin is taken off the pan offset. From offset (0, 0) with the centre
// at (300, -200), the offset becomes (-300, 200).
void CKelvorPCView::PanToMapCenter() {
    CKvrData centre;
    if (m_browseMode) {
        centre = LocalToLatLon(m_panRef, m_panOffset.x, m_panOffset.y, 1);
    } else {
        centre = m_currentPos;
        // Entering browse mode fixes the rotation at the present heading, cut to a whole number,
        // or at 0 without course-up.
        m_panRotation = m_genSet.m_courseUp3D ? static_cast<int>(m_heading) : 0;
        m_browseMode = 1;
        m_panRef = m_currentPos;
        m_panOffset = IntPoint{};
    }
    const IntPoint fromOrigin = LatLonToLocal(centre, m_origin, 1);
    m_panOffset.x -= fromOrigin.x;
    m_panOffset.y -= fromOrigin.y;
    m_services.Invalidate();
}

void CKelvorPCView::OnPanToMapCenter() {
    PanToMapCenter();
}
