// The chart view's map-image cell painters: each passes the view's grid, colour scale and
// contour settings and its scratch raster to render/cell_painters.h. The Smooth painters use
// the first c + 3 rows of m_workGrid, the Flat painters m_gatherWindow (a cell larger than it
// gets a scratch of its own).
#include "engine/map_grid.h"
#include "platform/dc.h"
#include "render/cell_painters.h"
#include "view/kelvor_view.h"

#include <array>

namespace {

// The display layer picks grid and colours together: 0 or less takes the depth grid with the depth
// colours, 1 or more the active grid with the bottom colours. The grid and colour pointers are
// borrowed from the view, so the settings are built afresh for a paint call and not kept.
render::CellPainterSettings SettingsOf(const CKelvorPCView& v) {
    render::CellPainterSettings s;
    const bool depth = v.m_bottomType.m_displayLayer <= 0;
    s.grid = depth ? v.m_depthGrid.get() : v.m_activeGrid;
    s.colours = depth ? &v.m_depthColors : &v.m_bottomType.m_colors;
    s.displayLayer = v.m_bottomType.m_displayLayer;
    s.metricDepth = v.m_metricDepth;
    s.minDepth = v.m_genSet.m_minDepth;
    s.maxDepth = v.m_genSet.m_maxDepth;
    s.colorRangeMin = v.m_bottomType.m_colorRangeMin;
    s.colorRangeMax = v.m_bottomType.m_colorRangeMax;
    s.contourSetting = v.m_genSet.m_contourIntervalSetting;
    s.isoLines2D = v.m_genSet.m_isoLines2D != 0;
    return s;
}

// Without a work grid the scratch is empty. Otherwise it lends the grid's own rows, so a Smooth
// painter overwrites what m_workGrid held.
render::CellScratch WorkGridScratch(CKelvorPCView& v) {
    if (!v.m_workGrid) return {};
    return {v.m_workGrid->Rows(), v.m_workGrid->Size(), v.m_workGrid->Size()};
}

// Table of row pointers into the view's m_gatherWindow. The pixels belong to the view and the
// table to this object, so the object must outlive the scratch that Get returns.
struct GatherScratch {
    explicit GatherScratch(CKelvorPCView& v) {
        for (std::size_t r = 0; r < rows.size(); ++r) rows[r] = v.m_gatherWindow[r].data();
    }
    render::CellScratch Get() { return {rows.data(), 201, 201}; }
    std::array<int32_t*, 201> rows{};
};

} // namespace

// The empty braces pass a default range; the InRange variant fills the same argument, beginning
// with true.
void CKelvorPCView::PaintImageCellSmooth(int i, int j, int type, CDC* dc, int c, int m, int r0,
                                         int q0, int w) {
    if (!dc) return;
    render::PaintCellSmooth(SettingsOf(*this), {i, j, type, c, m, r0, q0}, *dc, w, {},
                            WorkGridScratch(*this));
}

void CKelvorPCView::PaintImageCellSmoothInRange(int i, int j, int type, CDC* dc, int c, int m,
                                                int r0, int q0, int w, int offset, int low,
                                                int high, int step) {
    if (!dc) return;
    render::PaintCellSmooth(SettingsOf(*this), {i, j, type, c, m, r0, q0}, *dc, w,
                            {true, offset, low, high, step}, WorkGridScratch(*this));
}

void CKelvorPCView::PaintImageCellFlat(int i, int j, int type, CDC* dc, int c, int m, int r0,
                                       int q0, int w) {
    if (!dc) return;
    GatherScratch scratch(*this);
    render::PaintCellFlat(SettingsOf(*this), {i, j, type, c, m, r0, q0}, *dc, w, {}, scratch.Get());
}

// Takes no step, unlike the Smooth variant, and passes 0 in its place.
void CKelvorPCView::PaintImageCellFlatInRange(int i, int j, int type, CDC* dc, int c, int m, int r0,
                                              int q0, int w, int offset, int low, int high) {
    if (!dc) return;
    GatherScratch scratch(*this);
    render::PaintCellFlat(SettingsOf(*this), {i, j, type, c, m, r0, q0}, *dc, w,
                          {true, offset, low, high, 0}, scratch.Get());
}

// Needs no scratch raster and has no type parameter, so the type slot of the cell is fixed at 0.
void CKelvorPCView::PlotImageCell(int i, int j, int direction, CDC* dc, int c, int m, int r0,
                                  int q0) {
    if (!dc) return;
    render::PlotCell(SettingsOf(*this), {i, j, 0, c, m, r0, q0}, direction, *dc);
}

void CKelvorPCView::EraseImageLine(CDC* dc, int x1, int y1, int x2, int y2, int a, int side) {
    if (!dc) return;
    render::EraseLine(*dc, x1, y1, x2, y2, a, side);
}
