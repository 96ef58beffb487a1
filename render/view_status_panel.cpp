// Paint step: the status icons, the Sounder View panel and the opacity sliders (the cores are in
// render/chart_readouts.h and render/sounder_panel.h).
#include "app/view_document.h"
#include "platform/dc.h"
#include "render/chart_readouts.h"
#include "render/paint_frame.h"
#include "render/sounder_panel.h"
#include "render/surfaces.h"
#include "view/kelvor_view.h"

#include <algorithm>
#include <mutex>

// Draws the status icons, then the Sounder View panel if it is on, then the opacity sliders, all
// straight into the frame's main context. Each part copies the view's state into a small input
// struct and leaves the drawing to the readout or sounder functions. The record count taken from
// the document serves both the panel and the sliders. Slider positions and visibility are written
// back to the view, so they match what this paint drew.
void CKelvorPCView::PaintStatusIcons(render::PaintFrame& f) {
    CDC& dc = f.main;
    const int W = f.geometry.width, H = f.geometry.height;

    readout::IconState icons;
    icons.connected = m_nmeaComSet.m_connected.load() != 0;
    icons.comMode = m_nmeaComSet.m_comMode;
    icons.ethernetOpen = m_enetLink.m_connected != 0;
    icons.chartIndexActive = m_cfiActive != 0;
    icons.flankviewIndexActive = m_fvIndexActive != 0;
    readout::DrawStatusIcons(dc, m_statusIconDC, W, readout::StatusIcons(icons));

    const CKelvorPCDoc* doc = GetDocument();
    const int recordCount = doc ? doc->m_soundings.GetSize() : 0;
    if (m_sounderView) {
        // Loaded at the first paint that needs it and kept; a load that gives a null image is
        // tried again at the next paint.
        if (m_bottomPattern.isNull()) m_bottomPattern = render::LoadBitmapResource(316);
        sounder::PanelInput in;
        // The panel begins one pixel right of the chart: with W = 500 it starts at 501.
        in.panel = IntRect{W + 1, 0, f.clientWidth, H + (m_genSet.m_fullScreen ? 1 : 0)};
        in.zoomStep = m_zoomStep;
        in.minDepth = m_genSet.m_minDepth;
        in.maxDepth = m_genSet.m_maxDepth;
        in.metric = m_metricDepth != 0;
        in.tide =
            (m_tideCorr.m_mode == 1 || m_tideCorr.m_mode == 2) ? m_tideCorr.m_currentLevel : 0.0;
        if (recordCount > 0) {
            in.records = doc->m_soundings.data();
            // An inclusive index, capped in edit mode: with 100 records an edit index of 250
            // becomes 99.
            in.endIndex = m_editMode ? std::min(m_editIndex, recordCount - 1) : recordCount - 1;
        }
        in.origin = m_origin;
        in.depthColours = &m_depthColors;
        in.background = m_panelColour;
        in.text = m_panelTextColour;
        in.pattern = &m_bottomPattern;
        // The map depths along the track come from the grid the map worker writes.
        std::lock_guard lock(m_viewLock);
        // A raw pointer into the view's grid, so the lock has to last until DrawPanel returns.
        if (m_mapExists.load() && m_depthGrid) in.depthGrid = m_depthGrid.get();
        sounder::DrawPanel(dc, in);
    }

    sounder::SliderInput s;
    s.view3D = m_view3D.load() != 0;
    s.mosaicState = m_sideScan.m_mosaicShown;
    s.displayLayer = m_bottomType.m_displayLayer;
    s.mosaicLayering = m_sideScan.m_scan2DLayering != 0;
    s.btLayering = m_bottomType.m_bt2DLayering != 0;
    s.soundingsPresent = recordCount > 0 || !m_dataRes.IsEmpty();
    s.chartHeight = H;
    s.chartAlpha = m_chartAlpha;
    s.layerAlpha = m_layerAlpha;
    const sounder::SliderLayout layout = sounder::LayoutSliders(s);
    m_leftSliderShown = layout.leftShown ? 1 : 0;
    m_rightSliderShown = layout.rightShown ? 1 : 0;
    // In the 3D view only the two shown flags are updated; centre, length and knob positions keep
    // their last 2D values.
    if (s.view3D) return;
    m_sliderCentre = layout.centre;
    m_sliderLength = layout.length;
    m_leftKnobY = layout.leftKnob;
    m_rightKnobY = layout.rightKnob;
    if (layout.leftShown) sounder::DrawSlider(dc, m_iconDC, 8, H, m_chartAlpha);
    if (layout.rightShown) sounder::DrawSlider(dc, m_iconDC, W - 20, H, m_layerAlpha);
}
