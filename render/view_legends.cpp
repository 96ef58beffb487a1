// Paint step: the colour legends and the water-temperature legend (core: render/chart_legends.h).
#include "platform/dc.h"
#include "platform/unit_symbols.h"
#include "render/chart_legends.h"
#include "render/paint_frame.h"
#include "view/kelvor_view.h"

// Copies the display state into a LegendState, lets ChooseLegends decide, then draws the
// bottom-type legend at the right and the depth legend at the left. Depth comes second, so
// f.legendRect ends with the depth box when both are drawn.
void CKelvorPCView::PaintLegends(render::PaintFrame& f) {
    CDC& dc = f.main;
    const int W = f.geometry.width, H = f.geometry.height;
    const bool view3D = m_view3D.load() != 0;
    // Stays at its default when the scale is off or no colour legend is chosen. The m_legend
    // members are not reset here and then keep the values of an earlier paint.
    f.legendRect = IntRect{};

    if (m_showScale) {
        legend::LegendState state;
        state.displayLayer = m_bottomType.m_displayLayer;
        state.btLayering = m_bottomType.m_bt2DLayering != 0;
        state.view3D = view3D;
        state.mosaicState = m_sideScan.m_mosaicShown;
        state.leftSliderShown = m_leftSliderShown != 0;
        state.isoLines2D = m_genSet.m_isoLines2D != 0;
        state.showMap = m_showMap.load() != 0;
        state.mapExists = m_mapExists.load() != 0;
        const legend::LegendChoice choice = legend::ChooseLegends(state);
        const bool paired = choice.depth && choice.bottomType;

        if (choice.bottomType) {
            legend::ColourLegend in;
            // Layer 3 borrows the depth colours, but its limits still come from the bottom-type
            // range set below.
            in.table = m_bottomType.m_displayLayer == 3 ? &m_depthColors : &m_bottomType.m_colors;
            in.low = m_bottomType.m_colorRangeMin;
            in.high = m_bottomType.m_colorRangeMax;
            in.width = W;
            in.height = H;
            in.large = m_genSet.m_uiLargeScale != 0;
            in.placement = legend::Placement::Right;
            in.paired = paired;
            in.contourMode = choice.bottomContour;
            const legend::LegendResult r = legend::DrawColourLegend(dc, in);
            m_legendMinX = r.minX;
            m_legendMaxX = r.maxX;
            m_legendY = r.y;
            f.legendRect = r.box;
        }
        if (choice.depth) {
            legend::ColourLegend in;
            in.table = &m_depthColors;
            in.low = m_genSet.m_minDepth;
            in.high = m_genSet.m_maxDepth;
            in.unit = uilang::UnitSymbol(m_metricDepth ? uilang::LengthUnit::Metres
                                                       : uilang::LengthUnit::Feet);
            in.width = W;
            in.height = H;
            in.large = m_genSet.m_uiLargeScale != 0;
            in.placement = legend::Placement::Left;
            in.paired = paired;
            // While a replay runs with the mosaic state at 1 or more, the replay bar's height is
            // passed as the lift.
            if (m_sideScan.m_mosaicShown >= 1 && m_sideScan.m_fvReplayRunning.load())
                in.lift = m_sideScan.m_fvBarHeight;
            in.contourMode = choice.depthContour;
            const legend::LegendResult r = legend::DrawColourLegend(dc, in);
            // With both legends drawn, the members keep the right-hand legend's extents unless the
            // choice lets depth store its own.
            if (choice.depthStores) {
                m_legendMinX = r.minX;
                m_legendMaxX = r.maxX;
                m_legendY = r.y;
            }
            f.legendRect = r.box;
        }
    }

    // Independent of m_showScale, so this legend can appear without the colour legends, in the 2D
    // view alone.
    if (m_waterTemp.m_rangeShown && m_showWaterTemp && !view3D)
        legend::DrawWaterTempLegend(dc, m_waterTempColors, H, m_waterTemp.m_unitF != 0,
                                    m_waterTemp.m_rangeHigh, m_waterTemp.m_rangeLow);
}
