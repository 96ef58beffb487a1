// Paint step: the status-bar texts, the information box, the drawn line's length, the pointer
// read-out and the water-temperature alarms (core: render/chart_readouts.h).
#include "platform/dc.h"
#include "platform/ui_text.h"
#include "platform/unit_symbols.h"
#include "render/chart_readouts.h"
#include "render/paint_frame.h"
#include "render/view_readouts.h"
#include "view/kelvor_view.h"

#include <cmath>
#include <mutex>

namespace {

// The 2D values under a position: depth cell, bottom-type cell and mosaic byte.
readout::PointerValues ValuesAt(const CKelvorPCView& v, const CKvrData& pos) {
    // The caller holds m_viewLock, and m_mosaicLock is taken inside it, the same order as in
    // PaintRasterLayers; reversing it in one place could deadlock. Values that cannot be looked up
    // keep the defaults of PointerValues.
    readout::PointerValues out;
    out.mapExists = v.m_mapExists.load() != 0;
    out.displayLayer = v.m_bottomType.m_displayLayer;
    out.metric = v.m_metricDepth != 0;
    const int n = v.m_gridSize;
    const IntPoint p = v.LatLonToLocal(pos, v.m_origin, 1.0);
    // Moves the offset from the origin to grid indices: with n = 401 the origin is cell (200,
    // 200).
    const int i = p.x + (n - 1) / 2, j = p.y + (n - 1) / 2;
    const bool inside = i >= 0 && j >= 0 && i < n && j < n;
    // The column is the first index. The size is compared with n because the bounds test above
    // only covers a grid of n cells.
    if (inside && v.m_depthGrid && v.m_depthGrid->Size() == n) out.depthCm = (*v.m_depthGrid)[i][j];
    const int layer = v.m_bottomType.m_displayLayer;
    // The active grid counts only if the data for the chosen layer is valid: hardness for 1,
    // vegetation for 2.
    if (inside && v.m_activeGrid && v.m_activeGrid->Size() == n &&
        ((layer == 1 && v.m_hardnessValid) || (layer == 2 && v.m_vegetationValid)))
        out.bottomValue = (*v.m_activeGrid)[i][j];
    const CSideScan& ss = v.m_sideScan;
    if (ss.m_mosaicExists && ss.m_mosaicShown == 1) {
        const int k = ss.m_mosaicFactor;
        const IntPoint m = v.LatLonToLocal(pos, v.m_origin, k);
        // The mosaic has k cells per grid cell, so with n = 401 and k = 4 the origin moves to 800.
        const int x = m.x + (n - 1) * k / 2, y = m.y + (n - 1) * k / 2;
        const CMosaicRows& rows = v.m_mosaicRows;
        std::lock_guard lock(ss.m_mosaicLock);
        // The x test comes before rows[x] is touched, and the negative tests before the casts,
        // which would turn -1 into a huge index.
        if (x >= 0 && y >= 0 && x < static_cast<int>(rows.size()) &&
            y < static_cast<int>(rows[static_cast<std::size_t>(x)].size()))
            out.echo = rows[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
    }
    return out;
}

} // namespace

QString readout::PointerReadoutOf(CKelvorPCView& v, int chartHeight, int clientWidth) {
    const bool live = v.m_nmeaComSet.m_connected.load() || v.m_nmeaComSet.m_demoRunning.load();
    // While data is live and the chart follows the boat there is no read-out; browsing, or having
    // no live source, allows it.
    if (!v.m_hoverShown || v.m_editMode || !v.m_originValid || !(v.m_browseMode || !live))
        return {};
    const int x = v.m_mouseX, y = v.m_mouseY;
    QString text;
    if (v.m_view3D.load()) {
        // m_pickPos is read only after a successful pick; a miss gives an empty text.
        if (!v.PickTiltedPosition(x, y)) return {};
        const CKvrData& p = v.m_pickPos;
        text = (v.m_metricDepth
                    ? uilang::Text("Dpt: %1m").arg(uilang::DisplayNumber(p.depth, 1))
                    : uilang::Text("Dpt: %1ft").arg(uilang::DisplayNumber(p.depth / 0.3048, 1))) +
               QLatin1Char(' ') + readout::LatitudeText(p.lat) + QLatin1Char(' ') +
               readout::LongitudeText(p.lon);
    } else {
        if (y >= chartHeight) return {};
        // In the Sounder View the right half of the window is not chart: at a client width of 1000
        // the read-out stops at x = 500.
        if (v.m_sounderView && x >= clientWidth / 2) return {};
        // The conversion the clicks use, so read-out and click agree.
        const CKvrData pos = v.ClientPointToPosition(x, y);
        if (v.m_measureMode) {
            // Scale 10 counts in tenths of a metre, so the whole-number result keeps decimetres:
            // 30 m by 40 m gives 300 and 400, a root of 500 and so 50 m. Squaring as double avoids
            // int overflow on long distances.
            const IntPoint d = v.LatLonToLocal(pos, v.m_measureStart, 10.0);
            const double metres =
                std::sqrt(static_cast<double>(d.x) * d.x + static_cast<double>(d.y) * d.y) / 10.0;
            text = readout::DistanceText(metres, v.m_genSet.m_unitsDistance,
                                         QT_TRANSLATE_NOOP("uilang", "Distance"));
        } else {
            readout::PointerValues values;
            {
                // Covers only the look-up, so the lock is free again before the text is built.
                std::lock_guard lock(v.m_viewLock);
                values = ValuesAt(v, pos);
            }
            text = readout::PointerText(values, pos);
        }
    }
    return text;
}

void CKelvorPCView::PaintReadouts(render::PaintFrame& f) {
    CDC& dc = f.main;
    const int W = f.geometry.width;

    // Status bar.
    if (!m_gridJob.load()) {
        // Cleared only while no grid job runs, or each repaint would wipe the progress of a
        // running one.
        m_services.SetProgress(0);
        m_services.SetStatusPaneText(4, QString());
    }
    const QString tide = readout::TideText(m_tideCorr.m_mode, m_tideCorr.m_currentLevel,
                                           m_metricDepth != 0, m_tideCorr.m_useTC2Offset != 0);
    m_services.SetStatusPaneText(2, readout::PositionPaneText(m_readoutTexts[0], m_readoutTexts[1],
                                                              m_readoutTexts[2], tide));
    // Slot 4 holds the scene label that RenderVariant3D stores, so the pane is written only in the
    // 3D view.
    if (m_view3D.load()) m_services.SetStatusPaneText(1, m_readoutTexts[4]);

    // Information box.
    f.infoBoxRect = IntRect{};
    if (m_editMode || m_nmeaComSet.m_connected.load() || m_nmeaComSet.m_demoRunning.load()) {
        const readout::InfoTexts texts{m_readoutTexts[3], m_readoutTexts[5], m_readoutTexts[6],
                                       m_readoutTexts[7]};
        f.infoBoxRect = readout::InfoBoxRect(m_editMode != 0, m_haveHeading != 0, texts);
        readout::DrawInfoBox(dc, f.infoBoxRect, m_editMode != 0, texts, &m_fontLarge,
                             &m_fontMedium);
    }

    // Length of the drawn line.
    if (m_toolMode == 1 && !m_view3D.load() && m_drawnLine.GetSize() >= 2)
        readout::DrawTopTextBox(dc, W,
                                readout::DistanceText(readout::LineLengthMetres(m_drawnLine),
                                                      m_genSet.m_unitsDistance,
                                                      QT_TRANSLATE_NOOP("uilang", "Length")));

    const QString pointer = readout::PointerReadoutOf(*this, f.geometry.height, f.clientWidth);
    if (!pointer.isEmpty()) readout::DrawPointerReadout(dc, m_mouseX, m_mouseY, pointer);

    // Drawn last and placed by the client size, not the chart size, so the alarms lie over the
    // other read-outs.
    readout::DrawTempAlarms(dc, f.clientWidth, f.clientHeight, m_waterTemp.m_lowAlarm != 0,
                            m_waterTemp.m_highAlarm != 0, &m_fontMedium);
}
