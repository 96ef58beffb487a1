// Paint step: the full-screen bottom bar (the cores are in render/button_bar.h).
#include "platform/dc.h"
#include "render/button_bar.h"
#include "render/chart_readouts.h"
#include "render/paint_frame.h"
#include "view/kelvor_view.h"

#include <mutex>

// The logo is loaded on the first call and kept in m_barLogo. The result of DrawButtonRow goes
// back to PaintBottomBar, which starts the rest of the bar from it.
int CKelvorPCView::DrawButtonBar(CDC& dc, int y, int width, int height) {
    if (m_barLogo.isNull()) m_barLogo = bar::LoadLogo();
    bar::ButtonRowInput in;
    in.buttonWidth = m_barButtonWidth;
    // Night mode inverts the buttons only once the chart has an origin.
    in.inverted = m_genSet.m_nightMode && m_originValid;
    in.browseMode = m_browseMode != 0;
    in.panelColour = m_panelColour;
    in.panelTextColour = m_panelTextColour;
    in.logo = &m_barLogo;
    in.font = &m_fontMedium;
    return bar::DrawButtonRow(dc, y, width, height, in);
}

// The button row has to be drawn first, because its return value becomes x0 for DrawBarRest. The
// bar starts at y = H, directly below the chart.
void CKelvorPCView::PaintBottomBar(render::PaintFrame& f) {
    const int H = f.geometry.height;
    bar::BarRestInput in;
    in.x0 = DrawButtonBar(f.main, H, f.clientWidth, m_barHeight);
    if (m_barLatches.isNull()) m_barLatches = bar::LoadLatchStrip();
    in.chartHeight = H;
    in.clientWidth = f.clientWidth;
    in.barHeight = m_barHeight;
    in.browseMode = m_browseMode != 0;
    in.nightMode = m_genSet.m_nightMode != 0;
    in.originValid = m_originValid != 0;
    in.toggleBits = m_genSet.m_barToggleBits;
    in.latches = &m_barLatches;
    in.panelColour = m_panelColour;
    in.panelTextColour = m_panelTextColour;
    in.font = &m_fontSmall;
    in.latitude = m_readoutTexts[0];
    in.longitude = m_readoutTexts[1];
    in.gridText = m_gridText;
    in.tideText = readout::TideText(m_tideCorr.m_mode, m_tideCorr.m_currentLevel,
                                    m_metricDepth != 0, m_tideCorr.m_useTC2Offset != 0);
    in.gridJob = m_gridJob.load() != 0;
    in.progress = m_jobProgress.load();
    {
        // The lock covers just the copy of the text, so the worker is not held up while the bar is
        // drawn.
        std::lock_guard lock(m_viewLock); // the worker writes the status text under it
        in.statusText = m_jobStatusText;
    }
    const bar::BarLayout layout = bar::DrawBarRest(f.main, in);
    // Keeps what this paint really laid out, so both flags change with the layout from one paint
    // to the next.
    m_barHasToggles = layout.toggles ? 1 : 0;
    m_barHasKeyboard = layout.keyboard ? 1 : 0;
}
