// The map image's cell painters: one grid cell (or one triangle of it) painted at c pixels per
// cell through a device context, as class colours interpolated from the corners or as the
// contour edges crossing it; the plot of one cell edge; and the fill beside a marker line. The
// chart view's members (render/view_cell_painters.cpp) pass their grid, colours and settings in.
#pragma once

#include "platform/dc.h"
#include "render/color_scale.h"

#include <cstdint>

class CMapGrid;

namespace render {

//! What every painter reads of the view.
struct CellPainterSettings {
    const CMapGrid* grid = nullptr;
    const CColorScale* colours = nullptr;
    int displayLayer = 0; //!< 0 or below depth, 1 hardness, 2 and above other bottom layers
    int metricDepth = 1;
    int minDepth = 0; //!< depth range, whole display units
    int maxDepth = 0;
    int colorRangeMin = 0; //!< bottom-type range
    int colorRangeMax = 0;
    int contourSetting = 0; //!< m_contourIntervalSetting
    bool isoLines2D = false;
};

//! Position of a cell in the image: pixel of g00 = (c (i + m - r0), c (j + m - q0)).
struct CellPlace {
    int i = 0;
    int j = 0;
    int type = 0; //!< triangle type 0..3
    int c = 1;    //!< pixels per cell
    int m = 0;    //!< margin
    int r0 = 0;
    int q0 = 0;
};

//! A painter's limits for one minor-contour pass.
struct CellRange {
    bool on = false;
    int offset = 0; //!< band-base offset, already multiplied by c
    int low = 0;    //!< a corner must lie strictly between low and high (grid units)
    int high = 0;
    int step = 0; //!< minor step times c (Smooth, fixed interval colour)
};

//! Scratch for the band indexes of a triangle and its ring: at least c + 3 rows of c + 3
//! integers, or null to use a scratch of the painter's own.
struct CellScratch {
    int32_t* const* rows = nullptr;
    int rowCount = 0;
    int rowLength = 0;
};

//! The palette-relative colour of entry k: 0x02000000 + blue 65536 + green 256 + red.
COLORREF PaletteColour(const CColorScale& s, int k);

//! PaintImageCellSmooth (and SmoothInRange with `range.on`).
void PaintCellSmooth(const CellPainterSettings& in, const CellPlace& p, CDC& dc, int lineWidth,
                     const CellRange& range, CellScratch scratch);
//! PaintImageCellFlat (and FlatInRange with `range.on`): black contour edges only.
void PaintCellFlat(const CellPainterSettings& in, const CellPlace& p, CDC& dc, int lineWidth,
                   const CellRange& range, CellScratch scratch);
//! PlotImageCell: c + 1 pixels along the cell's edge from g00, direction 0 along x, 1 along y.
void PlotCell(const CellPainterSettings& in, const CellPlace& p, int direction, CDC& dc);
//! EraseImageLine: fills the white pixels within a + 1 pixels beside each line point with the
//! colour found beyond them on the chosen side.
void EraseLine(CDC& dc, int x1, int y1, int x2, int y2, int a, int side);

} // namespace render
