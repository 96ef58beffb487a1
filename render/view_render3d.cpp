// The chart view's software 3D renderers, run on the map worker: the view's state goes into
// render3d's set-up and painting, and the finished image into the hidden half of the map bitmap
// pair, which is then shown.
#include "engine/map_image.h"
#include "render/render3d.h"
#include "sonar/st_screen_buffer.h"
#include "view/kelvor_view.h"

#include <cmath>
#include <mutex>

void CKelvorPCView::Render3DDepth() {
    RenderVariant3D(render3d::kDepthVariant);
}

void CKelvorPCView::Render3DBottomType() {
    RenderVariant3D(render3d::kBottomVariant);
}

void CKelvorPCView::Render3DMosaic() {
    RenderVariant3D(render3d::kMosaicVariant);
}

void CKelvorPCView::RenderVariant3D(int variant) {
    // The pending flag belongs to the user-interface thread: it is cleared there.
    PostToView([this] { m_render3DPending = 0; });
    // Without the map bitmap pair there is nowhere to hand the image to.
    if (!MapBitmapsUsable()) {
        m_render3DBusy = 0;
        return;
    }
    render3d::RenderInputs in;
    in.variant = variant;
    in.n = m_gridSize;
    in.currentPos = m_currentPos;
    in.browseMode = m_browseMode;
    in.courseUp3D = m_genSet.m_courseUp3D;
    in.heading = std::isfinite(m_heading) ? static_cast<int>(m_heading) % 360 : 0;
    in.tilt = m_tilt3D;
    in.res3D = m_genSet.m_res3D;
    in.trueAR3D = m_genSet.m_trueAR3D;
    in.arCtrl = m_genSet.m_arCtrl;
    in.metricLengths = m_metricLengths;
    in.useShoreLine = m_genSet.m_useShoreLine;
    in.showShoreLine = m_showShoreLine;
    in.haveFix = m_haveFix;
    in.showWaypoints = m_showWaypoints;
    in.mesh3D = m_genSet.m_mesh3D;
    in.nightMode = m_genSet.m_nightMode;
    in.workGrid = m_workGrid.get();
    in.waypoints = &Context().m_waypoints;
    in.lock = &m_viewLock;
    in.raster = Raster3DContextNow();
    {
        std::lock_guard lock(m_viewLock);
        in.origin = m_origin;
        in.camera = m_camera3D;
        in.rotation = m_rotation3D;
        in.depthGrid = m_depthGrid.get();
        in.activeGrid = m_activeGrid;
        in.lineRecords = &m_lineRecords;
        in.lineStarts = &m_lineStarts;
    }

    render3d::Scene scene;
    render3d::SetUpScene(in, &scene);
    {
        // What the user-interface thread reads of the render: the pick's camera and mid values,
        // the status text and the course-up rotation.
        std::lock_guard lock(m_viewLock);
        m_camera3D = scene.camera;
        m_midDepth3D = scene.midDepth;
        m_midAboveMin3D = scene.midAboveMin;
        m_readoutTexts[4] = scene.label;
        m_rotation3D = scene.rotation;
        if (variant == render3d::kMosaicVariant) m_sideScan.m_mosaicMeshStep = scene.mosaicMeshStep;
    }

    CSTScreenBuffer image;
    if (render3d::PaintScene(in, &scene, image)) {
        // The image goes into the half the window is not showing, then that half is shown.
        std::lock_guard lock(m_viewLock);
        const bool drawShown = m_imageInDrawDC.load() != 0;
        QImage& hidden = drawShown ? m_mapDC : m_drawDC;
        mapimage::EnsureMapBitmap(hidden, m_gridSize);
        if (!hidden.isNull()) {
            CDC dc(hidden);
            image.Draw(&dc, 0, 0);
            m_imageInDrawDC.store(drawShown ? 0 : 1);
        }
    }
    // A failed image leaves the previous one shown.
    m_render3DBusy = 0;
}
